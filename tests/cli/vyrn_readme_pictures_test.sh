#!/usr/bin/env bash
# The README's pictures are the demo's own frames: each file in docs/pictures/ is compared byte for
# byte with the frame of that number that a run as scripts/run plays it (its controller script, a
# NAND folder of its own as on a first run, every 30th frame dumped) writes. When the demo's
# pictures change, `UPDATE=1` in the environment writes the new frames over them.
# Usage: vyrn_readme_pictures_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
source_dir=$3
source "$(dirname "$0")/common.sh"

# The pictures the README shows: name and frame.
pictures=("menu 270" "level 690")
last=0
for entry in "${pictures[@]}"; do
    frame=${entry#* }
    [ "$frame" -gt "$last" ] && last=$frame
done

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/frames"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames="$last" --input="$source_dir/demo/controllers.txt" \
    --dump-frames="$work/frames,30"
for entry in "${pictures[@]}"; do
    name=${entry% *}
    dumped=$(printf '%s/frames/frame-%06d.png' "$work" "${entry#* }")
    shown="$source_dir/docs/pictures/$name.png"
    [ -f "$dumped" ] || { fail "frame ${entry#* } was not dumped"; continue; }
    if [ "${UPDATE:-0}" = 1 ]; then
        cp "$dumped" "$shown"
    else
        cmp -s "$dumped" "$shown" || fail "docs/pictures/$name.png is not frame ${entry#* } of the demo (UPDATE=1 writes it anew)"
    fi
done
finish
