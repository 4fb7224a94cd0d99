#!/usr/bin/env bash
# The front-end menu on the demo disc waits for the start press: with no press, its movie stops on
# its panel and the level never starts; remote 0's A, whenever it comes once the panel is up, plays
# the menu's "menu_select" sound, chooses the first save slot and starts the first level in the frame
# of the press.
# Usage: vyrn_menu_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"
build_demo_disc "$source_dir" "$tool"

# The panel is up from about frame 260; ten seconds later nothing has started without a press, and a
# press at frame 860, long after the panel stopped, starts the level in that frame.
printf '0 0 connect\n860 0 buttons a\n861 0 buttons -\n' >"$work/late.txt"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=861 --input="$work/late.txt" --trace=frame,state,movie,sound
grep -q '^movie play 0x00000010 mnus_menu.gfx ' <<<"$out" || fail "the menu's movie does not play: $(grep '^movie' <<<"$out" | head -n 3)"
idle=$(sed '/^frame 860 /q' <<<"$out")
grep -Eq '^state mode eGameMode_Game$|GAME\?Start' <<<"$idle" && fail "the menu starts the level without a press: $(grep -E '^frame |eGameMode_Game|GAME' <<<"$idle" | grep -B1 -E 'eGameMode_Game|GAME' | head -n 4)"
started=$(awk '/^frame /{ f = $2 } /^movie fscommand 0x00000010 (SNDS\?PlaySoundFX menu_select|SAVE\?SetAutoSaveSlot 1|GAME\?Start) *$/ || /^state mode eGameMode_Game$/ { print f, $0 }' <<<"$out")
expected='860 movie fscommand 0x00000010 SNDS?PlaySoundFX menu_select
860 movie fscommand 0x00000010 SAVE?SetAutoSaveSlot 1
860 movie fscommand 0x00000010 GAME?Start 
860 state mode eGameMode_Game'
[ "$started" = "$expected" ] || fail "the press at frame 860 does not start the level in its frame: $started"
finish
