#!/usr/bin/env bash
# Writes assets/Fonts/VLPGothic-Kana.ttf: the half-width katakana (U+FF61-FF9F) of VL PGothic
# (Debian fonts-vlgothic), the characters DejaVu lacks that labels use ("ﾟ" as a degree
# mark). Only these glyphs are kept so the bundle stays a few kilobytes.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
src=/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf
[ -f "$src" ] || { echo "missing $src (install fonts-vlgothic)" >&2; exit 1; }
/usr/bin/python3 -m fontTools.subset "$src" --unicodes=U+FF61-FF9F --notdef-outline \
  --name-IDs='*' --name-languages='*' --drop-tables+=FFTM \
  --output-file="$here/assets/Fonts/VLPGothic-Kana.ttf"
cp /usr/share/doc/fonts-vlgothic/copyright "$here/assets/Fonts/LICENSE-VLGothic.txt"
