#!/usr/bin/env bash
# The README's pictures are the demo's own frames: each file in docs/pictures/ is compared byte for
# byte with the frame of that number that a run as scripts/run plays it (its controller script, a
# NAND folder of its own as on a first run, every 30th frame dumped) writes: the demo play's
# (vyrn_demo_play.sh). When the demo's pictures change, `UPDATE=1` in the environment writes the new
# frames over them.
# Usage: vyrn_readme_pictures_test.sh SOURCE_DIR RUN_DIR (the demo play's)
set -u
source_dir=$1
run=$2
source "$(dirname "$0")/common.sh"

# The pictures the README shows: name and frame.
pictures=("menu 270" "level 690")
last=0
for entry in "${pictures[@]}"; do
    frame=${entry#* }
    [ "$frame" -gt "$last" ] && last=$frame
done

[ -f "$run/out" ] || { fail "the demo play in $run was not made"; finish; }
grep -q "^frame $last " "$run/out" || fail "the demo play does not reach frame $last"
for entry in "${pictures[@]}"; do
    name=${entry% *}
    dumped=$(printf '%s/frames/frame-%06d.png' "$run" "${entry#* }")
    shown="$source_dir/docs/pictures/$name.png"
    [ -f "$dumped" ] || { fail "frame ${entry#* } was not dumped"; continue; }
    if [ "${UPDATE:-0}" = 1 ]; then
        cp "$dumped" "$shown"
    else
        cmp -s "$dumped" "$shown" || fail "docs/pictures/$name.png is not frame ${entry#* } of the demo (UPDATE=1 writes it anew)"
    fi
done
finish
