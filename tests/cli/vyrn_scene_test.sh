#!/usr/bin/env bash
# Reads the demo disc played as scripts/run does, in its traces of loads, states, the scene and events, and checks the
# life of the first level, which the front-end menu starts: the scene init's states, the start events, the timer -> counter -> conditional
# chain of its level logic, the conditional's reset of the scene through the dispatcher, and the
# level's prop and room set up, the room turned on by the scene's start.
# Usage: vyrn_scene_test.sh RUN_DIR (the menu play's, vyrn_menu_play.sh)
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The menu play's lines of the loads, the states, the scene, the events, the entities, the motion,
# the behaviour trees, the sounds, the effects and the level to frame 971.
played "$run" 971 "domain entity loadset parcel table state scene event ent motion bt sound fx level"

# The scene init walks its states between the application's scene init and its post-init.
states=$(sed -n '/^state app eSceneInit$/,/^state app eScenePostInit$/p' <<<"$out" | grep '^state ')
expected="state app eSceneInit
state scene eLoadingPlayer
state scene eLoadingScenes
state scene eInitObjects
state scene eSceneInit
state app eScenePostInit"
[ "$states" = "$expected" ] || fail "the scene init does not walk its states in order: $states"
grep -qx "scene JU01 init objects 156 maxbombs 20 idledelay 5 lodfade 4" <<<"$out" || fail "the scene's init is not traced: $(grep '^scene' <<<"$out" | head -n 3)"
grep -qx "scene JU01 setup" <<<"$out" || fail "the scene is not set up"

# The scene init builds the level's behaviour tree (the boy's set's root) before its objects set up.
before_objects=$(sed -n '/^state scene eInitObjects$/,/^scene JU01 init objects /p' <<<"$out")
grep -qx "bt tree 0x0000000200006502 built nodes=7" <<<"$before_objects" || fail "the behaviour tree is not built at the scene's init: $(grep '^bt ' <<<"$out" | head -n 3)"

# The curve and the move points are made at load; the scene's set-up connects the move points, in
# list order: three consecutive control points take Bezier indices 1, 2, 0, and the child id that
# names nothing is skipped.
grep -qx "entity 0x00000002000022A0 Curve created" <<<"$out" || fail "the curve is not created"
[ "$(grep -c '^entity 0x00000002000022A[1-5] MovePoint created$' <<<"$out")" = 5 ] || fail "the move points are not created"
network=$(grep '^motion movepoint 0x00000002000022A' <<<"$out" | head -n 5)
expected="motion movepoint 0x00000002000022A1 children 1
motion movepoint 0x00000002000022A2 children 1 ctl 1
motion movepoint 0x00000002000022A3 children 1 ctl 2
motion movepoint 0x00000002000022A4 children 1 ctl 0
motion movepoint 0x00000002000022A5 children 1"
[ "$network" = "$expected" ] || fail "the move-point network is not set up: $network"

# The prop (collision 2) and the room are made and set up with the scene; the scene's start counts
# the room up to 1, which turns it on.
prop=0x0000000200000007
room=0x0000000200000008
before_setup=$(sed -n '/^scene JU01 init objects /,/^scene JU01 setup$/p' <<<"$out")
grep -q "^ent $prop SimpleObjectOG coll 2 chkby 0x1C " <<<"$before_setup" || fail "the prop is not set up with its collision on: $(grep "^ent $prop" <<<"$out" | head -n 3)"
grep -q "^ent $room BSP coll 2 " <<<"$out" || fail "the room is not made: $(grep "^ent $room" <<<"$out" | head -n 3)"
after_setup=$(sed -n '/^scene JU01 setup$/,$p' <<<"$out")
grep -qx "ent $room room count 1 on" <<<"$after_setup" || fail "the scene's start does not turn the room on: $(grep "^ent $room room" <<<"$out" | head -n 3)"

# The dispatcher hears of the level's start first; then every object hears the scene begin.
dispatcher=0x0000000200000001
timer=0x0000000200000002
counter=0x0000000200000003
conditional=0x0000000200000004
first=$(sed -n '/^scene JU01 setup$/,$p' <<<"$out" | grep -m 1 "^event 0x0000000000000000 ")
[ "$first" = "event 0x0000000000000000 $dispatcher PreSceneBegin" ] || fail "the first start event is not the dispatchers': $first"

