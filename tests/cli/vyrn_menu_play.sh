#!/usr/bin/env bash
# Plays the demo disc once with the least controller script to frame 1011 (common.sh's `menu_play`),
# for the checks that read that play (the cli.menu_play fixture) into RUN_DIR, with the disc folder
# it played (RUN_DIR/disc). Each check takes the
# lines of its own categories up to its own last frame (common.sh's `played`), as with
# vyrn_demo_play.sh.
# Usage: vyrn_menu_play.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
rm -rf "$run" && mkdir -p "$run" && mv "$disc" "$run/disc" && disc="$run/disc"
menu_play "$run"
[ $status -eq 0 ] || { fail "the menu play ended with $status, not 0: $(tail -n 5 "$run/err")"; rm -f "$run/out"; }
finish
