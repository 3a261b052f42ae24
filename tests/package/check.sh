#!/usr/bin/env bash
# The .deb checked as a distribution checks it: lintian with its pedantic and informational
# tags, the desktop entry with desktop-file-validate, the AppStream metainfo with appstreamcli
# (alone and with the installed tree), every one of them silent; the executable stripped
# with no .comment section; one version in the package, the metainfo, the changelog, the
# manual page and `korvalin3d --version`; and the package's build without a warning.
# Network checks of the metainfo's URLs are left out: the homepage is a placeholder.
# Usage: check.sh PACKAGE_DIR (where scripts/package.sh made the package and its logs)
set -uo pipefail

dir=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.sh" package-check

# Fails with the tool's report unless it said nothing and ended with 0.
expect_silence() {
  local what=$1 status
  shift
  "$@" >"$work/report" 2>&1
  status=$?
  if [ "$status" -ne 0 ] || [ -s "$work/report" ]; then
    fail "$what (status $status):"
    sed 's/^/    /' "$work/report" >&2
  else
    echo "  $what: nothing to report"
  fi
}

for tool in lintian desktop-file-validate appstreamcli dpkg-deb readelf zcat; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
deb=$(ls -t "$dir"/korvalin3d_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no package in $dir: scripts/package.sh makes it"; exit 1; }
echo "  package: $deb"
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb could not unpack $deb"; exit 1; }

# --- The distribution's checkers ---------------------------------------------------------
# lintian warns when run as root; that line is about the run, not the package.
lintian_quiet() {
  lintian "$@" 2>"$work/lintian-err"
  local status=$?
  grep -v "running with root privileges is not recommended" "$work/lintian-err"
  return $status
}
expect_silence "lintian --pedantic" lintian_quiet --display-info --pedantic \
  --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb"
desktop=("$root"/usr/share/applications/*.desktop)
expect_silence "desktop-file-validate" desktop-file-validate "${desktop[@]}"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
# appstreamcli reports success in one line of its own; anything else is a finding.
appstream() {
  "$@" >"$work/as" 2>&1
  local status=$?
  grep -v '^✔ Validation was successful\.$' "$work/as"
  return $status
}
expect_silence "appstreamcli validate --pedantic" \
  appstream appstreamcli validate --pedantic --no-net --explain "${metainfo[@]}"
expect_silence "appstreamcli validate-tree --pedantic" \
  appstream appstreamcli validate-tree --pedantic --no-net --explain "$root"

# --- The executable ----------------------------------------------------------------------
sections=$(readelf -S -W "$root/usr/games/korvalin3d" | grep -Eo '\.(symtab|debug_[a-z]+|comment)\b' | sort -u)
[ -z "$sections" ] || fail "the executable keeps $(echo $sections)"

# --- One version everywhere --------------------------------------------------------------
version=$(dpkg-deb -f "$deb" Version)
release=$(grep -Eo '<release version="[^"]+"' "${metainfo[@]}" | head -n 1 | cut -d'"' -f2)
changelog=$(zcat "$root/usr/share/doc/korvalin3d/changelog.gz" | head -n 1 | grep -Eo '\(([^)]+)\)' | tr -d '()')
manual=$(zcat "$root/usr/share/man/man6/korvalin3d.6.gz" | grep '^\.TH' | grep -Eo 'Korvalin 3D [^"]+' | cut -d' ' -f3)
answer=$(timeout 15 env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/korvalin3d" --version 2>&1 | head -n 1)
before=$failures
for found in "metainfo release:$release" "changelog:$changelog" "manual page:$manual" \
  "korvalin3d --version:${answer#korvalin3d }"; do
  [ "${found#*:}" = "$version" ] || fail "the ${found%%:*} says '${found#*:}', the package $version"
done
[ "$failures" -eq "$before" ] &&
  echo "  version $version in the package, metainfo, changelog, manual page and --version"

# --- The package's build -----------------------------------------------------------------
for log in configure.log build.log cpack.log; do
  [ -f "$dir/$log" ] || { fail "scripts/package.sh left no $log"; continue; }
  # Compilers and linkers say "warning:", CMake and CPack "CMake Warning", "CPack Warning".
  if grep -Eq 'warning:|CMake Warning|CPack Warning' "$dir/$log"; then
    fail "the package's $log has warnings:"
    grep -E -B2 -A4 'warning:|CMake Warning|CPack Warning' "$dir/$log" | head -n 40 >&2
  fi
done

end_checks "the package is clean for lintian, desktop-file-validate and appstreamcli"
