#!/usr/bin/env bash
# The release test: two packages, their signatures, then the installers in a fresh prefix.
#   package_test.sh SOURCE BIN OUT TEST_PROGRAM
# SOURCE is the repository, BIN the Windows build's bin folder (the packages go to
# BIN/package), OUT the build folders' parent that scripts/package builds the release in.
# The "old" package has the version and date of version.txt, the "new" one the next patch
# version a day later. The Wine prefix (BIN/package/wineprefix) is made afresh with a home
# folder of its own, so that its desktop and documents folders are not the machine user's.
set -euo pipefail
src=$1 bin=$2 out=$3 program=$4
packages=$bin/package
rm -rf "$packages"
mkdir -p "$packages"

field() { sed -n "s/^$1=//p" "$src/version.txt" | head -n 1; }
old_version=$(field version)
old_date=$(field date)
IFS=. read -r major minor patch <<<"$old_version"
new_version=$major.$minor.$((patch + 1))
new_date=$(date -u -d "$old_date + 1 day" +%F)
printf '测试用的新版本：下载、校验并安装。\n' >"$packages/notes.txt"

echo "== packages $old_version ($old_date) and $new_version ($new_date)"
VORU_OUT=$out VORU_DIST=$packages/old "$src/scripts/package" >"$packages/old.log" 2>&1 ||
  { cat "$packages/old.log"; exit 1; }
VORU_OUT=$out VORU_DIST=$packages/new VORU_VERSION=$new_version VORU_RELEASE_DATE=$new_date \
  VORU_RELEASE_NOTES=$packages/notes.txt "$src/scripts/package" >"$packages/new.log" 2>&1 ||
  { cat "$packages/new.log"; exit 1; }
tail -n 1 "$packages/old.log"
signing=$out/package/test-signing
cp "$signing/test_root.der" "$packages/test_root.der"

echo "== signatures (osslsigncode verify with the test authority)"
verify() {
  osslsigncode verify -CAfile "$signing/ca.pem" -in "$1" >"$packages/verify.log" 2>&1 ||
    { cat "$packages/verify.log"; echo "not verified: $1"; exit 1; }
  echo "verified: ${1#"$out"/}"
}
for version in "$old_version" "$new_version"; do
  for name in voru.exe data.dll WebBrowser.exe download.exe; do
    verify "$out/package/$version/program/$name"
  done
done
verify "$packages/old/voru-setup-$old_version.exe"
verify "$packages/new/voru-setup-$new_version.exe"
verify "$packages/new/update/Updata/Updata.exe"
# The published hash is the installer's.
(cd "$packages/new/update/Updata" && sha256sum -c --quiet Updata.exe.sha256)
[ "$(tr -d '\r\n' <"$packages/new/update/Updata/time.txt")" = "$new_date" ]

echo "== a fresh Wine prefix"
export HOME=$packages/home WINEPREFIX=$packages/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
# The uninstaller the installer writes is signed too.
wine "$packages/old/voru-setup-$old_version.exe" /S </dev/null >/dev/null 2>&1
installed=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Voru' -type d | head -n 1)
[ -n "$installed" ] || { echo "the first install wrote no program folder"; exit 1; }
verify "$installed/uninstall.exe"
du -sb --apparent-size "$installed" | awk '{ print "installed program folder: " $1 " bytes" }'

echo "== the installers under Wine"
export VORU_TEST_OLD_VERSION=$old_version VORU_TEST_NEW_VERSION=$new_version
export VORU_TEST_OLD_DATE=$old_date
cd "$bin"
log=$packages/package_tests.log
status=0
wine "$program" --gtest_color=no </dev/null >"$log" 2>&1 || status=$?
cat "$log"
exit $status
