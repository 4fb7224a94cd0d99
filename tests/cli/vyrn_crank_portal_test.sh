#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script past the level's third reset, tracing the
# devices, the players and the events: back on his feet, the old man runs to the crank beside the
# walkway and grabs its handle with B; the crank fires its grab events (the handle's 0x3B9EFBD3, then
# 0xD09195D4), whose link counts the level's counter one up ("Increment"), and his crank action starts
# ("CrankIn01"). Only in the next frame does the crank's platform move (the grab comes in his update,
# after the devices' step). Shaking the remote turns the handle, the platform rises frame by frame
# to its full height of 1.5: the crank fires 0x8EA13207, whose link runs the script, lets him go
# (0xEAC58BC2, 0x1E1E94F9) and his action ends.
# After the level's fourth reset the stick runs him along -z into the entity trigger at the walkway's
# near end, which watches him: his entry gives "Enter Any" and "Enter Threshold", whose link collects
# the floating collectible riding the free-motion platform ("collect now"), whose collected event
# ("CollectedByPlayer") has the portal teleport the players; after the fade the scene switches to the yard, JU02, the first level's
# UI movies are released one frame after it ends, and the yard loads and sets up with both players.
# The yard's loading screen shows the first level's own caption and hint (demo/strings.txt:
# "LOADING", the hint table's row the start draws, "TIP" over "NAB THE BANANA"), looked up while
# that level's string table is still loaded, never "WRONG LANGUAGE PACKED!"; and they reach the
# picture: in the first frame of the load among those dumped every 30th, inside each text's box, the
# caption's blue (0, 125, 195) and the hint's brown (95, 55, 35) colour at least the inner 2 x 2
# pixels of ten lit cells of each letter of the font's 5 x 7 art (a cell is two texels square, at 27
# and 24 pixels over an em of 16 about 3.4 and 3 pixels wide): 7 x 10 x 4 = 280 pixels of "LOADING",
# 12 x 10 x 4 = 480 of the hint.
# No blank picture while play goes on: the yard's cinematic (`level cinematic 0x…E60`, from status 1
# to 0) holds the run's last frame of those dumped every 30th (2760), and its camera shows the yard:
# it stands at (0, 6, -8), turned 36.87 degrees down to the room's middle, its view 67 degrees high,
# so a unit at depth Z spans 362 / Z pixels. The floor's near corners (x = +-4, z = -4) lie at depth
# 6.8 and 2.4 below the view's axis, its far corners (z = 4) at depth 13.2 and 2.4 above it: the
# floor is the trapezoid from row 240 - 2.4 / 13.2 x 362 = 174 (220 pixels wide) to row 240 + 2.4 /
# 6.8 x 362 = 368 (426 wide), 62,700 pixels; at least 80% of them (50,000) show a channel above 60.
# The swing vine beyond the crank finds its draw model ("VineImmModel_reference"): the run reports no
# rope without one.
# Usage: vyrn_crank_portal_test.sh PATH_TO_VYRN_TOOL RUN_DIR
set -u
tool=$1
run=$2
source "$(dirname "$0")/common.sh"

# The demo play's lines of the players, the scene, its events, devices, movies, loads and level to frame 2781.
played "$run" 2781 "frame player scene event device movie level domain entity loadset parcel table"
crank=0x0000000200000D00
grep -q '^rope: no draw model' <<<"$err" && fail "a rope of the demo has no draw model: $(grep -m1 '^rope: ' <<<"$err")"
# Frame numbers in front of the lines from the level's third reset on.
late=$(sed -n '/^scene JU01 reset 3$/,$p' <<<"$out" | awk '/^frame /{ f = $2; next } { print f ": " $0 }')

grab=$(grep -E "(event 0x0000000000000000 $crank (0x3B9EFBD3|0xD09195D4) forced|event $crank 0x0000000200000003 Increment .*|device 0 offer ctx=29 $crank|player 0 action 0x00->0x23 .*)\$" <<<"$late" |
    sed 's/^[0-9]*: //; s/ param .*//')
