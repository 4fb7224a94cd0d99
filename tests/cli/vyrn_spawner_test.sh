#!/usr/bin/env bash
# Runs the demo disc with the NPC and tree traces and checks the first level's generic spawner: in
# each cycle of the level's reset loop it throws three different NPCs of its pool (its spawn limit)
# and no more until the reset takes them away.
# Usage: vyrn_spawner_test.sh RUN_DIR
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The demo play's NPC and tree lines to frame 1701.
played "$run" 1701 "npc bt"

spawner=0x0000000002000CE0
# The throws of each cycle: a cycle ends when the reset deactivates the spawner.
cycles=$(awk -v s="$spawner" '
    $1 == "npc" && $2 == s && $3 == "throw" { thrown = thrown " " $4 }
    $1 == "npc" && $2 == s && $3 == "deactivate" { print thrown; thrown = "" }
    END { print thrown }' <<<"$out")
first=$(head -n 1 <<<"$cycles")
set -- $first
[ $# -eq 3 ] || fail "the first cycle throws \"$first\", not three NPCs"
[ "$(printf '%s\n' "$@" | sort -u | wc -l)" -eq 3 ] || fail "the first cycle throws one NPC twice: $first"
[ "$(wc -l <<<"$cycles")" -ge 2 ] || fail "the level does not reset within the run"
second=$(sed -n 2p <<<"$cycles")
[ "$(wc -w <<<"$second")" -le 3 ] || fail "the second cycle throws more than three: $second"
grep -Eq "^npc $spawner throw 0x0000000002000CE1 \(-?[0-9]+\.[0-9]{3},6\.261,-?[0-9]+\.[0-9]{3}\)$" <<<"$out" ||
    fail "the throw line does not give the launch velocity: $(grep "^npc $spawner throw" <<<"$out" | head -n 1)"
finish
