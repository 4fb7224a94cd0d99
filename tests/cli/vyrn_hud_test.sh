#!/usr/bin/env bash
# Runs the demo disc as scripts/run does and checks the first level's in-game screens: the scene's
# enter plays the HUD movie and names the players' characters (`_root.SetPlayer`); a second after the
# level's start its timer's "Set Current Health" of 2.5 becomes `_root.SetHealth 2,2` and its "Textbox
# On" shows the message box (`_root.ShowMessageBox`), which hides three seconds later and stops its
# movie; the icon at the players' start fades in (`hud icon … state=1`) and is opaque 0.75 s later.
# Usage: vyrn_hud_test.sh RUN_DIR
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The demo play's lines of the scene, its movies and the HUD to frame 961.
played "$run" 961 "frame scene movie hud"

hud=0x00009601
box=0x00009603
icon=0x34FC25B4
# Frame numbers in front of the lines of the level's first cycle.
first=$(awk '/^frame /{ f = $2; next } { print f ": " $0 }' <<<"$out" | sed -n '/: scene JU01 setup$/,/: scene JU01 reset 1$/p')
frame_of() { grep -m1 -E "^[0-9]+: $1\$" <<<"$first" | cut -d: -f1; }

# The scene's enter: the HUD movie plays and, in its first pass, hears both slots' characters, the
# old man (0) and the boy as the AI's (-1).
entered=$(frame_of "movie play $hud ju01_hud.gfx view=4 layer=1")
[ -n "$entered" ] || fail "the HUD movie does not play: $(grep "^movie play" <<<"$out")"
enter=$(grep -E "^[0-9]+: movie call $hud _root\.SetPlayer " <<<"$first" | head -n 2 | sed 's/^[0-9]*: //')
expected="movie call $hud _root.SetPlayer 0,0
movie call $hud _root.SetPlayer 1,-1"
[ "$enter" = "$expected" ] || fail "the scene's enter does not name the players' characters: $enter"

# The timer's health: 2.5 is two whole points and two quarters; the message in the same frame.
health=$(frame_of "movie call $hud _root\.SetHealth 2,2")
shown=$(frame_of "movie call $box _root\.ShowMessageBox \"JUNGLE GLEN\"")
[ -n "$health" ] || fail "the timer's health does not reach the HUD: $(grep "_root.SetHealth" <<<"$first")"
[ -n "$shown" ] && [ "$shown" = "$health" ] || fail "the message shows in frame $shown, not with the timer's health in frame $health"
[ -n "$(frame_of "movie play $box ju01_messagebox.gfx view=4 layer=0")" ] || fail "the message box's movie does not play"

# Three seconds on the message hides and its movie stops, free for the next message.
hidden=$(frame_of "movie call $box _root\.HideMessageBox")
stopped=$(frame_of "movie stop $box")
[ -n "$hidden" ] && [ -n "$shown" ] && [ $((hidden - shown)) -ge 180 ] && [ $((hidden - shown)) -le 181 ] ||
    fail "the message shown in frame $shown hides in frame $hidden, not three seconds later"
[ -n "$stopped" ] && [ "$stopped" = "$hidden" ] || fail "hiding the message does not stop its movie: $(grep " $box " <<<"$first")"

# The icon: off until the first update, fading in as the old man stands 2.5 below it, opaque 0.75 s
# (45 frames) later.
fade_in=$(frame_of "hud icon $icon state=1 alpha=0")
opaque=$(frame_of "hud icon $icon state=2 alpha=255")
[ -n "$fade_in" ] && [ -n "$entered" ] && [ "$fade_in" -ge "$entered" ] || fail "the icon at the start does not fade in: $(grep "hud icon $icon" <<<"$out" | head -n 3)"
[ -n "$opaque" ] && [ -n "$fade_in" ] && [ $((opaque - fade_in)) = 45 ] || fail "the icon fading in in frame $fade_in is opaque in frame $opaque, not 45 frames later"
finish
