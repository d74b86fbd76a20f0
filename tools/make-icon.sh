#!/usr/bin/env bash
# Draws the application icon MAINICON with ImageMagick: a phone under a magnifying glass on a
# smoky quartz tile. Writes resources/icons/mainicon-<size>.png (32 bits per pixel, 16 to 256
# pixels), mainicon-<size>-256c.png (256 colours, 16 to 48 pixels) and resources/icons/mainicon.ico
# with all nine images. Run it again after changing the drawing and commit what it writes.
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
cd "$tools/../resources/icons"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The master drawing, at 1024 pixels so that every size is a clean reduction of it.
convert -size 1024x1024 xc:none \
    \( -size 1024x1024 gradient:'#9c8b7c'-'#3f3530' \
       \( -size 1024x1024 xc:black -fill white -draw 'roundrectangle 32,32 991,991 170,170' \) \
       -alpha off -compose copy_opacity -composite \) -compose over -composite \
    -fill '#f3ede6' -draw 'roundrectangle 300,130 680,870 64,64' \
    -fill '#2f2824' -draw 'roundrectangle 336,230 644,730 16,16' \
    -fill '#5d4f45' -draw 'circle 490,800 490,770' \
    -fill none -stroke '#e2c79f' -strokewidth 64 -draw 'circle 610,560 610,760' \
    -stroke '#e2c79f' -strokewidth 96 -draw 'line 760,710 900,850' \
    -fill '#e2c79f' -stroke none -draw 'circle 900,850 900,802' \
    "$work/master.png"

sizes32=(256 48 32 24 16)
sizes8=(48 32 24 16)
for s in "${sizes32[@]}"; do
    convert "$work/master.png" -filter Lanczos -resize "${s}x${s}" \
        -define png:color-type=6 -define png:exclude-chunks=date,time "PNG32:mainicon-$s.png"
done
for s in "${sizes8[@]}"; do
    # A 256-colour image has no alpha channel of its own: transparency is one palette entry.
    convert "mainicon-$s.png" -channel A -threshold 50% +channel \
        -colors 255 -define png:exclude-chunks=date,time "PNG8:mainicon-$s-256c.png"
done

# The .ico: the four 256-colour images first, then the five true-colour ones.
names=()
for s in "${sizes8[@]}"; do names+=("mainicon-$s-256c"); done
for s in "${sizes32[@]}"; do names+=("mainicon-$s"); done
python3 "$tools/pack-ico.py" mainicon.ico "${names[@]}"
