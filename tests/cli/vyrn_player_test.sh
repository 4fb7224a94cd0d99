#!/usr/bin/env bash
# Reads the players' traces of the demo disc played as scripts/run does (the demo play of
# vyrn_demo_play.sh) to frame 636: the INI file's mappings of the demo scene and of the front-end
# menu, whose party the level keeps, the character scenes' old man, boy
# and dog made for the menu and again for the level, with their tables, and their first actions (each action manager
# reset again by the set-up's restart of the players), the old man's and the boy's tuning and idle states and a
# place line after every update from their player starts on the walkway, where the restart put them (the
# dog stays parked until he is summoned); and the level's two hits on the first player, half a second apart, so
# that the second falls within the first one's invulnerability (0.7 s).
# Usage: vyrn_player_test.sh RUN_DIR
set -u
source "$(dirname "$0")/common.sh"

# One run serves the checks below: each reads the lines of its own trace categories.
played "$1" 636 "player frame event combat rumble"
! grep -E "zPlayer|player asset|has no character asset|ScenePlayerMapping" <<<"$err" || fail "the players report faults: $err"
run=$out
out=$(grep '^player ' <<<"$run")
expected='player mapping JU01 PLYQ PLYJ PLYK
player mapping MNUS PLYQ PLYJ PLYK
player mapping SKA0 PLYB
player mapping JU02 PLYQ PLYJ
player 0 create PLYQ zOsricPlayer
player 0 table slots=56 filled=56 waiting=0
player 1 create PLYJ zJoryPlayer
player 1 table slots=69 filled=69 waiting=0
player 2 create PLYK zBoskPlayer
player 2 table slots=44 filled=44 waiting=0
player 0 create PLYQ zOsricPlayer
player 0 table slots=56 filled=56 waiting=0
player 1 create PLYJ zJoryPlayer
player 1 table slots=69 filled=69 waiting=0
player 2 create PLYK zBoskPlayer
player 2 table slots=44 filled=44 waiting=0
player 0 action none->0x00 "Idle01"
player 1 action none->0x00 "Idle01"
player 2 action none->0x00 "Idle01"
player 0 action none->0x00 "Idle01"
player 1 action none->0x00 "Idle01"
player 2 action none->0x00 "Idle01"
player 0 action none->0x00 "Idle01"
player 1 action none->0x00 "Idle01"
player 2 action none->0x00 "Idle01"
player 0 state "Idle01"
player 0 pos=(-2.0000,0.0100,-1.0000) vel=(0.0000,0.0000,0.0000) tier=0
player 1 state "Idle01"
player 1 pos=(2.0000,0.0100,-1.0000) vel=(0.0000,0.0000,0.0000) tier=0'
start=$(grep -v '^player [01] tuning ' <<<"$out" | head -n 29)
[ "$start" = "$expected" ] || fail "the players' start is not the expected one: $start"
# Each player prints his fifteen tuning keys once, at his init, in their reading order.
keys='NormalTurnFactor StoppedTurnSpeedUp AttackTurnFactor AirTurnFactor MoveSpeedNormal MoveSpeedJump AnimWalk AnimRun MoveAcceleration MoveDeceleration SkidStopDeceleration SkidStopDecelTime SkidStopLerpTime MinimumRunTime UseMinimumWalkSpeed'
for p in 0 1; do
    tuning=$(grep "^player $p tuning " <<<"$out")
    [ "$(wc -l <<<"$tuning")" = 1 ] || fail "player $p does not print one tuning line: $tuning"
    [ "$(sed 's/^player [01] tuning //; s/=[^ ]*//g' <<<"$tuning")" = "$keys" ] || fail "player $p's tuning keys are not the fifteen: $tuning"
done
# The boy's model holds no parameter block: his walk and run speeds are his own default.
grep -q '^player 1 tuning .* MoveSpeedNormal=0.3,2,6,0,0.8,1 ' <<<"$out" || fail "the boy does not take his default tuning: $(grep '^player 1 tuning ' <<<"$out")"
# One place line per update from the scene's first frame on; the second player, whom nothing hits,
# stands at his start until the level's companion command sends him, the AI's, to its marker at
# (3, 0, 2.4), where his move ends within 0.1 of it and he stands again.
places=$(grep -c '^player 1 pos=' <<<"$out")
[ "$places" -gt 100 ] || fail "the player is updated in only $places frames"
boy=$(grep -o '^player 1 pos=([^,]*,[^,]*,[^)]*)' <<<"$out" | uniq)
[ "$(head -n 1 <<<"$boy")" = "player 1 pos=(2.0000,0.0100,-1.0000)" ] || fail "the boy does not stand at his start first: $(head -n 1 <<<"$boy")"
last=$(tail -n 1 <<<"$boy" | sed 's/^player 1 pos=(\([^,]*\),[^,]*,\([^)]*\))$/\1 \2/')
awk -v p="$last" 'BEGIN { split(p, q, " "); dx = q[1] - 3; dz = q[2] - 2.4; exit !(dx * dx + dz * dz <= 0.01) }' ||
    fail "the boy does not stop at the command's marker: $last"
[ "$(grep -c '^player 1 pos=.* tier=0$' <<<"$(tail -n 20 <<<"$(grep '^player 1 pos=' <<<"$out")")")" = 20 ] ||
    fail "the boy does not stand still at the command's marker: $(grep '^player 1 pos=' <<<"$out" | tail -n 1)"

# The hits: "Hit" records of damage 1 (0x3F800000) from the two timers, less than 0.7 s (42 frames) apart.
out=$(grep -E '^(frame|event) ' <<<"$run")
hits=$(awk '/^frame /{f=$2} / 0x000000020000000D Hit /{print f, $2, $6}' <<<"$out")
[ "$(cut -d' ' -f2- <<<"$hits")" = '0x000000020000000F 0x3F800000
0x0000000200000010 0x3F800000' ] || fail "the first player is not hit once by each timer: $hits"
apart=$(awk 'NR==1{a=$1} NR==2{print $1-a}' <<<"$hits")
[ "${apart:-0}" -gt 0 ] && [ "${apart:-0}" -lt 42 ] || fail "the hits are $apart frames apart"
# The first hit is taken and rumbles; the second rumbles too, then falls within the invulnerability.
out=$(grep -E '^(combat|rumble) ' <<<"$run")
expected='rumble 0 effect=0 time=0.49 intensity=0.3
combat 0 hit damage=1 source=1 hp=5
rumble 0 effect=0 time=0.49 intensity=0.3
combat 0 refused source=1'
[ "$(grep -E '^(combat|rumble [0-9]+) ' <<<"$out" | head -n 4)" = "$expected" ] || fail "the hits are not one taken and one refused: $(grep -E '^(combat|rumble [0-9]+) ' <<<"$out" | head -n 4)"
finish
