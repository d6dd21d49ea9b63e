#!/usr/bin/env bash
# dtucfg's bash completion, with and without the bash-completion helpers.
# usage: completion_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
status=0

# complete WORD... : what the completion offers for the last word.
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

check() {
  source "$build/completion/dtucfg"
  export DTU_EXTRA_PORTS=/tmp/dtu-completion-port
  expect "an option" --port --p
  expect "a command" show s
  expect "a command after options" ver --baud 9600 --lang 1 v
  expect "a port item" COM1 --port C
  expect "a port path" /tmp/dtu-completion-port --port /tmp/dtu-c
  expect "a baud rate" 115200 --baud 11
  expect "a choice the usage lists" escape --login e
  expect "a command after an option's value" show --login escape --stay sh
  expect "a parameter name with blanks" 'Access\ Point\ Name=' set Acc
  expect "a parameter name typed with quoting" 'Access\ Point\ Name=' set 'Access\ Po'
  expect "a name typed in quotes" 'Access\ Point\ Name=' set "'Access Po"
  expect "a name with an apostrophe" "Server\\'s\\ Ip=" set $'Server\\\'s\\ I'
  expect "an option that takes no value, then a command" dump --show-secrets du
  expect "a file for a file command" "$build/completion/dtucfg" load "$build/completion/dtu"
}

mode="plain bash"
( check; exit $status ) || status=1
if [ -f /usr/share/bash-completion/bash_completion ]; then
  mode="with bash-completion"
  ( source /usr/share/bash-completion/bash_completion; check; exit $status ) || status=1
fi
[ $status -eq 0 ] && echo "completion offers what it should"
exit $status
