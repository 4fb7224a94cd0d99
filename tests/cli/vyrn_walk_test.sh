#!/usr/bin/env bash
# Runs the demo disc with the demo's controller script, tracing the players: remote 0's Nunchuk stick
# walks the first player forward from its start (-2, 0, -1), then runs him; the walkway's sticky
# patch (z from 2 to 4) holds him to 2 units a second; he steps down a unit onto the slippery patch
# and lands there; the stick pushed right turns him towards -x; let go, he slides to a stop.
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
# The place lines as "x y z vx vz", one per update.
places=$(sed -n 's/^player 0 pos=(\([^,]*\),\([^,]*\),\([^)]*\)) vel=(\([^,]*\),[^,]*,\([^)]*\)).*/\1 \2 \3 \4 \5/p' <<<"$first")
[ "$(head -n 1 <<<"$places")" = "-2.0000 0.0000 -1.0000 0.0000 0.0000" ] || fail "the first player does not start at his place: $(head -n 1 <<<"$places")"

# The stick walks him, then runs him.
grep -q '^player 0 action 0x00->0x02 "Walk01"$' <<<"$first" || fail "the first player never walks: $(grep ' action ' <<<"$first")"
grep -q '^player 0 action 0x02->0x03 "Run01"$' <<<"$first" || fail "the first player never runs from a walk: $(grep ' action ' <<<"$first")"
# Walking on the plain ground, he moves at half the run speed (4.4); running, at 4.4.
speeds=$(awk '$2 > -0.01 && $2 < 0.01 && $3 < 2 { printf "%.4f\n", sqrt($4 * $4 + $5 * $5) }' <<<"$places" | sort -u)
grep -qx '2.2222' <<<"$speeds" || fail "the first player never walks at 2.2 units a second: $(tr '\n' ' ' <<<"$speeds")"
grep -qx '4.4000' <<<"$speeds" || fail "the first player never runs at 4.4 units a second: $(tr '\n' ' ' <<<"$speeds")"

# On the sticky patch he is slowed to 2 units a second, and goes no faster once there.
sticky=$(awk '$2 > -0.01 && $2 < 0.01 && $3 > 2.1 && $3 < 3.9 { printf "%.4f\n", sqrt($4 * $4 + $5 * $5) }' <<<"$places")
grep -qx '2.0000' <<<"$sticky" || fail "the sticky patch does not hold him to 2 units a second: $(tr '\n' ' ' <<<"$sticky")"
[ -z "$(sed -n '/^2.0000$/,$p' <<<"$sticky" | awk '$1 > 2.0001')" ] || fail "he speeds up on the sticky patch: $(tr '\n' ' ' <<<"$sticky")"

# He comes down a unit onto the slippery patch beyond z = 4 and lands: a fall, then a landing.
[ -n "$(awk '$2 == "-1.0000" && $3 > 4' <<<"$places")" ] || fail "the first player never reaches the slippery patch"
actions=$(grep -o ' action 0x[0-9a-f]*->0x[0-9a-f]*' <<<"$first" | tr '\n' ' ')
grep -q '0x06->0x07.*0x06->0x07' <<<"$actions" || fail "the first player does not land after his falls: $actions"

# The stick pushed right turns him towards -x; let go, he slides to a stop, still on the slippery patch.
[ -n "$(awk '$2 == "-1.0000" && $4 < -1.0' <<<"$places")" ] || fail "the first player never turns towards -x"
last=$(awk '$2 == "-1.0000"' <<<"$places" | tail -n 1)
read -r x y z vx vz <<<"$last"
[ "$vx $vz" = "0.0000 0.0000" ] && awk -v x="$x" -v z="$z" 'BEGIN { exit !(x < -2.2 && z > 6) }' || fail "the first player does not stop on the slippery patch: $last"
finish
