#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script, tracing the players: the first player, the old
# man, stands on the walkway at his start (-2, 0.01, -1); remote 0's Nunchuk stick at half tilt walks
# him at half his run speed through the idle's move start into the walk; pushed fully, it runs him at
# 4.4 units a second; A jumps him from the run over the sticky patch onto the slippery one, a unit
# lower, where the stick pushed right turns him towards -x and he stops.
# Usage: vyrn_walk_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=480 --input="$source_dir/demo/controllers.txt" --trace=player
first=$(grep '^player 0 ' <<<"$out")
# The place lines as "x y z vx vz tier", one per update.
places=$(sed -n 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)) vel=(\([^,]*\),[^,]*,\([^)]*\)) tier=\(.*\)/\1 \2 \3 \4 \5 \6/p' <<<"$first")
[ "$(head -n 1 <<<"$places")" = "-2.0000 0.0100 -1.0000 0.0000 0.0000 0" ] || fail "the first player does not start at his place: $(head -n 1 <<<"$places")"

# The stick walks him (the idle's move start, then the walk start), A jumps him, the full stick runs him.
grep -q '^player 0 action 0x00->0x02 "WalkStart01"$' <<<"$first" || fail "the first player never walks: $(grep ' action ' <<<"$first")"
grep -Eq '^player 0 action 0x0[0-3]->0x05 "JumpCycle(Idle|Moving)01"$' <<<"$first" || fail "the first player never jumps: $(grep ' action ' <<<"$first")"
grep -q '^player 0 action 0x[0-9a-f]*->0x03 "Run01"$' <<<"$first" || fail "the first player never runs: $(grep ' action ' <<<"$first")"
# On the plain ground, walking at half tilt he moves at half the run speed (4.4); running, at 4.4.
walk=$(awk '$2 == "0.0100" && $6 == 1 { printf "%.4f\n", sqrt($4 * $4 + $5 * $5) }' <<<"$places" | sort -u)
grep -qx '2.2222' <<<"$walk" || fail "the first player never walks at 2.2 units a second: $(tr '\n' ' ' <<<"$walk")"
run=$(awk '$2 == "0.0100" && $6 == 2 { printf "%.4f\n", sqrt($4 * $4 + $5 * $5) }' <<<"$places" | sort -u)
grep -qx '4.4000' <<<"$run" || fail "the first player never runs at 4.4 units a second: $(tr '\n' ' ' <<<"$run")"
# The jump from the run carries him over the sticky patch and down a unit onto the slippery one; the
# stick pushed right turns him towards -x, and he stops there, standing (the drop box then holds the
# controls).
[ -n "$(awk '$2 > 1.5' <<<"$places")" ] || fail "the jump never lifts him"
[ -n "$(awk '$2 == "-0.9900" && $4 < -1.0' <<<"$places")" ] || fail "the first player never turns towards -x on the slippery patch"
last=$(tail -n 1 <<<"$places")
read -r x y z vx vz tier <<<"$last"
[ "$y $vx $vz" = "-0.9900 0.0000 0.0000" ] && awk -v x="$x" -v z="$z" 'BEGIN { exit !(x < -2.2 && z > 4) }' || fail "the first player does not stop on the slippery patch: $last"
finish
