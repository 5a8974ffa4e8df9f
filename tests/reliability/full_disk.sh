#!/usr/bin/env bash
# full_disk.sh <full_disk_tests.exe> <data.dll> <dialogs_tests.exe>: runs the full-drive and
# read-only cases of full_disk_tests.exe (see its header), and the full-drive case of the
# category window (a message, nothing lost) from dialogs_tests.exe with its res\ folder, from
# Wine drive letters of the build's prefix:
#   V: a small tmpfs mounted here, which the test fills to its last byte;
#   W: a read-only bind mount of a folder where a first run wrote the old state.
# We run as root, where file modes stop no write, so the drives are real mounts. Where mount
# is refused (no privilege), V: is a plain folder on which the test's process may not make any
# file grow (ulimit -f 0, SIGXFSZ ignored: a write fails as on a full disk), and W: a folder
# whose data\ and temp\ are made immutable (chattr +i); a case that neither way can make here
# is said so and left out. Exits non-zero when a case fails.
set -u
exe=$1
dll=$2
dialogs=$3
here=$(cd "$(dirname "$0")" && pwd)
run="$here/../../cmake/wine-run"
export WINEPREFIX=${WINEPREFIX:-$(cd "$here/../../build" && pwd)/wineprefix}
work="$(cd "$(dirname "$exe")" && pwd)/full-disk"
full="$work/full"
source="$work/readonly-source"
readonly="$work/readonly"
mounted=()

cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do umount "${mounted[$i]}" 2>/dev/null; done
  chattr -R -i "$source" 2>/dev/null
  rm -f "$WINEPREFIX/dosdevices/v:" "$WINEPREFIX/dosdevices/w:"
  rm -rf "$work"
}
trap cleanup EXIT
cleanup
mkdir -p "$full" "$source/prog" "$readonly"

install_program() {
  mkdir -p "$1/prog" && cp "$exe" "$dll" "$1/prog/"
}

status=0
echo "== a full drive"
if mount -t tmpfs -o size=128m tmpfs "$full" 2>/dev/null; then
  mounted+=("$full")
  install_program "$full"
  ln -sfn "$full" "$WINEPREFIX/dosdevices/v:"
  VORU_DISK_CASE=full "$run" 'V:\prog\full_disk_tests.exe' --gtest_color=no || status=1
  mkdir -p "$full/dialogs" && cp -r "$dialogs" "$(dirname "$dialogs")/res" "$dll" "$full/dialogs/"
  VORU_DISK_CASE=full "$run" 'V:\dialogs\dialogs_tests.exe' --gtest_color=no \
    --gtest_filter='*OnAFullDrive*' || status=1
else
  echo "(mount refused: writes limited with ulimit -f 0 instead)"
  install_program "$full"
  ln -sfn "$full" "$WINEPREFIX/dosdevices/v:"
  VORU_DISK_CASE=prepare "$run" 'V:\prog\full_disk_tests.exe' --gtest_color=no || status=1
  # Not through wine-run, whose output file would be refused as well: the output goes through
  # a pipe, read until the program has ended (Wine's background processes that inherit the
  # pipe would keep it open for longer).
  mkfifo "$work/output"
  cat "$work/output" >"$work/output.log" &
  reader=$!
  (trap '' XFSZ; ulimit -f 0; VORU_DISK_CASE=readonly wine 'V:\prog\full_disk_tests.exe' \
    --gtest_color=no >"$work/output" 2>&1 </dev/null) || status=1
  sleep 1
  kill "$reader" 2>/dev/null
  cat "$work/output.log"
fi

echo "== a read-only drive"
install_program "$source"
VORU_DISK_CASE=prepare "$run" "$source/prog/full_disk_tests.exe" --gtest_color=no || status=1
if mount --bind "$source" "$readonly" 2>/dev/null; then
  mounted+=("$readonly")
  if mount -o remount,bind,ro "$readonly" 2>/dev/null; then
    ln -sfn "$readonly" "$WINEPREFIX/dosdevices/w:"
  fi
fi
if [ ! -L "$WINEPREFIX/dosdevices/w:" ] && chattr -R +i "$source/prog/data" "$source/prog/temp" 2>/dev/null; then
  echo "(read-only mount refused: data\\ and temp\\ made immutable instead)"
  ln -sfn "$source" "$WINEPREFIX/dosdevices/w:"
fi
if [ -L "$WINEPREFIX/dosdevices/w:" ]; then
  VORU_DISK_CASE=readonly "$run" 'W:\prog\full_disk_tests.exe' --gtest_color=no || status=1
else
  echo "(left out: neither a read-only mount nor chattr +i works here)"
fi
exit $status
