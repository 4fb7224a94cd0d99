#!/usr/bin/env bash
# Reads the demo disc played with the demo's controller script (vyrn_demo_play.sh: every 6th frame
# dumped), runs it to frame 660 on two discs changed each in one thing, and compares their frames:
# - in frame 516 the old man's shadow darkens at least 300 pixels, against the same frame of a disc on
#   which the players cast no shadow. The shadow is cast straight down: his hat's brim (0.96 units
#   square, 0.92 square units) around his feet, of which his legs and shoes hide about 0.2 from the
#   camera 2.3 units above the ground and 7.7 away, where a square unit of ground covers
#   (362 / 7.7)^2 x 2.3 / 7.7 = 660 pixels (the follow camera's view is 67 degrees high, so a unit at
#   a distance of Z units spans 362 / Z pixels): about 0.72 x 660 = 475 pixels darkened;
# - in frame 660 the room's far floor shows the pale fog, against the same frame of a disc whose room
#   takes no fog.
# Usage: vyrn_picture_variants_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR (the demo play's)
set -u
vyrn=$1
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$3
run=$4
source "$(dirname "$0")/common.sh"

source "$source_dir/scripts/lib/setup.sh"
played "$run" 660 "render player camera viewport"
columns=$(old_man_places 516 <<<"$out")

# His shadow: frame 516 against the same frame of a disc whose players cast none (their character
# asset's shadow kind 0); a pixel is darkened when it keeps at most three quarters of its brightness.
mkdir -p "$work/variant" "$work/variant-frames"
cp -r "$source_dir/demo" "$work/variant/demo"
for pack in plyq plyj plyk; do
    awk '/^blob .* CharacterAssets$/ { asset = 1 } asset && $1 == "u16" { $0 = "  u16 0 0"; asset = 0 } { print }' \
        "$source_dir/demo/$pack.pack.txt" >"$work/variant/demo/$pack.pack.txt"
done
(cd "$work/variant" && vyrn_demo_disc "$tool" "$work/variant/disc") >"$work/tool.log" 2>&1 || fail "the variant disc cannot be built: $(cat "$work/tool.log")"
expect_status 0 "$vyrn" -path="$work/variant/disc" --nand="$work/nand2" --frames=516 --input="$source_dir/demo/controllers.txt" --trace=render \
    --dump-frames="$work/variant-frames,516"
grep -q '^render frame 516 .* shadows 1 blobs 0$' <<<"$out" || fail "the variant's players still cast shadows: $(grep '^render frame 516 ' <<<"$out")"
column=$(awk '$1 == 516 { print $2 }' <<<"$columns")
darkened=$(paste -d ' ' <(pixels "$run/frames/frame-000516.png") <(pixels "$work/variant-frames/frame-000516.png") | awk -v c="$column" '
    $1 >= c - 60 && $1 <= c + 60 {
        shaded = $3 + $4 + $5; bare = $8 + $9 + $10
        if (bare >= 60 && 4 * shaded <= 3 * bare) ++n
    } END { print n + 0 }')
[ "$darkened" -ge 300 ] || fail "the old man's shadow darkens $darkened pixels of frame 516 around column $column"

# The fog: frame 660 falls in the pale fog (160 176 192, linear from 8 to 48 units), which the level's
# function generator brings in at once at frame 592; the room's material takes it. Against the same
# frame of a disc whose room material takes no fog, each pixel of the room's green floor (green 20
# above red and blue in that frame) is matched to the mix of its fogless colour and the fog's that it
# shows: the floor from 18 units on (a quarter of the way into the fog) lies behind the players, a band
# across the picture some tens of rows high, so at least 1500 pixels show a quarter or more of fog.
mkdir -p "$work/fogless" "$work/fogless-frames"
cp -r "$source_dir/demo" "$work/fogless/demo"
awk '/^blob 0x0000000200000109 GenericShader$/ { room = 1 } room && /^  bytes 1f000018 / { sub(/ 08000000$/, " 00000000"); room = 0 } { print }' \
    "$source_dir/demo/ju01.pack.txt" >"$work/fogless/demo/ju01.pack.txt"
cmp -s "$source_dir/demo/ju01.pack.txt" "$work/fogless/demo/ju01.pack.txt" && fail "the room's material in ju01.pack.txt takes no fog to take away"
(cd "$work/fogless" && vyrn_demo_disc "$tool" "$work/fogless/disc") >"$work/tool.log" 2>&1 || fail "the fogless disc cannot be built: $(cat "$work/tool.log")"
expect_status 0 "$vyrn" -path="$work/fogless/disc" --nand="$work/nand3" --frames=660 --input="$source_dir/demo/controllers.txt" \
    --dump-frames="$work/fogless-frames,660"
fogged=$(paste -d ' ' <(pixels "$run/frames/frame-000660.png") <(pixels "$work/fogless-frames/frame-000660.png") | awk '
    $9 > $8 + 20 && $9 > $10 + 20 {
        r = $8 - 160; g = $9 - 176; b = $10 - 192; d = r * r + g * g + b * b
        if (d >= 400 && (($8 - $3) * r + ($9 - $4) * g + ($10 - $5) * b) * 4 >= d) ++n
    } END { print n + 0 }')
[ "$fogged" -ge 1500 ] || fail "frame 660 shows the fog on $fogged pixels of the floor"

finish
