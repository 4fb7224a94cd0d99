#!/usr/bin/env bash
# Reads the NPC, tree and blackboard traces of the demo play (vyrn_demo_play.sh) to frame 701 and
# checks the first level's generic NPC of the "Alpha" kind: it enters the enemies' roster, its entity
# goes by the rewritten id, and in the frame the timer hits it its hit flag goes to 1 and, after the
# update, back to 0. Its patrol
# writes each of its three move points as its destination and its walk completes there, the second
# and third walks frames after the write. After its walks it shoots at the players in range: a
# projectile of the spawner's record owned by its entity.
# Usage: vyrn_generic_npc_test.sh RUN_DIR
set -u
source "$(dirname "$0")/common.sh"

played "$1" 701 "frame npc bt bb ent event entity domain loadset parcel table proj"

record=0x0000000002000C70
entity=0x0000000200000C70
hit_flag=0xAD5EB2E8
grep -qx "entity $record NPCGeneric created" <<<"$out" || fail "the generic NPC is not created: $(grep "^entity $record" <<<"$out")"
grep -qx "npc $record roster enemies in" <<<"$out" || fail "the generic NPC does not enter the enemies' roster: $(grep "^npc $record" <<<"$out" | head -n 5)"
grep -q "^ent $entity " <<<"$out" || fail "the generic NPC's entity does not go by the rewritten id: $(grep "^ent " <<<"$out" | head -n 5)"

lines=$(awk '/^frame / { f = $2; next } { print f, $0 }' <<<"$out")
hit_frame=$(awk -v r="$record" '$2 == "event" && $4 == r && $5 == "Hit" { print $1; exit }' <<<"$lines")
[ -n "$hit_frame" ] || fail "the timer does not hit the generic NPC"
flags=$(awk -v f="$hit_frame" -v r="$record" -v v="$hit_flag" '$1 == f && $2 == "bb" && $3 == r && $4 == v { print $5 }' <<<"$lines" | tr '\n' ' ')
[ "${flags% }" = "1 0" ] || fail "in the frame of the hit the hit flag is written \"$flags\", not 1 then 0"
# The patrol: the destination of each point (NPC_VAR_CURRENT_DESTINATION), then its walk's completion.
patrol=$(awk -v r="$record" '$3 == r && (($2 == "bb" && $4 == "0x9992ECCE") || ($2 == "bt" && $5 == "action" && $6 == "eTaskState_Complete" && ($4 == 3 || $4 == 5 || $4 == 7))) { print $1, $2, ($2 == "bb" ? $5 : $4) }' <<<"$lines" | head -n 6)
steps=$(awk '{ print $2, $3 }' <<<"$patrol" | tr '\n' ';')
[ "$steps" = "bb (9,0,9);bt 3;bb (9,0,12);bt 5;bb (12,0,12);bt 7;" ] || fail "the generic NPC does not patrol its three move points: $steps"
frames=$(awk '{ print $1 }' <<<"$patrol" | tr '\n' ' ')
read -r _ _ b_written b_reached c_written c_reached <<<"$frames"
[ "$b_reached" -gt "$b_written" ] && [ "$c_reached" -gt "$c_written" ] || fail "the patrol's walks end in the frame of their writes: $frames"
grep -qx "proj emit 0x[0-9A-F]\{8\} kind=0 owner=$entity" <<<"$out" || fail "the generic NPC does not shoot: $(grep '^proj emit' <<<"$out" | head -n 5)"
finish
