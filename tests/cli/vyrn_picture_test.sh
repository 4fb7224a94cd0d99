#!/usr/bin/env bash
# Reads the demo disc played as scripts/run does (its controller script: the demo play of
# vyrn_demo_play.sh, to frame 936 at least, every 12th frame from 516 dumped) and looks into every 60th
# frame from frame 516 once the level plays after the front-end menu (frames 516 to 936):
# - in frame 516 the ground reads: the walkway's and the quad's checker shows its green and white
#   texels, and the quad a few pixels of the red of its vertex colours; the dancer and both players
#   (the boy wears the old man's figure) cast their projected shadows;
# - in every frame the old man, found where the camera and player traces put him, covers at least
#   300 pixels of the 160 rows above his place with his purple: at rest the picture's middle third
#   (rows 160 to 319); frame 756 is left out: the balloon cluster holds him high above the picture
#   there, while the camera keeps to the ground he will land on;
# - the dancer's cyan appears (100 pixels at least) in at least one frame;
# - frame 936 falls in the hold of the black fade the level's reset starts: nothing is lit above
#   the HUD's band;
# - his shadow and the room's fog against discs without them: vyrn_picture_variants_test.sh;
# - the HUD's "GEMS: 0" and "x3" and the message box's "JUNGLE GLEN" show the letters of the font
#   library (demo/fonts.uimovie.txt), pixel for pixel: each text's box holds exactly the pixels that
#   its glyphs' texels set, laid out as the fields say.
# How the numbers follow from the demo's geometry (demo/plyq/figure.mesh.txt,
# demo/dancer/figure.mesh.txt, the follow camera): the follow camera's view (1.7279 radians in the
# camera trace) is 67 degrees high, so a unit at a distance of Z units spans 362 / Z pixels. At rest
# the camera stands 8 units from the pivot half a unit above the old man, 13 degrees up and aimed 15
# degrees above its elevation: 7.4 units in front of it the pivot lies 15 degrees below the picture's
# middle (row 337), so the rows of the middle third hold him from 0.87 units above his feet up:
# his coat's upper 0.63 (0.68 wide), his sleeves (0.13 x 0.6 each) and his hat, 0.7 square units of
# purple, about 0.7 x (362 / 7.4)^2 = 1680 pixels. Farther away (up to 12.5 units as he runs ahead of
# the trailing camera) the camera looks along a flatter line and the middle third holds at least
# his coat's upper half, 0.5 square units: 0.5 x (362 / 12.5)^2 = 420 pixels. The dancer's skirt (0.84 x 0.45) and bodice (0.4 x 0.47), 0.57 square units, seen from
# 9.4 units at frame 516 cover about 0.57 x (362 / 9.4)^2 = 845 pixels.
# The colours: the figures' vertex colours are strong (purple 200 16 255, cyan 0 210 255) and the
# light kit adds a grey light to all three channels, so the old man's red and blue stay more than 80
# above his green and the dancer's green and blue more than 80 above her red; the ground's colours
# (the walkway's at most 56, the quad's at most 96, mixed at most half and half between its corners)
# keep every such difference under 80.
# The texts: the font's letters are 5 x 7 art cells drawn at twice their size, 12 x 16 texels a glyph
# with its blank column and row, advancing 12 (a space 8), at size 16 over an em of 16: one texel a
# pixel, the fields at whole pixels, so every pixel shows a texel's own value. "GEMS: 0" starts at the
# field's left (40, 436); "x3" (24 wide) ends at the right of its box of 60 at 560, at 596; "JUNGLE
# GLEN" (10 letters and a space, 128 wide) is centred in the box's 400 from 120, at 256, row 52. A lit
# texel shows the field's colour (red and green 255: 0xFFFFE080 and 0xFFFFFFFF) over the HUD's dark
# backdrop and the box's brown, which let at most 0.4 of the rain's white through: a pixel reads as
# lit when its red and green are both above 200.
# Usage: vyrn_picture_test.sh PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
run=$3
source "$(dirname "$0")/common.sh"

# counts PNG: how many pixels are not black, green, light and red (one channel 40 above both others;
# all three above 150).
counts() {
    pixels "$1" | awk '{
        r = $3; g = $4; b = $5
        if (r + g + b > 0) ++lit
        if (g > r + 40 && g > b + 40) ++green
        if (r > 150 && g > 150 && b > 150) ++light
        if (r > g + 40 && r > b + 40) ++red
    } END { print lit + 0, green + 0, light + 0, red + 0 }'
}

played "$run" 936 "render player camera viewport movie"
trace=$out
grep -q '^render frame 516 .* draws [1-9]' <<<"$trace" || fail "frame 516 draws nothing: $(grep '^render frame 516 ' <<<"$trace")"
# The dancer and the two players cast their projected shadows onto the ground.
grep -q '^render frame 516 .* shadows 3 blobs 0$' <<<"$trace" || fail "frame 516 does not cast three shadows: $(grep '^render frame 516 ' <<<"$trace")"

png="$run/frames/frame-000516.png"
if [ -f "$png" ]; then
    # The 640x480 picture: the ground covers several per cent of it (one per cent is 3072 pixels).
    read -r lit green light red < <(counts "$png")
    [ "$lit" -ge 3072 ] || fail "frame 516 shows $lit pixels that are not black"
    # The texels cover a thousand pixels at least, the vertex colours' red a few: both arrive.
    [ "$green" -ge 1000 ] || fail "frame 516 shows $green green pixels: no checker's green texels"
    [ "$light" -ge 1000 ] || fail "frame 516 shows $light light pixels: no checker's white texels"
    [ "$red" -ge 10 ] || fail "frame 516 shows $red red pixels: the vertex colours do not reach the picture"
