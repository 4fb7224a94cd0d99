#!/usr/bin/env bash
# Runs the demo disc as scripts/run does with the physics and room traces, and checks the physics
# world's life: made at start and made anew when the front-end menu's scene is left (as every
# scene's exit does), idle while the scenes load, stepping from the frame after the
# room first turns on, with the floor's fixed body in it, one step per frame from then on (the demo
# never freezes a frame), the falling prop passing through the trigger box and the pooled prop's
# landing.
# Usage: vyrn_physics_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR (the menu play's,
# vyrn_menu_play.sh)
set -u
vyrn=$1
tool=$2
source_dir=$3
menu_run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/nand"
frames=636
# The menu play serves the bodies' checks and the trigger's events (further down), each reading the
# lines of its own traces.
played "$menu_run" $frames "physics ent frame proj fx event"
run=$out
out=$(grep -E '^(physics|ent|frame|proj|fx) ' <<<"$run")
# The spawner's projectiles and the shrapnel's fragments are bodies too, awake while they fly: each
# step's counts leave out those made (or gone live) and not yet freed.
out=$(awk '/^proj emit /{ live++; next } /^proj free /{ live--; next }
           /^fx frag [0-9]+ live$/{ flying[$3] = 1; live++; next } /^fx frag [0-9]+ free$/{ if (flying[$3]) { flying[$3] = 0; live-- } next } /^fx /{ next }
           /^physics step / && live > 0 { $6 -= live; $8 = ($8 > live) ? $8 - live : 0 } { print }' <<<"$out")

[ "$(grep -c '^physics world ' <<<"$out")" = 2 ] || fail "the world is not made at start and after the menu only: $(grep '^physics world' <<<"$out")"
[ "$(head -n 1 <<<"$out")" = "physics world gravity 0 -9.8 0 box 1600" ] || fail "the world is not made first: $(head -n 1 <<<"$out")"

# The room turns on before stepping starts, and stepping starts once.
room_on=$(grep -n -m 1 '^ent 0x0000000200000008 room count [0-9]* on$' <<<"$out" | cut -d: -f1)
stepping=$(grep -n '^physics stepping on$' <<<"$out" | cut -d: -f1)
[ -n "$room_on" ] || fail "the demo room never turns on"
[ "$(wc -l <<<"$stepping")" = 1 ] && [ -n "$stepping" ] || fail "stepping does not start exactly once: $stepping"
[ -n "$room_on" ] && [ -n "$stepping" ] && [ "$room_on" -lt "$stepping" ] || fail "stepping starts before the room turns on"
[ -z "$(sed -n "1,${stepping:-1}p" <<<"$out" | grep '^physics step ')" ] || fail "the world steps before the first visibility check"

# From then on, one step per frame, numbered as the frame, with the frame's time and the bodies of
# the room's floor, the walkway, the prop, the lantern, the step-up zone's obstacles, the crank's platform and handle, the branch switch's plank, the sparring NPC's crate, the dog's crate, the geyser's crate, the destructible crate, the two moving platforms, the breakaway platform, the collectible launcher and the group's pooled prop (out of the world for the two
# frames after each scene reset, until the group rebuilds it).
steps=$(grep '^physics step ' <<<"$out")
first=$(head -n 1 <<<"$steps" | cut -d' ' -f3)
[ "$(wc -l <<<"$steps")" = $((frames - first + 1)) ] || fail "not one step per frame from frame $first: $(wc -l <<<"$steps") steps"
bad=$(grep -Ev '^physics step [0-9]* dt=0.0166666675 bodies (16|17) awake [0-2]$' <<<"$steps" | head -n 3)
[ -z "$bad" ] || fail "a step is not of the frame's time with the floor's, the walkway's and the props' bodies: $bad"
[ "$(grep -c ' bodies 17 ' <<<"$steps")" -gt $(((frames - first) / 2)) ] || fail "the pooled prop's body is mostly out of the world"
step_frames=$(cut -d' ' -f3 <<<"$steps")
frames_since=$(grep '^frame ' <<<"$out" | awk -v first="$first" '$2 >= first { print $2 }')
[ "$step_frames" = "$frames_since" ] || fail "the steps are not the frames from $first on, one each"
# The prop gets its falling body before stepping starts and lands on the floor after it with its
# hit sound; a second run gives the same physics lines.
body=$(grep -n '^physics body 0x0000000200000007 layer 4 motion 1 quality 4 mass 1$' <<<"$out" | cut -d: -f1)
[ -n "$body" ] && [ -n "$stepping" ] && [ "$body" -lt "$stepping" ] || fail "the prop has no dynamic body before stepping starts"
hit=$(grep -n -m 1 '^physics sound 0x0000000200000007 hit volume ' <<<"$out" | cut -d: -f1)
[ -n "$hit" ] || fail "the prop never sounds a hit"
[ -n "$hit" ] && [ -n "$stepping" ] && [ "$hit" -gt "$stepping" ] || fail "the prop sounds before the world steps"
# The group's pooled prop falls onto the walkway and sounds its landing as the group's object record.
pooled=$(grep -n -m 1 '^physics sound 0x0000000200000011 hit volume ' <<<"$out" | cut -d: -f1)
[ -n "$pooled" ] && [ -n "$stepping" ] && [ "$pooled" -gt "$stepping" ] || fail "the pooled prop never sounds its landing after the world steps"
# On its way down the prop passes through the trigger box between its start and the floor: the
# box counts it in and out again before it lands, sends "Enter Any" and "Exit Any", and its link
# counts the counter one up.
enter=$(grep -n -m 1 '^physics trigger 0x000000020000000C enter 0x0000000200000007 count 1 weight 0$' <<<"$out" | cut -d: -f1)
exit_=$(grep -n -m 1 '^physics trigger 0x000000020000000C exit 0x0000000200000007 count 0 weight 0$' <<<"$out" | cut -d: -f1)
[ -n "$enter" ] || fail "the prop never enters the trigger box"
[ -n "$exit_" ] || fail "the prop never leaves the trigger box"
[ -n "$enter" ] && [ -n "$stepping" ] && [ "$enter" -gt "$stepping" ] || fail "the prop enters the box before the world steps"
[ -n "$enter" ] && [ -n "$exit_" ] && [ -n "$hit" ] && [ "$enter" -lt "$exit_" ] && [ "$exit_" -lt "$hit" ] ||
    fail "the prop does not pass through the box before it lands (enter $enter, exit $exit_, hit $hit)"
first_out=$(grep '^physics' <<<"$out")
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=$frames --input="$menu_start" --trace=physics,ent,frame,proj,fx
# The spawner's projectiles and the shrapnel's fragments are bodies too, awake while they fly: each
# step's counts leave out those made (or gone live) and not yet freed.
out=$(awk '/^proj emit /{ live++; next } /^proj free /{ live--; next }
           /^fx frag [0-9]+ live$/{ flying[$3] = 1; live++; next } /^fx frag [0-9]+ free$/{ if (flying[$3]) { flying[$3] = 0; live-- } next } /^fx /{ next }
           /^physics step / && live > 0 { $6 -= live; $8 = ($8 > live) ? $8 - live : 0 } { print }' <<<"$out")
[ "$(grep '^physics' <<<"$out")" = "$first_out" ] || fail "a second run gives other physics lines"

out=$(grep -E '^(physics|event) ' <<<"$run")
enter_any=$(grep -n -m 1 '^event 0x0000000000000000 0x000000020000000C EnterAny$' <<<"$out" | cut -d: -f1)
counted=$(grep -n -m 1 '^event 0x000000020000000C 0x0000000200000003 Increment param 0x00010000 link 0$' <<<"$out" | cut -d: -f1)
enter=$(grep -n -m 1 '^physics trigger 0x000000020000000C enter 0x0000000200000007 ' <<<"$out" | cut -d: -f1)
exit_any=$(grep -n -m 1 '^event 0x0000000000000000 0x000000020000000C ExitAny$' <<<"$out" | cut -d: -f1)
exit_=$(grep -n -m 1 '^physics trigger 0x000000020000000C exit 0x0000000200000007 ' <<<"$out" | cut -d: -f1)
[ -n "$enter_any" ] && [ -n "$exit_any" ] || fail "the trigger box sends no Enter Any or no Exit Any"
[ -n "$counted" ] && [ -n "$enter_any" ] && [ "$counted" -gt "$enter_any" ] || fail "the box's entry does not count the counter up"
[ -n "$enter_any" ] && [ -n "$enter" ] && [ -n "$exit_any" ] && [ -n "$exit_" ] && [ "$enter_any" -lt "$enter" ] && [ "$enter" -lt "$exit_any" ] &&
    [ "$exit_any" -lt "$exit_" ] || fail "Enter Any and Exit Any do not go with the box's entry and exit"
finish
