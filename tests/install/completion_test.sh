#!/usr/bin/env bash
# dtucfg's bash completion, with and without the bash-completion helpers.
# usage: completion_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
status=0
files=$(mktemp -d /tmp/dtu-completion-XXXXXX)
trap 'rm -rf "$files"' EXIT
mkdir "$files/old configs"
touch "$files/my site.cfg" "$files/notes.txt" "$files/old configs/a.cfg" "$files/units.csv"

# complete WORD... : what the completion offers for the last word, one answer a line.
complete_line() {
  COMP_WORDS=("$build/dtucfg" "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _dtucfg 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}"
}

expect() { # description, wanted line, words...
  local what=$1 wanted=$2; shift 2
  local got
  got=$(complete_line "$@")
  if ! grep -qxF -- "$wanted" <<<"$got"; then
    echo "FAIL ($mode): $what: wanted '$wanted' among:"; echo "$got" | head -20
    status=1
  fi
}

refuse() { # description, line that must not be offered, words...
  local what=$1 unwanted=$2; shift 2
  if complete_line "$@" | grep -qxF -- "$unwanted"; then
    echo "FAIL ($mode): $what: '$unwanted' offered"
    status=1
  fi
}

check() {
  source "$build/completion/dtucfg"
  export DTU_EXTRA_PORTS=/tmp/dtu-completion-port
  expect "an option" --port= --p
  refuse "a flag takes no '='" --quiet= --qu
  expect "a flag" --quiet --qu
  expect "a command" show s
  expect "a command after options" ver --baud 9600 --lang 1 v
  expect "a command after short options" ver -b 9600 -jq v
  expect "a command after --" show -j -- s
  expect "a port item" COM1 --port C
  expect "a port item after -p" COM1 -p C
  expect "a port item after --port=" COM1 --port=C
  expect "a port path" /tmp/dtu-completion-port --port /tmp/dtu-c
  expect "a baud rate" 115200 --baud 11
  expect "a choice the help lists" escape --login e
  expect "a choice after --login=" escape --login=e
  expect "a language" zh --lang z
  expect "a command after an option's value" show --login escape --stay sh
  expect "a parameter name with blanks" 'Access\ Point\ Name=' set Acc
  expect "edit's file" "$files/my site.cfg" edit "$files/my"
  refuse "edit's file is no parameter name" 'Access\ Point\ Name=' edit Acc
  expect "edit's names after its file" 'Access\ Point\ Name=' edit "$files/my site.cfg" Acc
  expect "edit's names after its file and -o" 'Access\ Point\ Name=' edit -o out.cfg "$files/my site.cfg" Acc
  expect "edit's --output file" "$files/my site.cfg" edit a.cfg -o "$files/my"
  expect "a parameter name typed with quoting" 'Access\ Point\ Name=' set 'Access\ Po'
  expect "a name typed in quotes" 'Access\ Point\ Name=' set "'Access Po"
  expect "a name with an apostrophe" "Server\\'s\\ Ip=" set $'Server\\\'s\\ I'
  expect "an option that takes no value, then a command" dump --show-secrets du
  expect "a file name with a blank, as one word" "$files/my site.cfg" load "$files/my"
  expect "a folder with a blank, as one word" "$files/old configs" dump "$files/o"
  expect "a .cfg file for save" "$files/my site.cfg" save "$files/"
  refuse "a file that is no .cfg" "$files/notes.txt" load "$files/"
  refuse "a file that is no .cfg" "$files/notes.txt" diff "$files/my site.cfg" "$files/"
  expect "a template for provision" "$files/my site.cfg" provision "$files/"
  expect "a file of units" "$files/units.csv" provision t.cfg --vars "$files/u"
  expect "a file of units after --vars=" "$files/units.csv" provision t.cfg --vars="$files/u"
  refuse "a file of units is no .cfg" "$files/my site.cfg" provision t.cfg --vars "$files/"
  expect "a folder for collect" "$files/old configs" collect "$files/o"
  refuse "collect takes no file" "$files/my site.cfg" collect "$files/"
}

mode="plain bash"
( check; exit $status ) || status=1
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mode="with bash-completion"
  ( source /usr/share/bash-completion/bash_completion; check; exit $status ) || status=1
fi
[ $status -eq 0 ] && echo "completion offers what it should"
exit $status
