#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script into the level's fifth cycle, tracing the
# hazards, the events, the hits and the players: the old man runs across the snare's trip wire; within
# its warning radius of 4 the wire warns the snare once ("TrapWarn"), within its trip radius of 2 it
# springs the snare and itself ("TripTrap"), and the snare catches him (`TRAP_Holding`), hurting him
# by 1 with the snare's source (25) and holding him ("Trapped01"). One press of B struggles him free:
# the snare turns `TRAP_Attacking`, then `TRAP_Released`, sending its release 0x959A66FD to him and
# to itself, and he is let down and stands again. Before the fifth cycle nobody comes near the wire.
# While he hangs, the snare's rope shows in the dumped frame: the white line from its upper end
# (-4, 3.5, 1.8) to the knot (-5.6, 0, 1.2), projected through the follow camera of that frame (its
# place and facing from the camera trace; its view 67 degrees high, so a point at depth Z and offset
# (x, y) across the view lies (x, y) x 362 / Z pixels from the picture's middle, world x growing to
# the left as the walkway's pictures show it): at least 90% of 40 points spread along the line's
# inner four fifths have a white pixel (each channel above 200) within 3 pixels.
# Usage: vyrn_snare_test.sh PATH_TO_VYRN_TOOL RUN_DIR
set -u
tool=$1
run=$2
source "$(dirname "$0")/common.sh"

# The demo play's lines of the scene, its events, hazards, hits, players and cameras to frame 2431.
played "$run" 2431 "frame scene event hazard combat player camera viewport"
trip=0x0000000200000DE0
trap=0x0000000200000DE1
old=0x000000020000000D

early=$(sed -n '/^scene JU01 reset 4$/q;p' <<<"$out" | grep -E "TrapWarn|TripTrap|hazard $trap TRAP_(Holding|Empty)")
[ -z "$early" ] || fail "the wire acts before the fifth cycle: $early"

late=$(sed -n '/^scene JU01 reset 4$/,$p' <<<"$out")
snare=$(grep -E "^(event $trip $trap (TrapWarn|TripTrap)|event $trip $trip TripTrap|hazard $trap .*|combat 0 hit damage=1 source=25 .*|event $trap ($old|$trap) 0x959A66FD|player 0 action .*)\$" <<<"$late" |
    sed 's/ hp=.*//')
expected="event $trip $trap TrapWarn
event $trip $trap TripTrap
hazard $trap TRAP_Holding
combat 0 hit damage=1 source=25
event $trip $trip TripTrap
player 0 action 0x03->0x15 \"Trapped01\"
hazard $trap TRAP_Attacking
hazard $trap TRAP_Released
event $trap $old 0x959A66FD
event $trap $trap 0x959A66FD
player 0 action 0x15->0x00 \"Idle01\""
grep -v -E "^player 0 action 0x0[0-c]->0x0[0-c] " <<<"$snare" | diff <(echo "$expected") - >/dev/null ||
    fail "the snare does not catch the old man and let him go after one press of B: $(grep -v -E '^player 0 action 0x0[0-c]->0x0[0-c] ' <<<"$snare")"

held=$(awk '/^frame /{ f = $2 } /^hazard 0x0000000200000DE1 TRAP_Holding$/{ print f; exit }' <<<"$out")
shown=$(((${held:-0} / 30 + 1) * 30))
camera=$(awk -v f="$shown" '/^frame /{ on = $2 == f } on && /^camera vp=0 /{ print; exit }' <<<"$out")
png=$(printf '%s/frames/frame-%06d.png' "$run" "$shown")
[ -f "$png" ] || fail "$png cannot be read"
seen=$(pixels "$png" | awk -v cam="$camera" '
    function dot(a, b) { return a[1] * b[1] + a[2] * b[2] + a[3] * b[3] }
    function project(p, out,    d) {
        d[1] = p[1] - c[1]; d[2] = p[2] - c[2]; d[3] = p[3] - c[3]
        out[1] = 320 - dot(d, r) / dot(d, f) * 362; out[2] = 240 - dot(d, u) / dot(d, f) * 362
    }
    $3 > 200 && $4 > 200 && $5 > 200 { white[$1, $2] = 1 }
    END {
        match(cam, /pos=\([^)]*\)/); split(substr(cam, RSTART + 5, RLENGTH - 6), c, ",")
        match(cam, /at=\([^)]*\)/); split(substr(cam, RSTART + 4, RLENGTH - 5), f, ",")
        n = sqrt(f[1] * f[1] + f[3] * f[3]); r[1] = f[3] / n; r[2] = 0; r[3] = -f[1] / n
        u[1] = f[2] * r[3] - f[3] * r[2]; u[2] = f[3] * r[1] - f[1] * r[3]; u[3] = f[1] * r[2] - f[2] * r[1]
        top[1] = -4; top[2] = 3.5; top[3] = 1.8; knot[1] = -5.6; knot[2] = 0; knot[3] = 1.2
        project(top, a); project(knot, b)
        for (k = 0; k < 40; ++k) {
            s = 0.1 + 0.8 * k / 39; x = int(a[1] + s * (b[1] - a[1]) + 0.5); y = int(a[2] + s * (b[2] - a[2]) + 0.5)
            hit = 0
            for (dx = -3; dx <= 3 && !hit; ++dx) for (dy = -3; dy <= 3 && !hit; ++dy) if ((x + dx, y + dy) in white) hit = 1
            found += hit
        }
        print found
    }')
[ "${seen:-0}" -ge 36 ] || fail "$(basename "$png") shows the snare's rope at $seen of 40 points along it (camera: $camera)"
finish