expected="event 0x0000000000000000 $crank 0x3B9EFBD3 forced
event $crank 0x0000000200000003 Increment
event 0x0000000000000000 $crank 0xD09195D4 forced
device 0 offer ctx=29 $crank
player 0 action 0x00->0x23 \"CrankIn01\""
[ "$grab" = "$expected" ] || fail "the old man does not grab the crank, counting the counter up: $grab"

grabbed=$(grep -E " $crank 0x3B9EFBD3 forced\$" <<<"$late" | cut -d: -f1)
first_move=$(grep -E "device $crank crank h=" <<<"$late" | awk -F: -v g="${grabbed:-0}" '$1 >= g { print $1; exit }')
[ -n "$grabbed" ] && [ "$first_move" = $((grabbed + 1)) ] || fail "the crank grabbed in frame $grabbed first moves in frame $first_move, not the next"

heights=$(grep -E "device $crank crank h=" <<<"$late" | sed 's/^[0-9]*: //')
bad=$(grep -v -E "^device $crank crank h=[-0-9.e]+ tilt=[-0-9.e]+\$" <<<"$heights" | head -n 3)
[ -z "$bad" ] && [ -n "$heights" ] || fail "the crank's device lines are not as documented: $bad"
[ "$(grep -c . <<<"$heights")" -gt 40 ] || fail "the platform does not rise frame by frame: $(grep -c . <<<"$heights") lines"
highest=$(sed 's/.* h=\([^ ]*\) .*/\1/' <<<"$heights" | sort -g | tail -n 1)
awk -v h="$highest" 'BEGIN { exit !(h >= 1.5) }' || fail "the platform does not reach its full height: $highest"

top=$(grep -E "(event (0x0000000000000000 $crank (0x8EA13207|0xEAC58BC2|0x1E1E94F9) forced|$crank 0x0000000200000D02 Run .*)|player 0 action 0x23->0x00 .*)\$" <<<"$late" |
    sed 's/^[0-9]*: //; s/ param .*//')
expected="event 0x0000000000000000 $crank 0x8EA13207 forced
event $crank 0x0000000200000D02 Run
event 0x0000000000000000 $crank 0xEAC58BC2 forced
event 0x0000000000000000 $crank 0x1E1E94F9 forced
player 0 action 0x23->0x00 \"Idle01\""
[ "$top" = "$expected" ] || fail "the full height does not run the script and let the old man go: $top"
[ -z "$(sed -n '1,/^scene JU01 reset 3$/p' <<<"$out" | grep -E " $crank 0x(3B9EFBD3|8EA13207) ")" ] || fail "the crank is grabbed before the level's third reset"

trigger=0x0000000200000E20
portal=0x0000000200000E21
collectible=0x0000000200000E50
# Frame numbers in front of the lines from the level's fourth reset on.
last=$(sed -n '/^scene JU01 reset 4$/,$p' <<<"$out" | awk '/^frame /{ f = $2; next } { print f ": " $0 }')
way=$(grep -E "(event 0x0000000000000000 $trigger (EnterAny|EnterThreshold) forced|event $trigger ($portal|$collectible) .*|event (0x0000000000000000|$collectible) ($collectible|$portal) (CollectedByPlayer|TeleportPlayer).*|scene JU0[12] (switch JU02|exit|setup)|movie release .*|player [01] create .*)\$" <<<"$last" |
    sed 's/^[0-9]*: //; s/ param .*//')
