#!/usr/bin/env bash
# Runs the demo disc twice on the virtual clock, each time with a fresh NAND folder, and finds the two
# traces of frames, loads and states byte-identical: nothing that happens in a frame depends on how
# fast the host is or how busy it is.
# Usage: vyrn_determinism_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"
source "$source_dir/scripts/lib/setup.sh"

disc="$work/disc"
(cd "$source_dir" && vyrn_demo_disc "$tool" "$disc") >"$work/tool.log" 2>&1 || fail "the demo disc cannot be built: $(cat "$work/tool.log")"

for run in 1 2; do
    mkdir -p "$work/nand$run"
    expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand$run" --frames=600 --trace=frame,load,state
    cp "$work/out" "$work/trace$run"
done

grep -q "^frame 600 " "$work/trace1" || fail "the run did not reach frame 600: $(tail -n 1 "$work/trace1")"
grep -q "^domain " "$work/trace1" || fail "the run loaded no domain: $(head -n 5 "$work/trace1")"
# The demo's render resources all become entities: no render type is left without one.
for type in RawBlob Texture GenericShader Effect Material LightKit LightKitScene; do
    grep -q "^entity 0x[0-9A-F]* $type created$" "$work/trace1" || fail "no $type entity was created"
done
! grep -E "^entity 0x[0-9A-F]* (RawBlob|Texture|GenericShader|Effect|Material|LightKit|LightKitScene) not created$" "$work/trace1" ||
    fail "a render resource of the demo was not created"
cmp -s "$work/trace1" "$work/trace2" || fail "the two runs differ: $(diff "$work/trace1" "$work/trace2" | head -n 10)"
finish
