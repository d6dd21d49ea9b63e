#!/usr/bin/env bash
# Every command and option that `dtucfg --help` lists is described in dtucfg(1).
# usage: manual_covers_help_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
help=$("$1/dtucfg" --lang en --help)
page="$2/man/dtucfg.1"
status=0
for command in $(sed -n '/^commands:/,/^[a-z]/{s/^  \([a-z][a-z-]*\).*/\1/p}' <<<"$help"); do
  grep -qE "^\.BI? $(sed 's/-/\\\\-/g' <<<"$command")( |$)" "$page" || { echo "dtucfg.1 does not describe the command $command"; status=1; }
done
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$page" || { echo "dtucfg.1 does not describe the option $option"; status=1; }
done
exit $status
