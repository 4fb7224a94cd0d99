#!/usr/bin/env bash
# Reads the demo disc played as scripts/run does (vyrn_demo_play.sh) up to the first level's set-up: the loading screen
# of the font pack ("flashLoadScreenRef"): between the front-end menu's end and the level's set-up its
# slide show shows picture 0, then a second and a half later picture 1, and its blue spinner is built
# as a quad every frame; the first frame of each slide among those dumped every 30th shows its picture
# over the whole screen (the green checker, then the blue one) instead of the screen's dark blue clear
# colour.
# The first slide's picture is legible: its checker squares stay flat and sharp. The picture is 1280
# x 720 UI units over a screen 960 units wide (720 high, 4:3), so its 4 x 4 texels are 213 x 120
# pixels and its squares of 2 x 2 texels meet at the screen's middle: each colour covers two quarters
# of the screen, 153,600 pixels, less what the spinner (64 units square, 43 pixels) covers, at most
# 1,850. Sampled nearest and drawn with white vertex colours taken as they are, every pixel of a
# square shows its texel's own colour: green (66, 165, 66, the RGB5A3 texel 0xA288) or white; so each
# colour shows on at least 45% of the screen's 307,200 pixels (138,240) and both on at least 99%
# (304,128), counting as theirs the two lines where the squares meet: the display copy's vertical
# filter mixes a quarter of the other colour into each ((48 green + 16 white) / 64 = (113, 187, 113),
# (16 green + 48 white) / 64 = (207, 232, 207)), and no other line mixes, so those are at most two
# lines of 640 pixels.
# Usage: vyrn_loading_test.sh PATH_TO_VYRN_TOOL RUN_DIR (the demo play's, vyrn_demo_play.sh)
set -u
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
run=$2
source "$(dirname "$0")/common.sh"

# The demo play's lines of the frames, the scenes and the interface to frame 500.
played "$run" 500 "frame scene ui"
load=$(sed -n '/^scene MNUS exit$/,/^scene JU01 setup$/p' <<<"$out")
grep -qx "scene JU01 setup" <<<"$load" || fail "the menu's end is not followed by the level's set-up: $(grep '^scene' <<<"$out")"
# The slide changes of the load, each with its frame.
slides=$(awk '/^frame /{f=$2} /^scene MNUS exit$/{on=1} /^scene JU01 setup$/{on=0} on && /^ui slide /{print f, $3, $4}' <<<"$out")
[ "$(cut -d ' ' -f 2 <<<"$slides" | head -n 2 | tr '\n' ' ')" = "0 1 " ] || fail "the slides do not show 0 then 1 before the level's set-up: $slides"
[ "$(head -n 1 <<<"$slides" | cut -d ' ' -f 3)" = "timer=1.5" ] || fail "the first slide does not stay its full delay: $slides"
first=$(head -n 1 <<<"$slides" | cut -d ' ' -f 1)
second=$(sed -n 2p <<<"$slides" | cut -d ' ' -f 1)
[ -n "$first" ] && [ -n "$second" ] && [ $((second - first)) -ge 89 ] && [ $((second - first)) -le 91 ] ||
    fail "the second slide does not follow the first a second and a half later: $slides"
spinner=$(grep -c '^ui quad 0x0000000900000040 ' <<<"$load")
[ "$spinner" -ge 150 ] || fail "the spinner is built in only $spinner frames of the load"
# tinted PNG R G B: how many pixels have channel R, G or B (1, 2 or 3) more than 40 above both others.
tinted() {
    pixels "$1" | awk -v c="$2" '{
        v[1] = $3; v[2] = $4; v[3] = $5
        if (v[c] > v[c % 3 + 1] + 40 && v[c] > v[(c + 1) % 3 + 1] + 40) ++n
    } END { print n + 0 }'
}
# The whole screen is 307,200 pixels; the clear colour (16, 32, 64) counts as none of the tints.
# flat PNG: how many pixels show the green texel, how many white and how many the meeting lines' two
# mixes of them, each channel within 3.
flat() {
    pixels "$1" | awk 'function near(a, b) { return a - b <= 3 && b - a <= 3 } {
        r = $3; g = $4; b = $5
        if (near(r, 66) && near(g, 165) && near(b, 66)) ++green
        if (r == 255 && g == 255 && b == 255) ++white
        if ((near(r, 113) && near(g, 187) && near(b, 113)) || (near(r, 207) && near(g, 232) && near(b, 207))) ++mixed
    } END { print green + 0, white + 0, mixed + 0 }'
}
png=$(printf '%s/frames/frame-%06d.png' "$run" $(((first / 30 + 1) * 30)))
read -r green white mixed <<<"$(flat "$png")"
[ "${green:-0}" -ge 138240 ] && [ "${white:-0}" -ge 138240 ] && [ "${mixed:-0}" -le 1280 ] && [ $((green + white + mixed)) -ge 304128 ] ||
    fail "$(basename "$png") does not show the green checker's flat squares: $green green, $white white and $mixed mixed pixels"
for slide in "$first 2 green" "$second 3 blue"; do
    read -r at channel colour <<<"$slide"
    png=$(printf '%s/frames/frame-%06d.png' "$run" $(((at / 30 + 1) * 30)))
    n=$(tinted "$png" "$channel")
    [ "${n:-0}" -ge 50000 ] || fail "$(basename "$png") shows $n pixels of the $colour checker"
done
finish
