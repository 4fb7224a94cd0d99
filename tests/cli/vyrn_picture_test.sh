#!/usr/bin/env bash
# Runs the demo disc as scripts/run does and looks into a dumped frame once the first level is drawn:
# the ground's quad faces up, so the camera above it sees it and the picture is not black.
# Usage: vyrn_picture_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"
source "$source_dir/scripts/lib/setup.sh"

disc="$work/disc"
(cd "$source_dir" && vyrn_demo_disc "$tool" "$disc") >"$work/tool.log" 2>&1 || fail "the demo disc cannot be built: $(cat "$work/tool.log")"

# lit_pixels PNG: how many pixels of the picture are not black, read through the tool's RGBA8
# texture of it (96 header bytes, then 4x4 tiles of 64 bytes: 16 alpha-red pairs, 16 green-blue pairs).
lit_pixels() {
    "$tool" texture build "$1" RGBA8 "$work/picture.tex" >/dev/null || { echo 0; return; }
    od -An -v -tu1 -w64 -j96 "$work/picture.tex" | awk '{
        for (i = 0; i < 16; ++i) if ($(2 * i + 2) + $(2 * i + 33) + $(2 * i + 34) > 0) ++lit
    } END { print lit + 0 }'
}

mkdir -p "$work/frames"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=120 --trace=render --dump-frames="$work/frames,60"
grep -q '^render frame 120 .* draws [1-9]' <<<"$out" || fail "frame 120 draws nothing: $(grep '^render frame 120 ' <<<"$out")"
png="$work/frames/frame-000120.png"
if [ -f "$png" ]; then
    # The 640x480 picture: the ground covers several per cent of it (one per cent is 3072 pixels).
    lit=$(lit_pixels "$png")
    [ "$lit" -ge 3072 ] || fail "frame 120 shows $lit pixels that are not black"
else
    fail "frame 120 was not dumped"
fi

finish
