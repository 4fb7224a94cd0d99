#!/usr/bin/env bash
# The demo's UI movie: built from its description, read back with the same counts by the kit's own
# reader, and refused once cut short or damaged.
# Usage: vyrn_uimovie_test.sh PATH_TO_VYRN_TOOL SOURCE_DIR
set -u
tool=$1
source_dir=$2
source "$(dirname "$0")/common.sh"

counts="stage 640x480, 3 frames, 7 shapes, 5 bitmaps, 2 masks, 2 text fields, 13 actions"
expect_status 0 "$tool" uimovie build "$source_dir/demo/hud.uimovie.txt" "$work/hud.uim"
grep -q "^$work/hud.uim: $counts, [0-9]* bytes$" <<<"$out" || fail "uimovie build of the demo: $out"
expect_status 0 "$tool" uimovie check "$work/hud.uim"
grep -q "^$work/hud.uim: $counts, [0-9]* bytes$" <<<"$out" || fail "uimovie check of the demo: $out"

size=$(stat -c %s "$work/hud.uim")
head -c $((size - 1)) "$work/hud.uim" >"$work/cut.uim"
expect_status 1 "$tool" uimovie check "$work/cut.uim"
grep -q "cut.uim: " <<<"$err" || fail "a movie cut short: $err"
head -c 40 "$work/hud.uim" >"$work/head.uim"
expect_status 1 "$tool" uimovie check "$work/head.uim"
grep -q "head.uim: the file is shorter than a movie header" <<<"$err" || fail "a movie of 40 bytes: $err"

printf 'movie\nframe\nshape triangles fill=bitmap bitmap=missing\n' >"$work/bad.txt"
expect_status 1 "$tool" uimovie build "$work/bad.txt" "$work/bad.uim"
grep -q "bad.txt:3: a bitmap fill names a bitmap declared before it" <<<"$err" || fail "a bad description: $err"
[ ! -e "$work/bad.uim" ] || fail "a refused movie was written"
expect_status 2 "$tool" uimovie check
finish
