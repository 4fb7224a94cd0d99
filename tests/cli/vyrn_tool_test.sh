#!/usr/bin/env bash
# Runs the content tool on inputs far larger than the console's arenas: a host program works in the
# host's memory and refuses, with a message naming the file, only what cannot be a disc file.
# Usage: vyrn_tool_test.sh PATH_TO_VYRN_TOOL
set -u
tool=$1
source "$(dirname "$0")/common.sh"

# A 100 MB file is read whole and refused for what it holds, not for its size.
truncate -s 100M "$work/big.bin"
expect_status 1 "$tool" pack list "$work/big.bin"
grep -q "big.bin" <<<"$err" || fail "pack list of a 100 MB file does not name it: $err"
expect_status 1 "$tool" dir build "$work/big.bin" "$work/out.dir"
grep -q "big.bin:1: not a text line" <<<"$err" || fail "dir build of a 100 MB file: $err"

# A blob of 100 MB from a file, and one of eight 16 MiB pads, are built and listed.
printf 'domain d\nparcel P\nblob 1 RawBlob\n file big.bin\n' >"$work/file.txt"
expect_status 0 "$tool" pack build "$work/file.txt" "$work/file.PQ"
expect_status 0 "$tool" pack list "$work/file.PQ"
grep -q "blob 0x0000000000000001 RawBlob bytes 104857600 " <<<"$out" || fail "the 100 MB blob is not listed: $out"
{ printf 'domain d\nparcel P\nblob 1 RawBlob\n'; for i in 1 2 3 4 5 6 7 8; do echo " pad 16777216"; done; } >"$work/pads.txt"
expect_status 0 "$tool" pack build "$work/pads.txt" "$work/pads.PQ"
expect_status 0 "$tool" pack list "$work/pads.PQ"
grep -q "bytes 134217728 " <<<"$out" || fail "the padded blob is not listed: $out"
rm -f "$work/file.PQ" "$work/pads.PQ"

# What cannot fit a disc file (its offsets are 32-bit) is refused before it is built.
printf 'domain d\nparcel P\ndrop 1100000000\ndrop 1100000000\n' >"$work/drops.txt"
expect_status 1 "$tool" pack build "$work/drops.txt" "$work/drops.PQ"
grep -q "drops.txt:4: the pack would be larger than a disc file can be" <<<"$err" || fail "two large drops: $err"
[ ! -e "$work/drops.PQ" ] || fail "a refused pack was written"
truncate -s 3G "$work/huge.bin"
expect_status 1 "$tool" pack list "$work/huge.bin"
grep -q "'$work/huge.bin' is larger than a disc file can be" <<<"$err" || fail "a 3 GB pack: $err"

# An input without a size is read no further than a valid one can hold: a device of endless zeros is
# refused as too large for a description, or at a pack header that names no sector size.
refused() { # MESSAGE ARGUMENTS...
    local message=$1
    shift
    expect_status 1 "$tool" "$@"
    grep -qF -- "$message" <<<"$err" || fail "'$*': $err"
}
refused "'/dev/zero' is larger than a description can be (134217728 bytes)" pack build /dev/zero "$work/zero.PQ"
refused "'/dev/zero' is larger than a description can be (134217728 bytes)" dir build /dev/zero "$work/zero.dir"
refused "'/dev/zero' is larger than a description can be (16777216 bytes)" save build /dev/zero "$work/zero.sav"
refused "/dev/zero: sector size 0" pack list /dev/zero
[ ! -e "$work/zero.PQ" ] && [ ! -e "$work/zero.dir" ] && [ ! -e "$work/zero.sav" ] || fail "a refused input wrote a file"

finish
