#!/usr/bin/env bash
# Reads the camera trace of the demo disc played: at the front-end menu's set-up and again at the
# level's every viewport's camera group cuts to its follow camera, the first viewport alone is
# switched on over the whole screen, and from then on its camera reports the view it hands to the
# renderer once a frame: the old man stands on the walkway at (-2, 0.01, -1) facing +z, so the
# camera rests 8 units from the pivot half a unit above him, 13 degrees up and behind him, aimed 15
# degrees above its elevation: where it settles after his first landing.
# Usage: vyrn_camera_test.sh MENU_RUN_DIR DEMO_RUN_DIR (the menu play's, vyrn_menu_play.sh, and the
# demo play's, vyrn_demo_play.sh)
set -u
menu_run=$1
run=$2
source "$(dirname "$0")/common.sh"

# The menu play's camera lines to frame 666.
played "$menu_run" 666 "camera viewport"
expected="camera vp=0 switch follow cut 0
camera vp=1 switch follow cut 0
camera vp=2 switch follow cut 0
camera vp=3 switch follow cut 0
camera vp=0 switch follow cut 0
camera vp=1 switch follow cut 0
camera vp=2 switch follow cut 0
camera vp=3 switch follow cut 0
viewport 0 rect=(0,0)-(1,1) mask=0x101 active=1"
[ "$(grep -v ' primary=' <<<"$out" | head -n 9)" = "$expected" ] || fail "the switches and viewports are not the expected ones: $out"
views=$(grep -c '^camera vp=0 primary=follow owner=0x5A43414D pos=(-2.0000,2.3096,-8.7950) at=(0.0000,0.0349,0.9994) fov=[0-9.]*$' <<<"$out")
[ "$views" -gt 0 ] || fail "the first viewport's camera reports no view: $out"
[ "$(grep -c ' primary=' <<<"$out")" = "$(grep -c '^camera vp=0 primary=' <<<"$out")" ] || fail "a viewport other than the first reports a view: $out"

# The fly-through of the scene's start: "Play" from the dispatcher, the first viewport's flight
# reported every frame until the object tells itself "Done", then the follow camera again; remote 0's
# stick, pushed aside during the flight, moves nobody.
fly=0x0000000200000F01
# The demo play's lines of the events, the cameras and the players to frame 571.
played "$run" 571 "event camera viewport player"
flight=$(grep -E "^event 0x0000000200000001 $fly Play |^event $fly $fly Done|^camera vp=0 primary=|^player 0 pos=" <<<"$out" |
    sed -n "/ $fly Play /,/ $fly Done/p")
[ -n "$flight" ] || fail "the fly-through neither starts nor ends: $out"
[ "$(grep -c '^camera vp=0 primary=flythrough ' <<<"$flight")" -ge 15 ] || fail "the flight is not reported on the first viewport: $flight"
[ "$(grep -c '^camera vp=0 primary=' <<<"$flight")" = "$(grep -c '^camera vp=0 primary=flythrough ' <<<"$flight")" ] ||
    fail "another camera is reported during the flight: $flight"
[ "$(grep '^player 0 pos=' <<<"$flight" | sort -u | wc -l)" = 1 ] || fail "the old man moves during the flight: $flight"
after=$(sed -n "/^event $fly $fly Done/,\$p" <<<"$out" | grep -m 1 '^camera vp=0 primary=')
[[ "$after" == "camera vp=0 primary=follow "* ]] || fail "the follow camera does not come back after the flight: $after"

finish
