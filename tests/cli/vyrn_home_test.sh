#!/usr/bin/env bash
# Runs the game program on the demo disc and opens the HOME button menu in the level, once its loading
# screen has ended, and in the front-end menu, checking that the menu is drawn over the picture and
# that its choice is carried out.
# Usage: vyrn_home_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL
set -u
vyrn=$1
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
source "$here/../../scripts/lib/setup.sh"

(cd "$here/../.." && vyrn_demo_disc "$tool" "$work/disc") || { fail "the demo disc cannot be built"; finish; }
# Without the level's movie, whose pictures take retraces of their own, the script's frames (retraces)
# stay the game's frames.
rm -f "$work/disc/FMV/V101.BIK"

# home_script CHOICE: a remote (attached after about 70 frames) presses HOME at frame 531, once the
# front-end menu has started the level and long after the level's loading screen has ended, and the
# menu is left with CHOICE.
home_script() {
    printf '0 0 connect\n%s\n%s\n531 0 buttons home\n531 homemenu %s\n532 0 buttons -\n' "$menu_start_press" "$menu_start_release" "$1" >"$work/home-$1.txt"
}

# front_end_script CHOICE: the remote presses HOME at frame 300, in the front-end menu once its movie
# plays (from about frame 260, after the menu's loading screen), and the menu is left with CHOICE.
front_end_script() {
    printf '0 0 connect\n300 0 buttons home\n300 homemenu %s\n301 0 buttons -\n' "$1" >"$work/front-end-$1.txt"
}

# "Reset": the menu closes and, at the top of the next frame, the screen blanks and the game saves
# before it consents: the save goes to the slot the front-end menu chose, one NAND step a frame, and
# the program restarts at the top of the frame after the save is written.
home_script reset
rm -rf "$work/nand" && mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$work/disc" --nand="$work/nand" --frames=571 --trace=frame --input="$work/home-reset.txt"
grep -q "^Reset\.$" <<<"$err" || fail "the menu does not choose reset: $err"
grep -q "vyrn: exit restart" <<<"$err" || fail "no restart exit: $err"
[ "$(tail -n 1 <<<"$out")" = "frame 541 dt=0.03125 idt=32" ] || fail "the restart is not at the top of frame 542: $(tail -n 1 <<<"$out")"
[ -f "$work/nand/title/vyrn/data/default1.sav" ] || fail "the game does not save before it restarts: $(find "$work/nand" -type f)"

# Back to the game: the frames go on, twenty of them after the menu's. The menu is drawn over the
# picture: the frames from 530 on are dumped, and only those; in frame 531 its top and bottom bars
# (40, 48, 64) and its two buttons (120, 180, 230) show, each channel within 4, where frame 530 shows
# none of them.
home_script return
rm -rf "$work/nand" "$work/shown" && mkdir -p "$work/nand" "$work/shown"
expect_status 0 "$vyrn" -path="$work/disc" --nand="$work/nand" --frames=551 --trace=frame --input="$work/home-return.txt" \
    --dump-frames="$work/shown" --dump-from=530
grep -q "^Select Btn:0$" <<<"$err" || fail "the menu does not open and return to the game: $err"
[ "$(tail -n 1 <<<"$out")" = "frame 551 dt=0.0166666675 idt=60" ] || fail "the game does not go on after the menu: $(tail -n 1 <<<"$out")"
[ "$(ls "$work/shown" | head -n 1)" = frame-000530.png ] && [ "$(ls "$work/shown" | wc -l)" = 22 ] ||
    fail "the frames dumped are not those from 530 to 551: $(ls "$work/shown" | head -n 3)"
# menu_parts PNG: how many of the menu's bars and buttons the picture shows at (10, 10), (10, 470),
# (200, 230) and (450, 230).
menu_parts() {
    pixels "$1" | awk 'function near(a, b) { return a - b <= 4 && b - a <= 4 }
        function shows(r, g, b) { return near($3, r) && near($4, g) && near($5, b) }
        ($1 == 10 && ($2 == 10 || $2 == 470) && shows(40, 48, 64)) || ($2 == 230 && ($1 == 200 || $1 == 450) && shows(120, 180, 230)) { ++n }
        END { print n + 0 }'
}
[ "$(menu_parts "$work/shown/frame-000531.png")" = 4 ] || fail "the HOME button menu is not in the picture of frame 531"
[ "$(menu_parts "$work/shown/frame-000530.png")" = 0 ] || fail "the HOME button menu is in the picture of frame 530, before the press"

# A Korean console finds its layout on the disc too; the system menu, chosen in the front-end menu,
# ends the program.
front_end_script menu
echo language=9 >"$work/korean.txt"
rm -rf "$work/nand" && mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$work/disc" --nand="$work/nand" --frames=320 --settings="$work/korean.txt" --input="$work/front-end-menu.txt"
grep -q "vyrn: exit menu" <<<"$err" || fail "the menu does not return to the system menu: $err"

# Without the menu's files the HOME button is refused with a report, and the game goes on: twenty
# frames after the press in the front-end menu, where the reset's choice restarts within two frames
# (no slot is chosen there to save to), it has not restarted.
rm -r "$work/disc/hbm"
front_end_script reset
rm -rf "$work/nand" && mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$work/disc" --nand="$work/nand" --frames=320 --input="$work/front-end-reset.txt"
grep -q "hbm/HomeButton2/homeBtn_ENG.arc could not be read" <<<"$err" || fail "a missing layout is not reported: $err"
grep -q "vyrn: 320 frames" <<<"$err" || fail "the game does not go on without the menu: $err"

finish
