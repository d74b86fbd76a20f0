#!/usr/bin/env bash
# Renders the application icon from its master drawing, resources/icons/xunjitong.svg (a phone
# under a magnifying glass on a smoky quartz tile). Writes, in resources/icons, what the program
# has built in: mainicon-<size>.png (32 bits per pixel, 16 to 48 pixels), mainicon-<size>-256c.png
# (256 colours, 16 to 48 pixels) and mainicon.ico, MAINICON with its nine images; and in
# share/icons the desktop's larger sizes, mainicon-<size>.png for 64 to 512 pixels.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and icotool (icoutils). Run it again after
# changing the drawing and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/../../resources/icons"
share=../../share/icons

sizes32=(512 256 128 64 48 32 24 16)
sizes8=(48 32 24 16)
for s in "${sizes32[@]}"; do
    png=mainicon-$s.png
    ((s > 48)) && png=$share/mainicon-$s.png
    rsvg-convert --width "$s" --height "$s" xunjitong.svg |
        convert - -define png:color-type=6 -define png:exclude-chunks=date,time "PNG32:$png"
done
for s in "${sizes8[@]}"; do
    # A 256-colour image has no alpha channel of its own: transparency is one palette entry.
    convert "mainicon-$s.png" -channel A -threshold 50% +channel \
        -colors 255 -define png:exclude-chunks=date,time "PNG8:mainicon-$s-256c.png"
done

# The .ico: the four 256-colour images first, then the five true-colour ones, the largest kept
# as PNG. icotool gives each bitmap the fewest bits that hold it: 8 for a palette image with
# on-off transparency, 32 for one with soft edges.
files=()
for s in "${sizes8[@]}"; do files+=("mainicon-$s-256c.png"); done
files+=(--raw=$share/mainicon-256.png)
for s in 48 32 24 16; do files+=("mainicon-$s.png"); done
icotool --create --output=mainicon.ico "${files[@]}"
