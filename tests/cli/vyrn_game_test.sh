#!/usr/bin/env bash
# Runs the game program on a disc folder holding the game's INI file and checks the state trace.
# Usage: vyrn_game_test.sh PATH_TO_VYRN PATH_TO_DEMO_INI
set -u
vyrn=$1
demo_ini=$2
source "$(dirname "$0")/common.sh"

# run DISC ARGS...: runs the program on a disc folder, keeps its output in $out and $err.
run() {
    local disc=$1
    shift
    expect_status 0 "$vyrn" -path="$disc" "$@"
}

# The demo's INI skips the start-up screens and boots into the front-end menu; without the menu's
# pack no movie chooses a scene, so the menu scene is entered and waits.
mkdir -p "$work/menu"
cp "$demo_ini" "$work/menu/vyrn09.ini"
run "$work/menu" --frames=20 --trace=state
grep -q "^state mode eGameMode_Title$" <<<"$out" || fail "the demo's INI does not enter the menu scene: $out"
grep -q "eSceneGameplay" <<<"$out" && fail "the game loop is reached without the menu's choice: $out"

# With the boot menu switched off as well, the machine walks its start-up states and reaches the game
# loop in the INI's start scene.
mkdir -p "$work/demo"
sed 's/^ShowMenuOnBoot=.*/ShowMenuOnBoot=0/' "$demo_ini" >"$work/demo/vyrn09.ini"
run "$work/demo" --frames=20 --trace=state
expected="state init eDoneStrap
state init eLanguageDone
state init eLoadingFont
state init eLoadingBulk
state init eLoadingMish
state init eLoadingMnui
state init eFinishingMovies
state app eGameInit
state mode eGameMode_Game
state game eGameState_FirstTime
state app eSceneInit
state scene eLoadingPlayer
state scene eLoadingScenes
state scene eInitObjects
state scene eSceneInit
state app eScenePostInit
state game eGameState_Playing
state app eScenePostLoadScreen
state app eSceneGameplay"
[ "$out" = "$expected" ] || fail "the demo's state trace is not the start-up into the game loop: $out"

# Without the fonts, the bulk data, the characters' scenes and the scene's pack the scene still loads, empty, with the
# default scene settings; the load trace names each missing domain once per load (each character's scene once for
# the party slot it plays).
run "$work/demo" --frames=20 --trace=load,scene
expected="domain /vyrn/global_scenes/font missing
domain /vyrn/global_scenes/bulk missing
domain /vyrn/global_scenes/players/plyq missing
domain /vyrn/global_scenes/players/plyj missing
domain /vyrn/global_scenes/players/plyk missing
domain /vyrn/levels/level_ju01/ju01 missing
scene JU01 init objects 0 maxbombs 20 idledelay 5 lodfade 4
scene JU01 load 1
scene JU01 setup
scene JU01 load 1"
[ "$out" = "$expected" ] || fail "the scene without its packs does not load with the defaults: $out"

# The game loop keeps running: frames go on after it is reached, and nothing leaves it, past the
# scene's idle delay (5 s, the longest time the empty scene names) and the attract time below.
run "$work/demo" --frames=330 --trace=state,frame
[ "$(tail -n 1 <<<"$out")" = "frame 330 dt=0.0166666675 idt=60" ] || fail "the game loop does not keep running: $(tail -n 1 <<<"$out")"
[ "$(grep -c '^state' <<<"$out")" -eq 19 ] || fail "states change after the game loop is reached: $(grep '^state' <<<"$out" | tail -n 3)"

# Without the INI file the game says so and runs the front-end menu, which waits for a choice.
mkdir -p "$work/empty"
run "$work/empty" --frames=20 --trace=state
grep -q "zMainReadINI: cannot open" <<<"$err" || fail "a missing INI file is not reported: $err"
grep -q "^state app eGameInit$" <<<"$out" || fail "the front end is not reached: $out"
grep -q "^state mode eGameMode_Title$" <<<"$out" || fail "the menu scene is not entered: $out"
grep -q "eSceneGameplay" <<<"$out" && fail "the game loop is reached without a choice: $out"

# An idle controller with the attract time set returns the game to the front end.
mkdir -p "$work/attract"
{ cat "$work/demo/vyrn09.ini"; echo "AttractModeDuringGameplay=1"; } >"$work/attract/vyrn09.ini"
run "$work/attract" --frames=120 --trace=state
tail -n 9 <<<"$out" | tr '\n' ' ' | grep -q "state game eGameState_Exit state app eGameShutdown state app eGameInit state scene eLoadingPlayer state scene eLoadingScenes state scene eInitObjects state scene eSceneInit state mode eGameMode_Title state game eTitleState_Start" ||
    fail "the attract time does not return to the front end: $(tail -n 10 <<<"$out")"

finish
