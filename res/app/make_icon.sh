#!/usr/bin/env bash
# Draws the program icon (resource 129): a blue rounded tile with a white boat on two waves.
# Run from anywhere; writes voru.ico beside this script. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 256x256 xc:none \
  -fill '#1e6fd9' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill '#3b8cf0' -draw 'roundrectangle 8,8 247,140 44,44' \
  -fill '#1e6fd9' -draw 'rectangle 8,100 247,140' \
  -fill white -draw 'polygon 60,150 196,150 172,184 84,184' \
  -fill white -draw 'polygon 124,56 124,142 70,142' \
  -fill '#dbe9ff' -draw 'polygon 132,70 132,142 176,142' \
  -stroke white -strokewidth 10 -fill none \
  -draw 'bezier 40,206 80,190 110,222 150,206' \
  -draw 'bezier 120,226 160,210 190,242 220,226' \
  "$tmp/icon.png"
for s in 16 24 32 48 64 128; do
  convert "$tmp/icon.png" -resize ${s}x${s} "$tmp/icon-$s.png"
done
convert "$tmp"/icon-16.png "$tmp"/icon-24.png "$tmp"/icon-32.png "$tmp"/icon-48.png \
  "$tmp"/icon-64.png "$tmp"/icon-128.png "$tmp/icon.png" voru.ico
