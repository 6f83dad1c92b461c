#!/usr/bin/env bash
# tests/package_check.sh BUILD_DIR SOURCE_DIR
# Makes the Debian package from the build folder's own build (cpack), checks it with lintian,
# desktop-file-validate and appstreamcli, unpacks it into a scratch root with dpkg -x and runs
# the command-line composer from there as an installed one: scratch XDG folders and HOME,
# nothing written below the unpacked /usr. Exit 77 (skipped) without dpkg-deb or lintian.
set -euo pipefail
build=$1
source=$2
for tool in dpkg-deb lintian cpack; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

scratch=$(mktemp -d /tmp/bwpackage.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/brindlewocket_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the dependencies do not name Qt (dpkg-shlibdeps)"

# lintian fails on errors; what it says besides (warnings, notes) is shown.
said=$(lintian --fail-on error -I --tag-display-limit 0 "$deb" 2>&1) || { echo "$said"; fail "lintian reports errors"; }
grep -v 'running with root privileges' <<<"$said" || true

root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/brindlewocket usr/bin/brindlewocket-cli usr/share/brindlewocket/ReadMe.txt \
         usr/share/brindlewocket/template/UserLayout/Minimal.txt usr/share/brindlewocket/sample/Brindlewocket.bwk \
         usr/share/applications/brindlewocket.desktop usr/share/mime/packages/brindlewocket.xml \
         usr/share/metainfo/org.brindlewocket.Brindlewocket.metainfo.xml usr/share/man/man1/brindlewocket-cli.1.gz \
         usr/share/doc/brindlewocket/copyright usr/share/icons/hicolor/256x256/apps/brindlewocket.png \
         usr/share/icons/hicolor/scalable/apps/brindlewocket.svg; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
grep -qx 'Exec=brindlewocket %f' "$root/usr/share/applications/brindlewocket.desktop" || fail "Exec takes no file"
grep -qx 'MimeType=application/x-brindlewocket-project;' "$root/usr/share/applications/brindlewocket.desktop" ||
  fail "no MimeType="
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/brindlewocket.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.brindlewocket.Brindlewocket.metainfo.xml" ||
    fail "appstreamcli validate"
fi
# The file type: shared-mime-info takes the file and finds *.bwk and the magic in it.
if command -v update-mime-database >/dev/null; then
  mkdir -p "$scratch/mime/packages"
  cp "$root/usr/share/mime/packages/brindlewocket.xml" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" 2>/dev/null || fail "update-mime-database"
  grep -q ':application/x-brindlewocket-project:\*\.bwk' "$scratch/mime/globs2" || fail "no *.bwk glob"
  grep -aq 'ProjectFile : ' "$scratch/mime/magic" || fail "no magic"
fi

# The installed command-line composer with nothing but scratch user folders.
touch "$scratch/stamp"
sleep 1
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
mkdir -p "$HOME"
cli=$root/usr/bin/brindlewocket-cli
date=$(sed -n 's/^readme_date="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$source/scripts/make-data.sh")
"$cli" compose "$XDG_DATA_HOME/brindlewocket/project/Brindlewocket.bwk" --date "$date" --output "$scratch/ReadMe.txt" ||
  fail "compose of the sample project"
cmp "$scratch/ReadMe.txt" "$root/usr/share/brindlewocket/ReadMe.txt" || fail "the composed sample differs from ReadMe.txt"
[ -f "$XDG_DATA_HOME/brindlewocket/template/UserLayout/Minimal.txt" ] || fail "the templates were not copied"
[ -d "$XDG_CONFIG_HOME/brindlewocket" ] || fail "no settings folder"
"$cli" import "$root/usr/share/brindlewocket/ReadMe.txt" Imported >/dev/null || fail "import"
[ -f "$XDG_DATA_HOME/brindlewocket/project/Imported.bwk" ] || fail "the import is not in the per-user folder"
"$cli" check "$XDG_DATA_HOME/brindlewocket/project/Imported.bwk" >/dev/null || [ $? -eq 3 ] || fail "check"
written=$(find "$root" -newer "$scratch/stamp")
[ -z "$written" ] || fail "written below the unpacked /usr: $written"
echo "ok"
