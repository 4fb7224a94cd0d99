#!/usr/bin/env bash
# tests/fuzz/fuzz_panic_test.sh PROBE ROOT: a fuzz target that panics on one of its seeds fails its
# run, the fuzzer saves the input, and vyrn_fuzz_target prints the fuzzer's report, the saved
# input's path and the panic's own message.
set -uo pipefail
probe=$1
cd "$2"
source scripts/lib/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }

mkdir -p "$work/seeds"
printf 'PANIC' >"$work/seeds/panic"
out=$(vyrn_fuzz_target "$probe" 5 "$work" "$work/seeds" 2>&1) && fail "the run of a panicking target passed"
name=$(basename "$probe")
saved=$(ls "$work/$name"-crash-* 2>/dev/null | head -n 1)
[ -n "$saved" ] || fail "the fuzzer saved no input"
[ "$(cat "$saved")" = PANIC ] || fail "the saved input is not the one that panicked"
grep -q "deadly signal" <<<"$out" || fail "the fuzzer's report is not printed"
grep -qF "the input is saved as $saved" <<<"$out" || fail "the saved input's path is not printed"
grep -q "PANIC in .*panic_probe.cpp:[0-9]*: the probe was asked to panic" <<<"$out" || fail "the panic's message is not printed"
grep -q "vyrn: exit panic" <<<"$out" || fail "the harness's exit line is not printed"

echo "fuzz panic test passed"
