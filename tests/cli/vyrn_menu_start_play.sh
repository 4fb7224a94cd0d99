#!/usr/bin/env bash
# Plays the demo disc once with the least controller script ($menu_start: remote 0 starts the level
# from the front-end menu, nobody else plays) to frame 636, for the checks that read that play in both
# builds (the cli.menu_start_play fixture: the video's movie, the players): the frame, video, player,
# event, combat and rumble traces and every frame from 480 on dumped, into RUN_DIR (out, err,
# frames/, nand/). Each check takes the lines of its own categories up to its own last frame
# (common.sh's `played`), as with vyrn_demo_play.sh.
# Usage: vyrn_menu_start_play.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
rm -rf "$run" && mkdir -p "$run/nand" "$run/frames"
"$vyrn" -path="$disc" --nand="$run/nand" --frames=636 --input="$menu_start" --trace=frame,video,player,events,combat,rumble \
    --dump-frames="$run/frames" --dump-from=480 >"$run/out" 2>"$run/err"
status=$?
[ $status -eq 0 ] || { fail "the menu start's play ended with $status, not 0: $(tail -n 5 "$run/err")"; rm -f "$run/out"; }
finish
