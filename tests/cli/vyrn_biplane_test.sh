#!/usr/bin/env bash
# Runs the sky level as scripts/run does, on a copy of the demo disc whose INI file boots it, with the
# controllers of demo/biplane.txt, and checks the biplane's scene: the mapping of the scene to the
# biplane, the plane made with its table of 22 actions, the scene's objects (its two flight curves
# among them) loaded and set up, the plane starting from its marker 50 units up, and the level's timer killing it
# six seconds after the start: all of the Bosk plane's 20 hit points, as a death plane's hit, and
# the plane crashes. On the way it flies at the Bosk plane's cruise, boost and brake speeds behind its
# chase camera, its guns hit the target ahead, and four seconds after the crash the level resets.
# An enemy plane joins the active list and is hit into its light, medium and heavy damage stages.
# Usage: vyrn_biplane_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
sky="$work/sky"
vyrn_biplane_disc "$disc" "$sky" || fail "the sky level's disc cannot be made"
grep -qx 'BOOT=/vyrn/levels/level_ska0/ska0' "$sky/vyrn09.ini" || fail "the sky level's disc does not boot it: $(grep '^BOOT=' "$sky/vyrn09.ini")"
mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$sky" --nand="$work/nand" --frames=800 --input="$source_dir/demo/biplane.txt" --trace=frame,load,state,scene,events,player,combat,camera,biplane,npc
! grep -E "flight curve|player asset|has no character asset|ScenePlayerMapping|not loaded" <<<"$err" || fail "the sky level reports faults: $err"

# The mapping, the plane and its table: every one of its 22 ids holds an action.
grep -qx 'player mapping SKA0 PLYB' <<<"$out" || fail "the sky level is not mapped to the biplane: $(grep '^player mapping' <<<"$out")"
made=$(grep -E '^player [0-9] (create|table) ' <<<"$out")
grep -qx 'player 0 create PLYB zBiplanePlayer' <<<"$made" || fail "the biplane is not made: $made"
grep -q '^player 0 table slots=22 filled=22 ' <<<"$made" || fail "the biplane's table is not full: $made"
[ "$(wc -l <<<"$made")" = 2 ] || fail "another player is made: $made"

# The scene loads, its objects made: the two death spirals (flight curves), their references, the
# plane's model references, the target; it is set up and begun.
for id in 0x0000000500000030 0x0000000500000031; do
    grep -qx "entity $id BiplaneCurve created" <<<"$out" || fail "the flight curve $id is not made"
done
[ "$(grep -c '^entity 0x00000006000002[67][0-9A-F] UIDModelReference created$' <<<"$out")" = 8 ] || fail "the plane's eight model references are not made"
grep -qx 'entity 0x0000000500000020 SimpleObjectOG created' <<<"$out" || fail "the target is not made"
grep -qx 'scene SKA0 setup' <<<"$out" || fail "the sky level is not set up: $(grep '^scene' <<<"$out")"
states=$(sed -n '/^state app eSceneInit$/,/^state app eSceneGameplay$/p' <<<"$out" | grep '^state app ')
[ "$(tail -n 1 <<<"$states")" = 'state app eSceneGameplay' ] || fail "the sky level does not reach its gameplay: $states"

# The plane starts from its marker (50 up at the origin): its flight begins 4.5 above it and 17.5
# behind, shaking by at most 0.05 and a frame's flight (35/60) on.
first=$(grep -m 1 '^player 0 pos=' <<<"$out")
awk -F'[(,)]' '{ exit !($2 > -0.06 && $2 < 0.06 && $3 > 54.44 && $3 < 54.56 && $4 >= -17.5 && $4 < -16.8) }' <<<"$first" ||
    fail "the plane does not start from its marker: $first"

# The timer, run as the scene begins, counts from the first frame of play: its "Kill" comes six
# seconds (360 frames) after that, a few frames more after the scene's start. It takes all of the
# plane's hit points (the Bosk plane's 20) as a death plane's hit (source 8), and the plane dies.
kill=$(awk '/^frame /{f=$2} / 0x0000000500000002 SceneBegin$/{b=f} / 0x0000000500000010 Kill /{print f - b}' <<<"$out")
[ "${kill:-0}" -ge 360 ] && [ "${kill:-0}" -le 366 ] || fail "the plane is not killed six seconds after the start: $kill frames"
grep -qx 'event 0x0000000500000010 0x0000000500000010 PlayerDeath' <<<"$out" || fail "the plane does not die"
hits=$(grep '^combat 0 ' <<<"$out")
[ "$hits" = 'combat 0 hit damage=20 source=8 hp=0' ] || fail "the kill does not take the plane's 20 hit points: $hits"
# Out of hit points, the Bosk plane leaves flight for its own crash state.
grep -qx 'player 0 action 0x14->0x15 "Crash03"' <<<"$out" || fail "the plane does not crash: $(grep '^player 0 action' <<<"$out")"

# Its flight: the Bosk plane's cruise (35), boost (55, Z held) and brake (25, C held) speeds, in that
# order, behind the chase camera with its field of view of 105 degrees on one screen.
speeds=$(grep -oE '^biplane 0 model=Bosk speed=(35|55|25) ' <<<"$out" | awk '{print $4}' | uniq | tr '\n' ' ')
[[ "$speeds" == 'speed=35 speed=55 '*'speed=25 '* ]] || fail "the plane does not fly at 35, then 55, then 25: $speeds"
grep -q '^camera vp=0 primary=glide .* fov=1\.8326$' <<<"$out" || fail "the chase camera does not show the plane: $(grep -m 3 '^camera vp=0 primary' <<<"$out")"
# B held: the guns hit the target ahead.
grep -q '^event 0x0000000500000010 0x0000000500000020 Hit_Biplane ' <<<"$out" || fail "the guns do not hit the target"
# The enemy plane joins the list of active planes, and the timers' three hits of 25 of its 100 hit
# points take it through its damage stages in order (the level's reset starts it over).
planes=$(grep -E '^npc 0x0000000500000040 (biplane|stage) ' <<<"$out" | head -n 4 | tr '\n' '|')
[ "$planes" = 'npc 0x0000000500000040 biplane index=0 active=1|npc 0x0000000500000040 stage light|npc 0x0000000500000040 stage medium|npc 0x0000000500000040 stage heavy|' ] ||
    fail "the enemy plane does not join the list and take its stages: $planes"
# Four seconds after the crash the story level resets.
grep -qx 'scene SKA0 reset 1' <<<"$(sed -n '/Crash03/,$p' <<<"$out")" || fail "the level does not reset after the crash: $(grep '^scene' <<<"$out")"
finish
