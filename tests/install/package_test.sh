#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the programs from there:
# dtucfg against the simulated device, and a screenshot of the window program.
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/dtu-package-XXXXXX)
sim_pid=
cleanup() {
  if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pkg/*.deb)
[ -f "${debs[0]}" ] || fail "no .deb in $work/pkg"
deb=${debs[0]}

# Declared dependencies: the libraries the programs link and Qt's translations, each a package this
# system has.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libpugixml1v5 libudev1 libstdc++6 qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
IFS=',' read -ra alternatives <<<"$depends"
for alt in "${alternatives[@]}"; do
  name=$(sed -E 's/^ *([^ |(]+).*/\1/' <<<"$alt")
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || fail "dependency $name is not a package here"
done

dpkg -x "$deb" "$work/root"
usr=$work/root/usr
id=org.dtu6350.DtuConfig
for f in bin/dtu-config bin/dtucfg bin/dtu-sim \
         share/dtu-config/skin/ConifgENRes/skin.xml share/dtu-config/skin/ConifgRes/Language.ini \
         share/dtu-config/Help.txt share/dtu-config/config.ini \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/man/man1/dtu-config.1.gz share/man/man1/dtucfg.1.gz share/man/man1/dtu-sim.1.gz \
         share/bash-completion/completions/dtucfg; do
  [ -f "$usr/$f" ] || fail "the package lacks /usr/$f"
done

# A user of the installed copy, with settings of its own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
unset DTU_EXTRA_PORTS
"$usr/bin/dtucfg" --help >/dev/null || fail "dtucfg --help"

"$usr/bin/dtu-sim" --link "$work/dtu0" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/dtu0" ] && break; sleep 0.05; done
[ -e "$work/dtu0" ] || fail "the installed dtu-sim made no port"
out=$("$usr/bin/dtucfg" --port "$work/dtu0" ver) || fail "installed dtucfg ver: $out"
grep -q "Software Version:" <<<"$out" || fail "installed dtucfg ver printed: $out"

# The window program finds its skin and help text in the scratch root; nothing is written
# beside it, and the user's folder stays untouched until a setting is changed.
QT_QPA_PLATFORM=offscreen DTU_SCREENSHOT="$work/window.png:300" DTU_SCREENSHOT_QUIT=1 \
  timeout 60 "$usr/bin/dtu-config" >"$work/window.log" 2>&1 || { cat "$work/window.log"; fail "installed dtu-config"; }
grep -q "screenshot written" "$work/window.log" || { cat "$work/window.log"; fail "no screenshot"; }
! grep -q "did not build\|has no log pane" "$work/window.log" || { cat "$work/window.log"; fail "the installed skin did not load"; }
[ ! -e "$usr/bin/config.ini" ] || fail "config.ini written beside the installed program"
cp "$work/window.png" "$build/installed-window.png"
echo "package $(basename "$deb") installs and runs"