# The chain: the falling prop enters the trigger box before the timer's first second is up, which
# counts the counter up; the counter says so and the conditional evaluates it, starting the timer
# afresh. A second after the scene's start the boy, still the AI's companion, counts it up through
# his behaviour tree, which starts the timer afresh again. Then the timer expires and counts up along
# the same chain.
trigger=0x000000020000000C
boy=0x000000020000000E
chain=$(grep -E "^event ($trigger|$timer|$counter|$conditional|$boy) " <<<"$out" | grep -v "^event $boy $boy " | head -n 22)
expected="event $trigger $counter Increment param 0x00010000 link 0
event $trigger $counter CountChanged
event $counter $conditional Evaluate param 0x00000002 link 0
event $conditional $conditional False
event $conditional $timer Reset param 0x00000002 link 0
event $conditional $timer Run param 0x00000002 link 1
event $counter $counter CountIs param 0x00010000
event $boy $counter Increment param 0x00010000 forced
event $boy $counter CountChanged
event $counter $conditional Evaluate param 0x00000002 link 0
event $conditional $conditional False
event $conditional $timer Reset param 0x00000002 link 0
event $conditional $timer Run param 0x00000002 link 1
event $counter $counter CountIs param 0x00020000
event $timer $timer Expired
event $timer $counter Increment param 0x00010000 link 0
event $timer $counter CountChanged
event $counter $conditional Evaluate param 0x00000002 link 0
event $conditional $conditional False
event $conditional $timer Reset param 0x00000002 link 0
event $conditional $timer Run param 0x00000002 link 1
event $counter $counter CountIs param 0x00030000"
[ "$chain" = "$expected" ] || fail "the level logic's first counts are not the chains of trigger, timer, counter and conditional: $chain"

# At 8 the conditional is true (before the counter can say so) and asks the dispatcher to reset the scene.
after=$(awk -v from="event $conditional $conditional True" '$0 == from { on = 1 } on { print } on && $0 == "scene JU01 reset 1" { exit }' <<<"$out")
grep -qx "event $conditional $dispatcher ForceSceneReset param 0x00000002 link 3" <<<"$after" || fail "the conditional does not ask for the reset: $(head -n 5 <<<"$after")"
[ "$(tail -n 1 <<<"$after")" = "scene JU01 reset 1" ] || fail "the scene is not reset: $(grep '^scene' <<<"$out")"

# The pack's two-chunk cinematic and its fly-through are made with its other blobs.
for made in "0x00000002000000C0 CinematicBlob" "0x00000002000000C1 CameraFlyBlob"; do
    grep -qx "entity $made created" <<<"$out" || fail "the $made entity is not created: $(grep '^entity' <<<"$out" | head -n 5)"
done

# The level's sound: the masks' 8 quads make a geometry sized for 9 polygons, and the scene's begin
# starts the music with its base layer high and the other nine low.
grep -qx "sound geometry polys=9 verts=36" <<<"$out" || fail "the sound masks make no geometry: $(grep '^sound geometry' <<<"$out")"
[ "$(grep -c '^sound polygon ' <<<"$out")" = 8 ] || fail "the geometry does not hold the masks' 8 quads"
grep -qx "sound play MUSCs ju01_theme" <<<"$out" || fail "the level's music does not start"
music=$(grep -A10 -x "sound play MUSCs ju01_theme" <<<"$out" | grep '^sound param ' | head -n 10)
expected="sound param MUSCs ju01_theme 0 1
sound param MUSCs ju01_theme 1 0
sound param MUSCs ju01_theme 2 0
sound param MUSCs ju01_theme 3 0
sound param MUSCs ju01_theme 4 0
sound param MUSCs ju01_theme 5 0
sound param MUSCs ju01_theme 6 0
sound param MUSCs ju01_theme 7 0
sound param MUSCs ju01_theme 8 0
sound param MUSCs ju01_theme 9 0"
[ "$music" = "$expected" ] || fail "the music's ten parameters do not start at their tracks' values: $music"

# The particle batch's pass runs every frame of the level. The placed spawn point starts at set-up;
# its sound-only widget starts and stops in every cycle.
fx=$(grep -E '^fx (spawn|widget) 0x0000000200000DC0 ' <<<"$out")
grep -qx "fx spawn 0x0000000200000DC0 start" <<<"$fx" || fail "the placed spawn point does not start: $(head -n 3 <<<"$fx")"
[ "$(grep -A1 -x 'fx widget 0x0000000200000DC0 0 start' <<<"$fx" | sed -n 2p)" = "fx widget 0x0000000200000DC0 0 stop" ] ||
    fail "the spawn point's widget does not start and then stop: $(head -n 4 <<<"$fx")"
