#!/usr/bin/env bash
# The sanitizer build compiles the test cases without the undefined-behaviour checks. An inline
# function of a header that both the engine and the cases use is kept once in the test program, from
# the first object that has it: the engine's libraries come first, so the kept copy is the engine's,
# with its checks. Shown on the translation of console addresses to host pointers, which every part
# of the engine and many cases call.
# Usage: engine_inline_copy_test.sh TEST_PROGRAM TEST_CASE_OBJECTS (a CMake list: separated by ';')
set -u
program=$1
IFS=';' read -r -a objects <<<"$2"
symbol=_ZN7Console13HostPointerOfEj
status=0

# The relocations of an object's copy of the function (each inline function has a section of its own).
relocations() { objdump -r -j ".text.$symbol" "$1" 2>/dev/null | grep -E '^[0-9a-f]+ '; }

unchecked=0
for object in "${objects[@]}"; do
    [[ $object == *.o ]] || continue
    copy=$(relocations "$object")
    [ -n "$copy" ] && ! grep -q __ubsan_handle <<<"$copy" && unchecked=$((unchecked + 1))
done
[ "$unchecked" -gt 0 ] || { echo "FAIL: no test case object has an unchecked copy of $symbol to leave out"; status=1; }

kept=$(objdump -d --no-show-raw-insn --disassemble="$symbol" "$program" | sed -n "/<$symbol>:/,/^\$/p")
[ -n "$kept" ] || { echo "FAIL: $program has no $symbol"; exit 1; }
grep -q '<__ubsan_handle' <<<"$kept" || { echo "FAIL: the test program keeps an unchecked copy of $symbol (a test case's)"; status=1; }
[ $status -eq 0 ] && echo "the test program keeps the engine's checked copy of $symbol ($unchecked test objects hold an unchecked one)"
exit $status
