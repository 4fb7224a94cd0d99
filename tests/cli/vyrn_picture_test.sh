#!/usr/bin/env bash
# Runs the demo disc as scripts/run does and looks into a dumped frame once the first level is drawn:
# the ground's quad faces up, so the follow camera behind and above the old man sees it and the
# picture is not black; the quad shows its checker's green and white texels and, from 10 units away,
# a few pixels of the red of its vertex colours; the dancer casts its shadow.
# Usage: vyrn_picture_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"

# pixel_counts PNG: how many pixels of the picture are not black, green, light and red (one channel
# 40 above both others; all three above 150), read through the tool's RGBA8 texture of it (96 header
# bytes, then 4x4 tiles of 64 bytes: 16 alpha-red pairs, 16 green-blue pairs).
pixel_counts() {
    "$tool" texture build "$1" RGBA8 "$work/picture.tex" >/dev/null || { echo 0 0 0 0; return; }
    od -An -v -tu1 -w64 -j96 "$work/picture.tex" | awk '{
        for (i = 0; i < 16; ++i) {
            r = $(2 * i + 2); g = $(2 * i + 33); b = $(2 * i + 34)
            if (r + g + b > 0) ++lit
            if (g > r + 40 && g > b + 40) ++green
            if (r > 150 && g > 150 && b > 150) ++light
            if (r > g + 40 && r > b + 40) ++red
        }
    } END { print lit + 0, green + 0, light + 0, red + 0 }'
}

mkdir -p "$work/frames"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=180 --trace=render --dump-frames="$work/frames,60"
grep -q '^render frame 180 .* draws [1-9]' <<<"$out" || fail "frame 180 draws nothing: $(grep '^render frame 180 ' <<<"$out")"
# The dancer casts its projected shadow onto the floor.
grep -q '^render frame 180 .* shadows 1 blobs 0$' <<<"$out" || fail "frame 180 casts no shadow: $(grep '^render frame 180 ' <<<"$out")"
png="$work/frames/frame-000180.png"
if [ -f "$png" ]; then
    # The 640x480 picture: the ground covers several per cent of it (one per cent is 3072 pixels).
    read -r lit green light red < <(pixel_counts "$png")
    [ "$lit" -ge 3072 ] || fail "frame 180 shows $lit pixels that are not black"
    # The texels cover a thousand pixels at least, the vertex colours' red a few: both arrive.
    [ "$green" -ge 1000 ] || fail "frame 180 shows $green green pixels: no checker's green texels"
    [ "$light" -ge 1000 ] || fail "frame 180 shows $light light pixels: no checker's white texels"
    [ "$red" -ge 10 ] || fail "frame 180 shows $red red pixels: the vertex colours do not reach the picture"
else
    fail "frame 180 was not dumped"
fi

finish