batch=$(sed -n '/^scene JU01 setup$/,$p' <<<"$out" | grep '^fx batch ')
[ "$(grep -c . <<<"$batch")" -gt 100 ] || fail "the particle batch does not trace its pass every frame: $(head -n 3 <<<"$batch")"
# The spark cloud over the free-motion platform: its instance (table index 1) fills up to about 30
# live sparks, which the batch keeps in its blocks and draws.
grep -qx "fx widget 0x0000000200000E80 0 start" <<<"$out" || fail "the spark cloud's particle widget does not start"
grep -qx "fx particles 1 alive=1" <<<"$out" && grep -qE '^fx particles 1 alive=(2[5-9]|3[0-9])$' <<<"$out" ||
    fail "the spark cloud does not emit: $(grep '^fx particles' <<<"$out" | head -n 3)"
grep -qE '^fx batch blocks=[12] quads=(2[5-9]|3[0-9])$' <<<"$batch" || fail "the sparks are not drawn: $(grep -v 'quads=0' <<<"$batch" | head -n 3)"
# The breakaway platform, "Mount"ed by its script, warns, breaks, stays gone and pops back in each
# cycle of the level: one change of state per line, in that order, before the level's first reset.
breakaway=$(sed -n '/^scene JU01 setup$/,/^scene JU01 reset 1$/p' <<<"$out" | grep '^level breakaway 0x0000000200000E70 state=' | cut -d= -f2 | tr '\n' ' ')
[ "$breakaway" = "1 2 3 4 0 " ] || fail "the breakaway platform does not go through its states once: $breakaway"
# The function generator, started when the scene begins, shuttles the free-motion platform: before
# the level's first reset it sends "True", "False", "True", "False", each moving the platform a
# quarter along world x, out and back.
edges=$(sed -n '/^scene JU01 setup$/,/^scene JU01 reset 1$/p' <<<"$out" |
    grep -E '^event 0x0000000200000FA0 0x0000000200000(FA0 (True|False) forced|DA0 TranslWorldX param 0x(3E|BE)800000 link [01])$' | awk '{print $4}' | tr '\n' ' ')
[ "$edges" = "True TranslWorldX False TranslWorldX True TranslWorldX False TranslWorldX " ] ||
    fail "the function generator does not shuttle the platform: $edges"
# The platform crosses the security laser between the electric points once in each of the level's
# cycles, and each crossing fires the laser's "Activate": once before the level's first reset and once
# after it.
laser() { grep -c '^event 0x0000000000000000 0x0000000200000F52 Activate$' <<<"$1"; }
first_cycle=$(sed -n '/^scene JU01 setup$/,/^scene JU01 reset 1$/p' <<<"$out")
second_cycle=$(sed -n '/^scene JU01 reset 1$/,$p' <<<"$out")
[ "$(laser "$first_cycle") $(laser "$second_cycle")" = "1 1" ] ||
    fail "the platform does not set the laser off once in each cycle: $(laser "$first_cycle") $(laser "$second_cycle")"
# A second into the level its script switches on the shrapnel spawn point, which throws three
# fragments: before the level's first reset each goes live, fades and goes back to the pool.
frags=$(sed -n '/^scene JU01 setup$/,/^scene JU01 reset 1$/p' <<<"$out" | grep -E '^fx frag [0-9]+ ')
for what in live fade free; do
    [ "$(grep -c " $what\$" <<<"$frags")" -eq 3 ] || fail "three fragments do not each go $what once: $(head -n 9 <<<"$frags")"
done
[ "$(tail -n 1 <<<"$frags" | cut -d' ' -f4)" = free ] || fail "a fragment outlives its fade: $(tail -n 3 <<<"$frags")"
# Its "True" also brings full rain in (256 streaks on the one viewport) and blends the fog to the pale
# fog; its "False" lets the rain fade away and blends the fog to the dark one.
rain=$(sed -n '/^scene JU01 setup$/,/^scene JU01 reset 1$/p' <<<"$out" | grep '^fx rain viewport=0 ')
grep -qx "fx rain viewport=0 streaks=256" <<<"$rain" && sed -n '/streaks=256$/,$p' <<<"$rain" | grep -qx "fx rain viewport=0 streaks=0" ||
    fail "the function generator does not switch the rain on and off: $(head -n 3 <<<"$rain")"
grep -qx "fx fog 160 176 192 8 48 1" <<<"$out" && grep -qx "fx fog 48 56 64 4 24 1" <<<"$out" ||
    fail "the function generator does not blend the fog: $(grep '^fx fog' <<<"$out" | head -n 3)"
finish
