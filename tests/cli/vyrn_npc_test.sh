#!/usr/bin/env bash
# Runs the demo disc as scripts/run does with the NPC trace and checks the first level's two NPCs:
# the one that always updates activates on the scene's first frame of play and again after each
# reset; the one high above the walkway activates only while the balloon carries the old man up to
# it, and deactivates as he sinks away from it, the cameras and the companion never reaching it; the
# dog's charge changes its collision layer and back once in each cycle.
# Usage: vyrn_npc_test.sh RUN_DIR
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The demo play's NPC, load and state lines to frame 1701.
played "$run" 1701 "frame npc state domain entity loadset parcel table"

# The generic kind's components, made at each activation in this order.
components=steering,perception,combat,quicktimecombat,logic
high=0x00000002000022B0
always=0x00000002000022B1
for npc in $high $always; do
    grep -qx "entity $npc NPCGeneric created" <<<"$out" || fail "the NPC $npc is not created: $(grep "^entity $npc" <<<"$out")"
done
# Each NPC line with the frame it happened on.
npc=$(awk '/^frame / { f = $2; next } /^state app eSceneGameplay$/ { print f, "gameplay" } /^npc / { print f, $0 }' <<<"$out")

first_play=$(awk '$2 == "gameplay" { print $1; exit }' <<<"$npc")
expected="$first_play npc $always lod mode=2 actions=0x48
$first_play npc $always activate $components"
[ "$(grep " npc $always " <<<"$npc" | head -n 2)" = "$expected" ] || fail "the always-updating NPC does not activate on the first frame of play: $(grep " npc $always " <<<"$npc" | head -n 2)"
# Each scene reset deactivates it and the next step activates it again.
[ "$(grep -c " npc $always activate $components$" <<<"$npc")" -eq 3 ] || fail "the always-updating NPC does not come back after each reset: $(grep " npc $always " <<<"$npc")"

high_lines=$(grep " npc $high " <<<"$npc" | cut -d' ' -f2-)
expected="npc $high lod mode=2 actions=0x48
npc $high activate $components
npc $high lod mode=2 actions=0x80
npc $high deactivate"
[ "$high_lines" = "$expected" ] || fail "the high NPC does not activate and deactivate once: $high_lines"
# The balloon lifts the old man at about frame 716; he sinks below the widened cylinder about 30 frames later.
on=$(grep " npc $high activate" <<<"$npc" | cut -d' ' -f1)
off=$(grep " npc $high deactivate" <<<"$npc" | cut -d' ' -f1)
[ -n "$on" ] && [ -n "$off" ] && [ "$on" -gt 701 ] && [ "$on" -lt 731 ] && [ "$off" -gt "$on" ] && [ "$off" -lt 771 ] ||
    fail "the high NPC is active from frame $on to $off, not while the balloon carries the old man"

# The dog charges once in each cycle of the reset loop: on the layer that passes through players
# while it runs, back on the NPC layer when the charge ends.
dog=0x0000000200000DF0
layers=$(grep " npc $dog layer " <<<"$npc" | cut -d' ' -f5 | tr '\n' ' ')
[ "$layers" = "17 10 17 10 17 10 " ] || fail "the dog does not charge once a cycle on the no-player layer: $layers"
finish