expected="event 0x0000000000000000 $trigger EnterAny forced
event $trigger $portal Enable
event 0x0000000000000000 $trigger EnterThreshold forced
event $trigger $collectible 0x0AA2A302
event 0x0000000000000000 $collectible CollectedByPlayer forced
event $collectible $portal TeleportPlayer
scene JU01 switch JU02
scene JU01 exit
movie release ju01_hud.gfx
movie release fonts_en.gfx
movie release ju01_messagebox.gfx
player 0 create PLYQ zOsricPlayer
player 1 create PLYJ zJoryPlayer
scene JU02 setup"
[ "$way" = "$expected" ] || fail "the old man does not leave through the portal for the yard: $way"
entered=$(grep -E "event 0x0000000000000000 $trigger EnterThreshold forced\$" <<<"$last" | cut -d: -f1)
switched=$(grep -E "scene JU01 switch JU02\$" <<<"$last" | cut -d: -f1)
exited=$(grep -E "scene JU01 exit\$" <<<"$last" | cut -d: -f1)
released=$(grep -E "movie release ju01_hud.gfx\$" <<<"$last" | cut -d: -f1)
# The portal's fade-out takes its second (60 frames) before the switch, after the level's resets as before them.
[ -n "$entered" ] && [ -n "$switched" ] && [ "$switched" -eq $((entered + 60)) ] || fail "the scene switches in frame $switched, not a second after the entry in frame $entered"
[ -n "$exited" ] && [ "$released" = $((exited + 1)) ] || fail "the level ends in frame $exited, its movies go in frame $released, not the next"
grep -q "^domain /vyrn/levels/level_ju02/ju02 state LOADED\$" <<<"$out" || fail "the yard's domain does not load"

grep -q 'WRONG LANGUAGE PACKED!' <<<"$out" && fail "a text is looked up with no string table: $(grep -m1 'WRONG LANGUAGE PACKED!' <<<"$out")"
texts=$(sed -n '/^scene JU01 exit$/,/^scene JU02 setup$/p' <<<"$out" | grep '^movie text ')
[ "$(sed 's/.* size=[0-9]* //' <<<"$texts")" = $'LOADING\nTIP\nNAB THE BANANA' ] || fail "the yard's loading screen does not show the level's caption and hint: $texts"
# near PNG X0 Y0 X1 Y1 R G B: how many pixels of the box [X0, X1) x [Y0, Y1) are within 16 of the colour
# in every channel.
near() {
    pixels "$1" "$2" "$3" "$4" "$5" | awk -v r="$6" -v g="$7" -v b="$8" '
        function close_to(a, c) { return a - c <= 16 && c - a <= 16 }
        close_to($3, r) && close_to($4, g) && close_to($5, b) { ++n }
        END { print n + 0 }'
}
load_frame=$(awk '/^frame /{ f = $2 } /^scene JU01 exit$/{ print f; exit }' <<<"$out")
png=$(printf '%s/frames/frame-%06d.png' "$run" $(((${load_frame:-0} / 30 + 1) * 30)))
while read -r want r g b x0 y0 x1 y1; do
    n=$(near "$png" "${x0%.*}" "${y0%.*}" "${x1%.*}" "${y1%.*}" "$r" "$g" "$b")
    [ "${n:-0}" -ge "$want" ] || fail "$(basename "$png") shows $n pixels of a loading text in its box ($x0 $y0 $x1 $y1), not $want"
done <<EOT
280 0 125 195 $(grep ' LOADING$' <<<"$texts" | cut -d ' ' -f 3-6)
480 95 55 35 $(grep ' NAB THE BANANA$' <<<"$texts" | cut -d ' ' -f 3-6)
EOT

cinematic=$(awk '/^frame /{ f = $2 } /^level cinematic 0x0000000200000E60 status=[10]$/{ print f, $4 }' <<<"$out")
started=$(grep 'status=1$' <<<"$cinematic" | cut -d ' ' -f 1)
ended=$(grep 'status=0$' <<<"$cinematic" | cut -d ' ' -f 1)
last_png=$(printf 'frame-%06d.png' $((2781 / 30 * 30)))
last_frame=$((10#$(sed 's/[^0-9]//g' <<<"$last_png")))
[ -f "$run/frames/$last_png" ] && [ -n "$started" ] && [ -n "$ended" ] && [ "$started" -le "$last_frame" ] && [ "$last_frame" -lt "$ended" ] ||
    fail "the yard's cinematic ($cinematic) does not hold the last frame dumped every 30th, $last_png"
lit=$(pixels "$run/frames/$last_png" | awk '$3 > 60 || $4 > 60 || $5 > 60 { ++n } END { print n + 0 }')
[ "${lit:-0}" -ge 50000 ] || fail "$last_png, in the yard's cinematic, shows $lit lit pixels, not the yard's floor"
finish
