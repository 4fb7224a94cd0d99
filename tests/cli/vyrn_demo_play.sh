#!/usr/bin/env bash
# Plays the demo disc once with the demo's controller script to frame 2781, for the checks that read
# that play (the cli.demo_play fixture): every trace they read and every 6th frame dumped (they look at
# every 30th and every 12th), into RUN_DIR (out, err, frames/, nand/). Each check takes the lines of
# its own categories up to its own last frame (common.sh's `played`): the game prints a frame's lines
# after that frame's line and none after the last frame, and a trace never changes what the game
# does, so those are the lines a run of its own would print.
# Usage: vyrn_demo_play.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
rm -rf "$run" && mkdir -p "$run/nand" "$run/frames"
traces=frame,player,scene,combat,events,hud,inventory,ctx,camera,fade,device,ai,path,input,npc,load,state,bt,movie,level,hazard,motion,rumble,ui,render,video
# One worker: cli.gx_workers compares its runs on more with this one.
VYRN_GX_THREADS=1 "$vyrn" -path="$disc" --nand="$run/nand" --frames=2781 --input="$source_dir/demo/controllers.txt" --trace=$traces \
    --dump-frames="$run/frames,6" >"$run/out" 2>"$run/err"
status=$?
[ $status -eq 0 ] || { fail "the demo play ended with $status, not 0: $(tail -n 5 "$run/err")"; rm -f "$run/out"; }
finish
