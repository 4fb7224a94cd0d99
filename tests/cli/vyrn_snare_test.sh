#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script into the level's fifth cycle, tracing the
# hazards, the events, the hits and the players: the old man runs across the snare's trip wire; within
# its warning radius of 4 the wire warns the snare once ("TrapWarn"), within its trip radius of 2 it
# springs the snare and itself ("TripTrap"), and the snare catches him (`TRAP_Holding`), hurting him
# by 1 with the snare's source (25) and holding him ("Trapped01"). One press of B struggles him free:
# the snare turns `TRAP_Attacking`, then `TRAP_Released`, sending its release 0x959A66FD to him and
# to itself, and he is let down and stands again. Before the fifth cycle nobody comes near the wire.
# Usage: vyrn_snare_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=2431 --input="$source_dir/demo/controllers.txt" --trace=scene,events,hazard,combat,player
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
finish
