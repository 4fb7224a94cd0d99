#!/usr/bin/env bash
# The front-end menu's text widget on the demo disc: its string laid out once ("START", one line of
# five characters) as the menu's scene begins, then taken from the layout cache in every later frame
# the menu shows; the font pack holds the fonts' draw model, which the game finds at start-up, so the
# text shows in the picture: the box is centred 200 units
# below the screen's middle, so its 48-unit glyphs lie around row 373 of the 480 (rows 340 to 410
# hold them), bright where the font's texels are lit on the menu's black. Five 5 x 7 letters in cells
# of 21 x 32 pixels light about 70 of their 320 texels, some 700 pixels; the check asks for 300 and
# for no bright pixel outside those rows.
# Usage: vyrn_text_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$3
source "$(dirname "$0")/common.sh"
build_demo_disc "$source_dir" "$tool"

mkdir -p "$work/frames"
# One run serves the layout's checks (its frame and text lines) and the picture's (its render lines).
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=330 --input="$source_dir/demo/controllers.txt" --trace=frame,text,render \
    --dump-frames="$work/frames,270"
run=$out
out=$(grep -E '^(frame|text) ' <<<"$run")
lines=$(grep '^text ' <<<"$out")
[ "$(grep -c '^text cache miss ' <<<"$lines")" -eq 1 ] || fail "the menu's text is not laid out exactly once: $(head -n 3 <<<"$lines")"
[ "$(grep -c '^text layout 0x[0-9A-F]\{8\} lines=5$' <<<"$lines")" -eq 1 ] || fail "no layout of one line of five: $(head -n 3 <<<"$lines")"
box=$(sed -n 's/^text layout \(0x[0-9A-F]*\) .*/\1/p' <<<"$lines")
[ "$(sed -n 2p <<<"$lines")" = "text layout $box lines=5" ] || fail "the layout does not follow the miss: $(head -n 3 <<<"$lines")"
hits=$(grep -c "^text cache hit $box$" <<<"$lines")
[ "$hits" -ge 60 ] || fail "the menu's later frames do not take the cached layout: $hits hits"
[ "$(grep -vc "^text cache hit $box$" <<<"$lines")" -eq 2 ] || fail "other text lines: $(grep -v "^text cache hit" <<<"$lines")"
first=$(awk '/^frame /{f = $2} /^text cache miss /{print f; exit}' <<<"$out")
grep -q "^frame $first " <<<"$out" || fail "the layout belongs to no frame: $first"

out=$(grep '^render ' <<<"$run")
grep -q '^render frame 270 .* draws 1 tris 10 ' <<<"$out" || fail "frame 270 does not draw the five letters: $(grep '^render frame 270 ' <<<"$out")"
png="$work/frames/frame-000270.png"
if [ -f "$png" ]; then
    read -r inside outside < <(pixels "$png" | awk '
        $3 > 120 || $4 > 120 || $5 > 120 { if ($2 >= 340 && $2 <= 410) ++inside; else ++outside }
        END { print inside + 0, outside + 0 }')
    [ "$inside" -ge 300 ] || fail "the menu's text does not show in frame 270: $inside bright pixels"
    [ "$outside" -eq 0 ] || fail "bright pixels outside the text's rows: $outside"
else
    fail "frame 270 was not dumped"
fi
finish
