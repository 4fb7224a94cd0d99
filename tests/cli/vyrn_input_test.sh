#!/usr/bin/env bash
# Runs the demo disc with its controller script (demo/controllers.txt) as scripts/run does and checks
# the two-player join: the first player takes the primary remote and the companion, the boy, starts
# with the AI, both announced to the HUD, as is the dog, parked with no pad; remote 1's plus hands it
# the boy, whose slot then serves game port 1, announced as the second player joining (as character 1,
# the boy); its second plus asks to drop out, which opens the drop box for remote 1 alone (with no
# message-box movie in the demo nobody can answer it). Remote 1's special-misc in the boy's idle makes
# him drink from the party's canteens.
# Usage: vyrn_input_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR MENU_RUN_DIR (the demo
# play's, vyrn_demo_play.sh, and the menu play's, vyrn_menu_play.sh)
set -u
vyrn=$1
tool=$2
source_dir=$3
run=$4
menu_run=$5
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/nand"
# The demo play's lines of the input, the HUD and the players to frame 971.
played "$run" 971 "input hud player"

# The second announcement is the first player's own, five seconds after the scene's reset; the
# demo's reset then ends any combat choice, which hides the abilities panel; the drop request comes
# after it. The health bar's and the ability counters' announcements follow the fights and the
# items, the device icons' fades the players' walks and the awards their deeds, not the pads. The
# level's live enemy (its generic NPC) starts a combat choice, which shows the abilities at once and
# again after the reset's hide.
lines=$(grep -E '^(input|hud) ' <<<"$out" | grep -v -E '^hud ("Set (Current Health|Max Health|Special Ability)"|icon |award )')
expected='hud "Set Player" 0 0
hud "Set Player" 0 0
hud "Set Player" 1 -1
hud "Player 2 Join Drop" 0
hud "Set Player" 2 -1
hud "Show HUD Abilities Now"
input player2Port=1
input 1 join port=1
hud "Set Player" 1 1
hud "Player 2 Join Drop" 1
hud "Player 2 Join Drop" 1
hud "Hide HUD Abilities"
hud "Show HUD Abilities"
input 1 dropbox open'
[ "$lines" = "$expected" ] || fail "remote 1 does not join and then ask to drop: $lines"

# The scene's start, and its reset again, give the party five canteens; the boy's drink, entered from
# his idle, spends one.
drink=$(grep -E '^(player 1 action [^ ]*->0x44 |hud "Set Special Ability" 1 2 )' <<<"$out")
expected='hud "Set Special Ability" 1 2 0
hud "Set Special Ability" 1 2 5
hud "Set Special Ability" 1 2 5
hud "Set Special Ability" 1 2 4
player 1 action 0x00->0x44 "CanteenIn"'
[ "$drink" = "$expected" ] || fail "the boy does not drink from a canteen: $drink"

# With remote 0 alone, which starts the level from the menu, nobody joins.
played "$menu_run" 971 input
[ -z "$(grep '^input' <<<"$out")" ] || fail "a join happens without a second remote: $(grep '^input' <<<"$out" | head -n 2)"
# Plus on the primary remote pauses the game; the demo's level names no pause menu, so Plus pressed
# again a second later resumes it (the demo's script to frame 700, then the two presses).
awk '$1 < 700' "$source_dir/demo/controllers.txt" | grep -v '^#' >"$work/pause.txt"
printf '701 0 buttons plus\n702 0 buttons -\n761 0 buttons plus\n762 0 buttons -\n' >>"$work/pause.txt"
rm -rf "$work/nand" && mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=800 --input="$work/pause.txt" --trace=frame,state
pause=$(sed -n '/^state app eSceneGameplay$/,$p' <<<"$out" | awk '/^frame /{ f = $2; next } /^state (mode|game) /{ print f ": " $3 }')
first=$(head -n 1 <<<"$pause" | cut -d: -f1)
expected="$first: eGameMode_Pause
$first: ePauseState_Pause
$((first + 60)): eGameMode_Game
$((first + 60)): eGameState_Playing"
[ -n "$first" ] && [ "$pause" = "$expected" ] || fail "Plus does not pause the game and, a second later, resume it: $pause"
finish
