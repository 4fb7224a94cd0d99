#!/usr/bin/env bash
# Plays the first 636 frames of the demo disc as scripts/run does (the front-end menu, the level, a
# reset of its scene and the movie among them), with the graphics pipe drawing on 2, 3 and 8 workers
# (VYRN_GX_THREADS), and on 8 with the pipe's plain builds where the processor runs AVX2
# (VYRN_GX_AVX2=0), and finds every 30th frame dumped and the traces byte-identical to those of the
# demo play on one worker (vyrn_demo_play.sh); a count of workers that is not one refuses to run.
# Usage: vyrn_gx_workers_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
run=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"

# The one worker's: the demo play's frame, render and video lines to frame 636 and its every 30th frame.
played "$run" 636 "frame render video"
printf '%s\n' "$out" >"$work/trace1"
mkdir -p "$work/frames1"
for ((n = 30; n <= 636; n += 30)); do
    png=$(printf 'frame-%06d.png' $n)
    [ -f "$run/frames/$png" ] && cp "$run/frames/$png" "$work/frames1/"
done

for workers in 2 3 8 8plain; do
    mkdir -p "$work/nand$workers" "$work/frames$workers"
    avx2=1
    [ "$workers" = 8plain ] && avx2=0
    expect_status 0 env VYRN_GX_THREADS=${workers%plain} VYRN_GX_AVX2=$avx2 "$vyrn" -path="$disc" --nand="$work/nand$workers" --frames=636 \
        --input="$source_dir/demo/controllers.txt" --trace=frame,render,video --dump-frames="$work/frames$workers",30
    cp "$work/out" "$work/trace$workers"
done
[ -f "$work/frames1/frame-000630.png" ] || fail "no frame 630 was dumped: $(ls "$work/frames1" | head -n 5)"
grep -q "^frame 636 " "$work/trace1" || fail "the run did not reach frame 636: $(tail -n 1 "$work/trace1")"
grep -q "^video movie V101 start$" "$work/trace1" || fail "the movie did not play: $(grep movie "$work/trace1" | head -n 3)"
for workers in 2 3 8 8plain; do
    diff -r "$work/frames1" "$work/frames$workers" >/dev/null ||
        fail "$workers workers dumped other frames than one: $(diff -rq "$work/frames1" "$work/frames$workers" | head -n 5)"
    cmp -s "$work/trace1" "$work/trace$workers" || fail "$workers workers traced otherwise than one: $(diff "$work/trace1" "$work/trace$workers" | head -n 10)"
done

expect_status 2 env VYRN_GX_THREADS=0 "$vyrn" -path="$disc" --nand="$work/nand1" --frames=1
echo "$err" | grep -q "VYRN_GX_THREADS must be a number of workers from 1 to 32, not '0'" || fail "a count of 0 is not refused: $err"
finish
