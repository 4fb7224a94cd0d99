#!/usr/bin/env bash
# --window: a build without the window refuses it with the list of options; a build with it shows the
# demo disc on SDL's dummy video driver and prints the same video trace and dumps the same frames as
# without the window.
# Usage: vyrn_window_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR built|absent
set -u
vyrn=$1
tool=$2
source_dir=$3
build=$4
source "$(dirname "$0")/common.sh"
# The window's sound goes to SDL's driver that plays nothing, on any host.
export SDL_AUDIODRIVER=dummy

if [ "$build" = absent ]; then
    expect_status 2 "$vyrn" --frames=1 --window
    grep -q -- "--window: this build has no window" <<<"$err" || fail "--window is not refused: $err"
    grep -q -- "--frames=N" <<<"$err" || fail "the refusal does not print the list of options: $err"
    grep -q -- "-DVYRN_WINDOW=ON" <<<"$err" || fail "the list of options does not say which build has the window: $err"
    finish
fi

build_demo_disc "$source_dir" "$tool"
mkdir -p "$work/headless" "$work/window"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=4 --dump-frames="$work/headless" --trace=video
headless="$out"
expect_status 0 env SDL_VIDEODRIVER=dummy "$vyrn" -path="$disc" --nand="$work/nand" --frames=4 --dump-frames="$work/window" --trace=video --window
[ "$out" = "$headless" ] || fail "the window changes the video trace: $out"
for n in 1 2 3 4; do
    cmp -s "$work/headless/frame-00000$n.png" "$work/window/frame-00000$n.png" || fail "frame $n differs with the window"
done
# With no display, SDL's fallback drivers show nothing: the window is refused unless a driver is
# asked for by name, as above.
expect_status 2 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vyrn" --frames=1 --window
grep -q -- "--window: the window cannot be opened" <<<"$err" || fail "a window without a display is not refused: $err"
expect_status 2 env SDL_VIDEODRIVER=no-such-driver "$vyrn" --frames=1 --window
grep -q -- "--window: the window cannot be opened" <<<"$err" || fail "a window that cannot open is not reported: $err"
finish