else
    fail "frame 516 was not dumped"
fi

# The old man's column and row in each dumped frame looked at.
looked_at="516 576 636 696 816 876"
columns=$(old_man_places "$looked_at" <<<"$trace")

for frame in $looked_at; do
    png=$(printf '%s/frames/frame-%06d.png' "$run" "$frame")
    column=$(awk -v f="$frame" '$1 == f { print $2 }' <<<"$columns")
    row=$(awk -v f="$frame" '$1 == f { print $3 }' <<<"$columns")
    if [ ! -f "$png" ] || [ -z "$column" ]; then
        fail "frame $frame was not dumped or has no camera and player"
        continue
    fi
    # Purple: red and blue both more than 80 above green; cyan: green and blue more than 80 above
    # red. The old man's are counted within 60 columns of his own (the boy, who wears his figure,
    # stands farther off in every frame), in the 160 rows above his place.
    read -r purple cyan < <(pixels "$png" | awk -v c="$column" -v row="$row" '{
        r = $3; g = $4; b = $5
        if ($2 >= row - 160 && $2 < row && $1 >= c - 60 && $1 <= c + 60 && r > g + 80 && b > g + 80) ++purple
        if (g > r + 80 && b > r + 80) ++cyan
    } END { print purple + 0, cyan + 0 }')
    [ "$purple" -ge 300 ] || fail "frame $frame shows $purple pixels of the old man's purple above row $row around column $column"
    [ "$cyan" -ge 100 ] && dancer_seen=$frame
done
[ -n "${dancer_seen:-}" ] || fail "no frame shows the dancer's cyan"
# The HUD's band (rows 399 to 464 with its frame line) is drawn over the fade: the health the reset
# restores shows it. The display copy's vertical filter mixes a quarter of the band's first line
# into the line above it.
if [ -f "$run/frames/frame-000936.png" ]; then
    lit=$(pixels "$run/frames/frame-000936.png" 0 0 640 398 | awk '$3 + $4 + $5 > 24 { ++n } END { print n + 0 }')
    [ "$lit" = 0 ] || fail "frame 936, in the fade's hold, shows $lit lit pixels"
else
    fail "frame 936 was not dumped"
fi

# text_mismatches PNG TEXT LEFT TOP: how many pixels of the band the text takes (its glyphs laid out
# from LEFT, TOP, 16 rows) differ from what the font's texels say, lit against not lit. The display
# copy's vertical filter mixes each line with a quarter of the lines above and below it, so a pixel
# is judged only where the font's texels agree on all three: lit there, or unlit there. A frame that
# was not dumped gives "all its".
text_mismatches() {
    [ -f "$1" ] || { echo "all its"; return; }
    pixels "$1" "$3" "$4" 640 $(($4 + 16)) | awk -v text="$2" -v left="$3" -v top="$4" '
        FNR == NR && $1 == "art" { art[rows++] = $2; next }
        FNR == NR && $1 == "glyph" && !done {
            # The space is quoted, and so splits into two fields.
            if ($2 == "\"") { code = " "; $0 = "glyph _ " $4 " " $5 " " $6 " " $7 " " $8 }
            else code = length($2) >= 2 ? sprintf("%c", $2 + 0) : $2
            if (!(code in gx)) { gx[code] = $3; gy[code] = $4; gw[code] = $5; adv[code] = $7 }
            next
        }
        FNR == NR && $1 == "font" { if (fonts++) done = 1; next }
        FNR == NR { next }
        !laid {
            pen = left
            for (i = 1; i <= length(text); ++i) {
                c = substr(text, i, 1)
                for (y = 0; y < 16; ++y) for (x = 0; x < gw[c]; ++x)
                    if (substr(art[int((gy[c] + y) / 2)], int((gx[c] + x) / 2) + 1, 1) == "X") lit[pen + x, top + y] = 1
                pen += adv[c]
            }
            laid = 1
        }
        $1 >= left && $1 < pen && $2 >= top && $2 < top + 16 {
            covered = (($1, $2 - 1) in lit) + (($1, $2) in lit) + (($1, $2 + 1) in lit)
            if (covered % 3 == 0 && ($3 > 200 && $4 > 200) != (covered == 3)) ++n
        }
        END { print n + 0 }' "$source_dir/demo/fonts.uimovie.txt" -
}
# The HUD's texts in frame 576, and the message box's a second after the timer shows it.
for text in "GEMS: 0|40" "x3|596"; do
    n=$(text_mismatches "$run/frames/frame-000576.png" "${text%|*}" "${text#*|}" 436)
    [ "$n" = 0 ] || fail "frame 576 shows the HUD's \"${text%|*}\" with $n pixels off its font's letters"
done
shown=$(awk '/^render frame /{ f = $3 } /^movie call 0x00009603 _root\.ShowMessageBox "JUNGLE GLEN"$/ { print f + 1; exit }' <<<"$trace")
if [ -n "$shown" ]; then
    boxed=$(( (shown + 60 + 11) / 12 * 12 ))
    n=$(text_mismatches "$(printf '%s/frames/frame-%06d.png' "$run" "$boxed")" "JUNGLE GLEN" 256 52)
    [ "$n" = 0 ] || fail "frame $boxed shows the message box's \"JUNGLE GLEN\" with $n pixels off its font's letters"
else
    fail "the message box is never shown: $(grep -m3 '^movie call 0x00009603' <<<"$trace")"
fi

finish
