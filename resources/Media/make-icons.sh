#!/usr/bin/env bash
# Draws the program icon (three storyboard frames crossed by a quill) with
# ImageMagick: 256 and 128 pixels for the application, 32 for windows.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none -fill '#23324a' -draw 'roundrectangle 8,8 247,247 44,44' \
  -fill '#f4f1e8' -draw 'roundrectangle 36,52 123,109 6,6' -draw 'roundrectangle 132,52 219,109 6,6' \
  -draw 'roundrectangle 36,122 123,179 6,6' -fill '#cde6ff' -draw 'roundrectangle 132,122 219,179 6,6' \
  -fill '#e8a33c' -draw 'polygon 214,36 180,56 140,96 110,150 92,206 104,210 124,160 160,104 195,64 222,44' \
  -fill '#1a1a1a' -draw 'polygon 92,206 86,226 100,212' -depth 8 appIcon@2x.png
convert appIcon@2x.png -resize 128x128 -depth 8 appIcon.png
convert appIcon@2x.png -resize 32x32 -depth 8 windowIcon.png
