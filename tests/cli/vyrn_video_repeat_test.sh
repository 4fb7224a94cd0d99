#!/usr/bin/env bash
# The demo disc's frames do not change with the video trace on, and two runs with the HOME button menu
# opened over the picture dump byte-identical frames.
# Usage: vyrn_video_repeat_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR (the menu play's,
# vyrn_menu_play.sh, which traces the video)
set -u
vyrn=$1
tool=$2
source_dir=$3
menu_run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"

played "$menu_run" 516 "frame video"
with_video="$out"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand2" --frames=516 --input="$menu_start" --trace=frame
grep -q '^video movie V101 start$' <<<"$with_video" || fail "the movie does not play: $(grep '^video movie' <<<"$with_video")"
[ "$(grep '^frame ' <<<"$with_video")" = "$out" ] || fail "the video trace changes the frames"

for run in 1 2; do
    home_menu_run "$work/home$run"
done
for n in 530 531 532 533; do
    cmp "$work/home1/frame-000$n.png" "$work/home2/frame-000$n.png" || fail "frame $n differs between two runs"
done
finish
