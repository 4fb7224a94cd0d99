#!/usr/bin/env bash
# The rumble sphere around the first player's start runs remote 0's motor for 120 frames in the demo's
# play with its controller script.
# Usage: vyrn_rumble_test.sh RUN_DIR
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The demo play's frame and rumble lines to frame 721.
played "$run" 721 "frame rumble"
motor=$(awk '/^frame /{f=$2} /^rumble port=0 motor=/{print f, $3}' <<<"$out")
sphere=$(awk 'prev ~ /off$/ && $2 == "motor=on" {on=$1} $2 == "motor=off" && on {print $1 - on; exit} {prev=$0}' <<<"$motor")
[ "$sphere" = 120 ] || fail "the sphere's motor does not run for 120 frames: $motor"
finish
