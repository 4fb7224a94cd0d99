#!/usr/bin/env bash
# Reads the demo disc played as scripts/run does, in its animation trace, and checks the dancer of the first
# level: it starts standing (stop00) and its half-second sway wraps; its cue asks for the wave
# (stop01), which returns to standing when it ends; the conditional's reset asks for the wave's loop
# (loop01). Also checks that the dancer's skeleton and animation blobs in the pack description are
# what vyrn-tool writes from their descriptions in demo/dancer/.
# Usage: vyrn_anim_test.sh PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR (the menu play's, vyrn_menu_play.sh)
set -u
tool=$1
source_dir=$2
run=$3
source "$(dirname "$0")/common.sh"
pack="$source_dir/demo/ju01.pack.txt"

# The hex of a blob's `bytes` lines in the pack description.
pack_bytes() {
    awk -v blob="blob $1 " 'index($0, blob) == 1 { on = 1; next } on && /^blob / { exit } on && $1 == "bytes" { printf "%s", $2 }' "$pack"
}
for clip in "0x0000000200000220 stand" "0x0000000200000221 wave"; do
    set -- $clip
    "$tool" anim build "$source_dir/demo/dancer/$2.anim.txt" "$work/$2.anim" >"$work/tool.log" 2>&1 || fail "the $2 animation does not build: $(cat "$work/tool.log")"
    built=$(od -An -tx1 -v "$work/$2.anim" | tr -d ' \n')
    [ -n "$built" ] && [ "$(pack_bytes "$1")" = "$built" ] || fail "blob $1 of the pack is not demo/dancer/$2.anim.txt as vyrn-tool writes it"
done
"$tool" skeleton build "$source_dir/demo/dancer/skeleton.txt" "$work/skeleton.txt" >"$work/tool.log" 2>&1 || fail "the skeleton does not build: $(cat "$work/tool.log")"
skeleton=$(awk '/^blob 0x0000000200000210 /{ on = 1 } on && /^$/ { exit } on' "$pack")
[ "$skeleton" = "$(cat "$work/skeleton.txt")" ] || fail "the pack's skeleton is not demo/dancer/skeleton.txt as vyrn-tool writes it"

# The menu play's lines of the frames, the loads, the animations and the events to frame 1011.
played "$run" 1011 "frame domain entity loadset parcel table anim event"

dancer=0x000000020000000A
for made in "0x0000000200000210 SkeletonBlob" "0x0000000200000201 SkinGeometry" "0x0000000200000200 Model" \
    "0x0000000200000220 ComboAnimBlob" "0x0000000200000221 ComboAnimBlob" "0x0000000200000230 AnimList" "$dancer SimpleObjectOG"; do
    grep -qx "entity $made created" <<<"$out" || fail "the $made entity is not created: $(grep "^entity $made" <<<"$out")"
done
anim=$(grep -E "^anim $dancer |^event 0x[0-9A-F]* $dancer AnimPlay" <<<"$out" | grep -v "^anim $dancer effect ")

# Standing's sound (start time 0) starts on a later frame than the one that enters standing, once
# the state's time has moved past 0.
entry_to_sound=$(awk -v state="anim $dancer layer 0 state stop00" '$0 == state { on = 1 } on { print } on && / effect sound / { exit }' <<<"$out")
grep -qE "^anim $dancer effect sound 0x[0-9A-F]+ start$" <<<"$entry_to_sound" || fail "standing's sound does not start: $(grep " effect " <<<"$out" | head -n 2)"
grep -q "^frame " <<<"$entry_to_sound" || fail "standing's sound starts on the frame that enters standing"
[ "$(head -n 1 <<<"$anim")" = "anim $dancer layer 0 state stop00" ] || fail "the dancer does not start standing: $(head -n 3 <<<"$anim")"

# Standing wraps every half second until the cue asks for the wave, which returns to standing.
first_cycle=$(awk -v cue="event 0x000000020000000B $dancer AnimPlay param 0x00000002 link 0" '{ print } $0 == cue { exit }' <<<"$anim" | grep -v '^anim .* state stop00$')
expected="anim $dancer layer 0 loop 1
anim $dancer layer 0 loop 2
event 0x000000020000000B $dancer AnimPlay param 0x00000002 link 0"
[ "$first_cycle" = "$expected" ] || fail "standing does not wrap twice before the cue: $first_cycle"
after_cue=$(grep -A 2 -m 1 "^event 0x000000020000000B $dancer AnimPlay " <<<"$anim" | tail -n 2)
expected="anim $dancer layer 0 state stop01
anim $dancer layer 0 state stop00"
[ "$after_cue" = "$expected" ] || fail "the wave does not play and return to standing: $after_cue"

# The conditional's reset asks for the wave's loop, which wraps until the cue asks for the wave.
loop=$(grep -A 2 -m 1 "^event 0x0000000200000004 $dancer AnimPlayLoop param 0x00000002 link 4" <<<"$anim" | tail -n 2)
expected="anim $dancer layer 0 state loop01
anim $dancer layer 0 loop 1"
[ "$loop" = "$expected" ] || fail "the wave's loop does not play and wrap: $loop"
finish
