#!/usr/bin/env bash
# The layer check on a small tree of two layers (params below form): each case adds one file and
# names the finding it must give, or none.
# usage: check_layers_test.sh CHECK_LAYERS_PY
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# case NAME USES_OF_FORM FILE CONTENT EXPECTED ("" for a clean tree)
case_() {
  local name=$1 uses=$2 file=$3 content=$4 expected=$5
  local src=$work/$name
  mkdir -p "$src/params" "$src/form" "$src/generated"
  printf '#pragma once\n' >"$src/params/ParameterTable.h"
  printf '#pragma once\n#include "params/ParameterTable.h"\n' >"$src/form/TabTable.h"
  printf '%s\n' "$content" >"$src/$file"
  printf 'dtu_params\tparams\t\ndtu_form\tform\t%s\n' "$uses" >"$src/layers.txt"
  local out rc=0
  out=$(python3 "$check" "$src" "$src/layers.txt" "$src/generated") || rc=$?
  if [ -z "$expected" ]; then
    [ "$rc" = 0 ] || { echo "$name: expected no finding, got ($rc): $out"; status=1; }
  elif [ "$rc" != 1 ] || [[ "$out" != *"$expected"* ]]; then
    echo "$name: expected \"$expected\", got ($rc): $out"
    status=1
  fi
}

case_ clean dtu_params form/TabStrip.h '#include "form/TabTable.h"' ""
case_ upward dtu_params params/SavePass.h '#include "form/TabTable.h"' \
  'params/SavePass.h:1: includes "form/TabTable.h": form/ is not below params/'
case_ not_linked "" form/TabStrip.h '#include "form/TabTable.h"' \
  'form/TabTable.h:2: includes "params/ParameterTable.h", but dtu_form does not use the layer of params/'
case_ linked_unused dtu_params form/TabTable.h '#pragma once' \
  'form/CMakeLists.txt: dtu_form uses dtu_params but includes nothing of params/'
case_ uses_upward "dtu_params;dtu_form" form/TabStrip.h '' \
  'dtu_form uses dtu_form (form/), which is not below form/'
case_ qt_outside dtu_params params/Value.h '#include <QString>' \
  'params/Value.h:1: includes <QString>: Qt stays in qt/'
case_ around_the_root dtu_params params/Value.h '#include "../form/TabTable.h"' \
  'name the file from the source root'
case_ in_no_layer dtu_params params/Value.h '#include "tests/support/TempFolder.h"' \
  'which is in no layer'
exit $status
