#!/usr/bin/env bash
# Builds the tool and starts the window program with a simulated device on a virtual port,
# listed first and chosen: press "Open", "Login", "Read". Closing the window stops the
# simulated device.
#
#   scripts/run.sh [DTU-SIM OPTION]...   the window and a simulated device (options such as
#                                        --type 6350-Z or --transcript FILE go to dtu-sim)
#   scripts/run.sh --device              the window alone, for real hardware
#
# DTU_RUN_NO_BUILD=1 skips the install and build steps; DTU_BUILD_DIR (default build) is where
# the programs are.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DTU_BUILD_DIR:-build}
if [ -z "${DTU_RUN_NO_BUILD:-}" ]; then
  scripts/deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target dtu-config dtu-sim dtucfg
fi

if [ "${1:-}" = "--device" ]; then
  shift
  exec "$build/dtu-config" "$@"
fi

run=$(mktemp -d "${TMPDIR:-/tmp}/dtu-run-XXXXXX")
port=$run/simulated-6350
sim=
stop_sim() {
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap stop_sim EXIT
trap 'exit 130' INT TERM HUP

"$build/dtu-sim" --link "$port" "$@" >"$run/sim.out" &
sim=$!
for _ in $(seq 100); do
  [ -e "$port" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "run.sh: the simulated device did not start" >&2; exit 1; }
  sleep 0.05
done
[ -e "$port" ] || { echo "run.sh: the simulated device made no port" >&2; exit 1; }
echo "Simulated device on $port (dtu-sim pid $sim); it stops when the window closes."

DTU_EXTRA_PORTS="$port${DTU_EXTRA_PORTS:+:$DTU_EXTRA_PORTS}" "$build/dtu-config"
