#!/usr/bin/env bash
# scripts/run.sh starts a simulated device, lists it first for the window, and stops it when
# the window closes. A stand-in window checks the port as COM1 with dtucfg; then the real
# window program takes a screenshot and ends.
# usage: run_script_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/dtu-run-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export DTU_RUN_NO_BUILD=1 TMPDIR=$work QT_QPA_PLATFORM=offscreen
unset DTU_EXTRA_PORTS

# The stand-in window: what it was given, and the device's answer on COM1.
mkdir "$work/stand-in"
ln -s "$build/dtu-sim" "$work/stand-in/dtu-sim"
cat >"$work/stand-in/dtu-config" <<STANDIN
#!/usr/bin/env bash
echo "\$DTU_EXTRA_PORTS" >"$work/extra-ports"
"$build/dtucfg" --port COM1 ver >"$work/answer" 2>&1
STANDIN
chmod +x "$work/stand-in/dtu-config"
DTU_BUILD_DIR="$work/stand-in" "$source/scripts/run.sh" --transcript "$work/transcript" >"$work/run.out" 2>&1 ||
  { cat "$work/run.out"; fail "run.sh with the stand-in window"; }
pid=$(sed -n 's/.*dtu-sim pid \([0-9]*\).*/\1/p' "$work/run.out")
[ -n "$pid" ] || { cat "$work/run.out"; fail "run.sh named no simulated device"; }
port=$(sed -n 's/^Simulated device on \([^ ]*\) .*/\1/p' "$work/run.out")
[ "$(cut -d: -f1 "$work/extra-ports")" = "$port" ] || fail "the window was not given $port first: $(cat "$work/extra-ports")"
grep -q "Software Version:" "$work/answer" || fail "COM1 is not the simulated device: $(cat "$work/answer")"
grep -qi "AT+VER" "$work/transcript" || fail "the dtu-sim options did not reach it"
! kill -0 "$pid" 2>/dev/null || fail "the simulated device still runs after the window closed"
[ ! -e "$port" ] || fail "the simulated device's port is still there"

# The real window program starts with it, and the device stops with it.
DTU_BUILD_DIR=$build DTU_SCREENSHOT="$work/run.png:300" DTU_SCREENSHOT_QUIT=1 \
  timeout 60 "$source/scripts/run.sh" >"$work/run.out" 2>&1 || { cat "$work/run.out"; fail "run.sh with the window"; }
grep -q "screenshot written" "$work/run.out" || { cat "$work/run.out"; fail "the window showed nothing"; }
pid=$(sed -n 's/.*dtu-sim pid \([0-9]*\).*/\1/p' "$work/run.out")
! kill -0 "$pid" 2>/dev/null || fail "the simulated device still runs after the window closed"
echo "run.sh starts and stops the simulated device with the window"
