#!/usr/bin/env bash
# Runs the demo disc for a few frames with the video trace and frame dumps: the television mode the
# settings choose, the flips between the two frame buffers, the output turned on at the first flip,
# one retrace a frame, and the pictures (black until the game draws).
# Usage: vyrn_video_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
vyrn=$1
tool=$2
source_dir=$3
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"

# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
    local w h
    read -r w h < <(od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4, $7 * 256 + $8}')
    echo "${w}x${h}"
}

mkdir -p "$work/frames"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=4 --dump-frames="$work/frames" --trace=video
expected="video mode GXNtsc480IntDf fb 640x480 retraces 2
video black 0
video flip 2 xfb 2
video flip 3 xfb 1
video flip 4 xfb 2"
[ "$out" = "$expected" ] || fail "the video trace is not the expected one: $out"
for n in 1 2 3 4; do
    png="$work/frames/frame-00000$n.png"
    [ -f "$png" ] || { fail "frame $n was not dumped"; continue; }
    [ "$(png_size "$png")" = 640x480 ] || fail "frame $n is $(png_size "$png"), not 640x480"
    # Frame 1 is the blanked output, all black; the drawn frames are as black.
    cmp -s "$work/frames/frame-000001.png" "$png" || fail "frame $n is not black"
done

# Progressive scan when the settings choose it and the cable carries it; switching the scan takes
# 100 retraces; PAL is interlaced at 528 lines.
check_mode() {
    local settings=$1 want=$2
    printf '%b' "$settings" >"$work/settings.txt"
    expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=2 --settings="$work/settings.txt" --trace=video
    [ "$(head -n 1 <<<"$out")" = "$want" ] || fail "with settings '$settings' the mode is '$(head -n 1 <<<"$out")', not '$want'"
}
check_mode 'progressive=1\n' "video mode GXNtsc480ProgSoft fb 640x480 retraces 1"
check_mode 'progressive=1\nscan=interlaced\n' "video mode GXNtsc480ProgSoft fb 640x480 retraces 100"
check_mode 'progressive=1\ndtv=0\n' "video mode GXNtsc480IntDf fb 640x480 retraces 2"
check_mode 'video=pal\n' "video mode GXPal528IntDf fb 640x528 retraces 2"
rm -rf "$work/frames" && mkdir -p "$work/frames"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=2 --settings="$work/settings.txt" --dump-frames="$work/frames"
[ "$(png_size "$work/frames/frame-000002.png")" = 640x528 ] || fail "a PAL frame is not 640x528"

# The level's start queues the demo's movie; the render frame plays it a frame later, all its
# pictures inside that one frame, so the frame dumped then holds its last (blue) picture. The player
# tries the English file first; the disc has only the one without a language. The level starts a few
# seconds after the start press at 325: the frames from 480 on are dumped.
rm -rf "$work/movie" && mkdir -p "$work/movie"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=516 --input="$menu_start" --trace=frame,video --dump-frames="$work/movie" --dump-from=480
with_video="$out"
expected="video movie V101 queued
video movie V101 start
video movie FMV/V101_EN_US tried 1
video movie FMV/V101 tried 0
video movie V101 end 0"
[ "$(grep '^video movie' <<<"$out")" = "$expected" ] || fail "the movie lines are not the expected ones: $(grep '^video movie' <<<"$out")"
queued=$(awk '/^frame /{n=$2} /^video movie V101 queued/{print n; exit}' <<<"$out")
played=$(awk '/^frame /{n=$2} /^video movie V101 start/{print n; exit}' <<<"$out")
# Every interface viewport drawn counts the movie's start down: the player's one runs it out and the
# full-screen one after it plays the movie in the frame that queued it.
[ -n "$queued" ] && [ "$played" = "$queued" ] || fail "the movie queued in frame $queued does not play in that frame but in $played"
if [ -n "$played" ]; then
    movie_png=$(printf '%s/movie/frame-%06d.png' "$work" "$played")
    before_png=$(printf '%s/movie/frame-%06d.png' "$work" $((played - 1)))
    [ -f "$before_png" ] && [ -f "$movie_png" ] || fail "frames $((played - 1)) and $played were not both dumped: $(ls "$work/movie" | head -n 3)"
    cmp -s "$before_png" "$movie_png" && fail "the movie is not in the picture of frame $played"
fi

# One retrace a frame: the virtual clock gives every frame after the start the same time step (but
# the one after the movie's frame, which showed the movie's pictures).
frames=$(grep '^frame ' <<<"$with_video")
[ "$(sed -n '60,516p' <<<"$frames" | grep -c '^frame ')" = 457 ] || fail "frames 60 to 516 are not all traced: $(tail -n 1 <<<"$frames")"
[ "$(sed -n '60,516p' <<<"$frames" | grep -v "^frame $((played + 1)) " | grep -vc ' dt=0.0166666675 ')" = 0 ] || fail "a frame took other than one retrace: $frames"

# The renderer reports the full-screen interface viewport's rectangle over the whole 640x480 screen
# once (the game's viewports are switched on when its loop starts), then one line per frame drawn.
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=3 --trace=render
[ "$(head -n 1 <<<"$out")" = "render viewport 1 rect 0 0 640 480" ] || fail "the full-screen viewport's rectangle is not the screen: $out"
[ "$(grep -cE '^render frame [1-3] batches [0-9]+ entries [0-9]+ runs [0-9]+ draws [0-9]+ tris [0-9]+ shadows [0-9]+ blobs [0-9]+$' <<<"$out")" = 3 ] || fail "not one render line per frame: $out"

# The HOME button menu over the picture: vyrn_home_test.sh.

finish
