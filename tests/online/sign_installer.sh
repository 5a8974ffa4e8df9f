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
cd "$work"
cat >ca.cnf <<'CNF'
[req]
distinguished_name = dn
prompt = no
x509_extensions = ca
[dn]
CN = Voru Test Root
[ca]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[leaf]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
authorityKeyIdentifier = keyid
subjectKeyIdentifier = hash
CNF
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -config ca.cnf \
  2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout leaf.key -out leaf.csr -subj "/CN=Voru Test Publisher" \
  2>/dev/null
openssl x509 -req -in leaf.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out leaf.pem -days 3650 \
  -extfile ca.cnf -extensions leaf 2>/dev/null
openssl x509 -in ca.pem -outform DER -out "$out"/test_root.der
cat leaf.pem ca.pem >chain.pem
osslsigncode sign -certs chain.pem -key leaf.key -h sha256 -n "Voru test installer" \
  -in "$unsigned" -out "$out"/test_installer_signed.exe >/dev/null
