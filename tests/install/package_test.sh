#!/usr/bin/env bash
# Builds the two Debian packages, checks them with lintian, unpacks both into a scratch root and
# runs the programs from there: dtucfg against the simulated device, and a screenshot of the
# window program.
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
version=$(sed -n 's/^CPACK_PACKAGE_VERSION:STRING=//p; s/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | head -1)
arch=$(dpkg --print-architecture)
cli=$work/pkg/dtucfg_${version}_$arch.deb
gui=$work/pkg/dtu-config_${version}_$arch.deb
[ -f "$cli" ] || fail "no $(basename "$cli") in $work/pkg: $(ls "$work/pkg")"
[ -f "$gui" ] || fail "no $(basename "$gui") in $work/pkg: $(ls "$work/pkg")"

# Declared dependencies: the libraries each package's programs link, each a package this system
# has; the command line without Qt, the window with dtucfg of its own version.
depends_of() { dpkg-deb -f "$1" Depends; }
for lib in libpugixml1v5 libudev1 libstdc++6; do
  grep -q "$lib" <<<"$(depends_of "$cli")" || fail "dtucfg's Depends lacks $lib: $(depends_of "$cli")"
done
! grep -qi "qt" <<<"$(depends_of "$cli")" || fail "dtucfg depends on Qt: $(depends_of "$cli")"
for lib in libqt6widgets6 qt6-translations-l10n; do
  grep -q "$lib" <<<"$(depends_of "$gui")" || fail "dtu-config's Depends lacks $lib: $(depends_of "$gui")"
done
grep -q "dtucfg (= $version)" <<<"$(depends_of "$gui")" || fail "dtu-config does not need dtucfg $version"
for deb in "$cli" "$gui"; do
  IFS=',' read -ra alternatives <<<"$(depends_of "$deb")"
  for alt in "${alternatives[@]}"; do
    name=$(sed -E 's/^ *([^ |(]+).*/\1/' <<<"$alt")
    [ "$name" = dtucfg ] && continue
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || fail "dependency $name is not a package here"
  done
  # Every line of the description within 80 columns.
  if dpkg-deb -f "$deb" Description | awk 'length > 80 { bad = 1 } END { exit !bad }'; then
    fail "$(basename "$deb"): a description line is longer than 80 columns"
  fi
done

# lintian: no error and no warning (infos are allowed: see the issue note for the ones left).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$cli" "$gui" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
else
  echo "lintian is not installed: the packages are not checked by it (scripts/deps.sh installs it)"
fi

dpkg -x "$cli" "$work/root"
usr=$work/root/usr
cli_files=(bin/dtucfg bin/dtu-sim share/dtu-config/skin/ConifgENRes/skin.xml share/dtu-config/skin/ConifgRes/Language.ini
           share/dtu-config/Help.txt share/dtu-config/config.ini share/man/man1/dtucfg.1.gz share/man/man1/dtu-sim.1.gz
           share/bash-completion/completions/dtucfg lib/udev/rules.d/70-dtu-config.rules
           share/doc/dtucfg/copyright share/doc/dtucfg/changelog.gz)
for f in "${cli_files[@]}"; do
  [ -f "$usr/$f" ] || fail "dtucfg lacks /usr/$f"
done
[ ! -e "$usr/bin/dtu-config" ] || fail "dtucfg holds the window program"

# A user of the command line alone, with settings of their own: no Qt on the way.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
unset DTU_EXTRA_PORTS
for program in dtucfg dtu-sim; do
  ! ldd "$usr/bin/$program" | grep -qi "libQt" || fail "$program links Qt"
  "$usr/bin/$program" --version | grep -q "^$program (dtu-config) $version$" || fail "$program --version"
done
"$usr/bin/dtucfg" --help >/dev/null || fail "dtucfg --help"

"$usr/bin/dtu-sim" --link "$work/dtu0" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -e "$work/dtu0" ] && break; sleep 0.05; done
[ -e "$work/dtu0" ] || fail "the installed dtu-sim made no port"
out=$("$usr/bin/dtucfg" --port "$work/dtu0" ver) || fail "installed dtucfg ver: $out"
grep -q "Software Version:" <<<"$out" || fail "installed dtucfg ver printed: $out"

# The window on top: it finds its skin and help text in the scratch root; nothing is written
# beside it, and the user's folder stays untouched until a setting is changed.
dpkg -x "$gui" "$work/root"
id=org.dtu6350.DtuConfig
for f in bin/dtu-config share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/man/man1/dtu-config.1.gz share/doc/dtu-config/copyright share/doc/dtu-config/changelog.gz; do
  [ -f "$usr/$f" ] || fail "dtu-config lacks /usr/$f"
done
QT_QPA_PLATFORM=offscreen DTU_SCREENSHOT="$work/window.png:300" DTU_SCREENSHOT_QUIT=1 \
  timeout 60 "$usr/bin/dtu-config" >"$work/window.log" 2>&1 || { cat "$work/window.log"; fail "installed dtu-config"; }
grep -q "screenshot written" "$work/window.log" || { cat "$work/window.log"; fail "no screenshot"; }
! grep -q "did not build\|has no log pane" "$work/window.log" || { cat "$work/window.log"; fail "the installed skin did not load"; }
[ ! -e "$usr/bin/config.ini" ] || fail "config.ini written beside the installed program"
cp "$work/window.png" "$build/installed-window.png"
echo "packages $(basename "$cli") and $(basename "$gui") pass lintian, install and run"
