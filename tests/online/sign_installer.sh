#!/usr/bin/env bash
# Signs the test installer with a throwaway certificate authority made on the spot.
#   sign_installer.sh <unsigned.exe> <out folder>
# Writes test_root.der (the authority's certificate, which tests add to the machine's root
# store and remove again) and test_installer_signed.exe (signed by "Voru Test Publisher",
# whose certificate the authority issued). Without openssl or osslsigncode it writes only
# signing_skipped.txt, saying what is missing; the tests that need a signature then skip.
set -euo pipefail
unsigned=$1
out=$2
mkdir -p "$out"
rm -f "$out"/signing_skipped.txt "$out"/test_installer_signed.exe "$out"/test_root.der
for tool in openssl osslsigncode; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (scripts/setup installs it)" >"$out"/signing_skipped.txt
    exit 0
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")"/../../scripts/make-test-ca "$work"
cp "$work"/test_root.der "$out"/test_root.der
osslsigncode sign -certs "$work"/chain.pem -key "$work"/publisher.key -h sha256 \
  -n "Voru test installer" -in "$unsigned" -out "$out"/test_installer_signed.exe >/dev/null
