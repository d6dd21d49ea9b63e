#!/usr/bin/env bash
# Each program turns its core dumps off first thing (a dump would hold the device's passwords),
# unless DTU_CORE_DUMPS=1 asks to keep them.
# usage: core_dumps_off_test.sh BUILD_DIR
set -uo pipefail
build=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ulimit -S -c unlimited 2>/dev/null || ulimit -S -c "$(ulimit -H -c)"
if [ "$(ulimit -S -c)" = 0 ]; then
  echo "skipped: core dumps are off for this shell already (hard limit 0)"
  exit 0
fi

# The soft core size limit of a running process, from /proc/PID/limits.
core_limit() { awk '/^Max core file size/ {print $5}' "/proc/$1/limits" 2>/dev/null; }
# Waits until the process's limit reads 0 (it turns them off once main runs).
turned_off() {
  for _ in $(seq 100); do
    [ "$(core_limit "$1")" = 0 ] && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
status=0
fail() { echo "FAIL: $*"; status=1; }

# dtu-sim prints its terminal only after main has begun.
start_sim() { # output file, environment...
  env "${@:2}" "$build/dtu-sim" --prompt-seconds=0 --no-answer='*' >"$1" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.05; done
}

start_sim "$work/sim" DTU_CORE_DUMPS=
sim=${pids[-1]}
turned_off "$sim" || fail "dtu-sim keeps core dumps (limit $(core_limit "$sim"))"

# A device that answers nothing keeps dtucfg waiting in its login.
"$build/dtucfg" --port "$(head -1 "$work/sim")" --timeout 10 ver >/dev/null 2>&1 &
pids+=($!)
turned_off "${pids[-1]}" || fail "dtucfg keeps core dumps (limit $(core_limit "${pids[-1]}"))"

if [ -x "$build/dtu-config" ]; then
  DTU_SCREENSHOT="$work/window.png:3000" DTU_SCREENSHOT_QUIT=1 QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$work" "$build/dtu-config" >/dev/null 2>&1 &
  pids+=($!)
  turned_off "${pids[-1]}" || fail "dtu-config keeps core dumps (limit $(core_limit "${pids[-1]}"))"
fi

# AddressSanitizer turns them off of its own unless told not to.
start_sim "$work/kept" DTU_CORE_DUMPS=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}disable_coredump=0"
kept=$(core_limit "${pids[-1]}")
[ "$kept" = unlimited ] || fail "DTU_CORE_DUMPS=1: dtu-sim's core limit is '$kept', not the shell's"

[ "$status" = 0 ] && echo "core dumps off in dtu-sim, dtucfg and dtu-config; kept with DTU_CORE_DUMPS=1"
exit "$status"
