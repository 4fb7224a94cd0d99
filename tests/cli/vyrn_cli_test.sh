#!/usr/bin/env bash
# Runs the game program as a user would and checks what it prints and how it ends.
# Usage: vyrn_cli_test.sh PATH_TO_VYRN
set -u
vyrn=$1
source "$(dirname "$0")/common.sh"

# A bad option or value is refused with the list of options.
for bad in --bogus --frames=0 --frames=abc --clock=fast --trace=nothing; do
    expect_status 2 "$vyrn" "$bad"
    grep -q -- "--frames=N" <<<"$err" || fail "'$bad' does not print the list of options"
done
printf '0.0166666667\nfast\n' >"$work/bad-clock.txt"
expect_status 2 "$vyrn" --frames=2 --clock-script="$work/bad-clock.txt"
grep -q "bad-clock.txt:2" <<<"$err" || fail "a malformed clock script does not name its line: $err"

# --help lists every trace category: each one listed is taken, and they are the categories the
# traces page documents, no more and no fewer.
expect_status 0 "$vyrn" --help
listed=$(sed -n 's/^ *--trace=LIST *comma-separated trace categories: //p' <<<"$out" | tr -d ' ')
[ -n "$listed" ] || fail "--help lists no trace categories: $out"
expect_status 0 "$vyrn" --frames=1 "--trace=$listed"
documented=$(grep -o '^| `[a-z]*` |' "$(dirname "$0")/../../docs/traces.md" | tr -d '|` ' | sort | tr '\n' ',')
[ "$(tr ',' '\n' <<<"$listed" | sort | tr '\n' ',')" = "$documented" ] ||
    fail "the trace categories --help lists ($listed) are not those docs/traces.md documents ($documented)"

# Frames are dumped only into a folder that is there: one that is missing, or lies under a file, is refused at start.
for bad in "$work/no-frames" "$work/bad-clock.txt/frames"; do
    expect_status 2 "$vyrn" --frames=1 --dump-frames="$bad"
    grep -q "there is no folder '$bad'" <<<"$err" && grep -q -- "--frames=N" <<<"$err" || fail "'--dump-frames=$bad' is not refused: $err"
done

# A folder named as a file is refused like any file that cannot be read.
for option in --settings --input --clock-script; do
    expect_status 2 "$vyrn" --frames=1 "$option=$work"
    grep -q "is a folder, not a file" <<<"$err" || fail "'$option=FOLDER' is not refused: $err"
done

# Option files are read in host memory, whatever room the console's arenas leave.
{ for i in $(seq 70000); do echo 0.0166666667; done; } | head -c 1048576 >"$work/big-clock.txt"
expect_status 2 env VYRN_MEM1_SIZE=0x100000 VYRN_MEM2_SIZE=0x100000 "$vyrn" --frames=1 --clock-script="$work/big-clock.txt"
grep -q "big-clock.txt:4097: more than 4096 frame durations" <<<"$err" || fail "a 1 MiB clock script with 1 MiB arenas: $err"

# --frames leaves through the orderly path after N frames, one trace line per frame.
expect_status 0 "$vyrn" --frames=5 --trace=frame -path=somewhere -server=x
[ "$(grep -c '^frame [0-9]* dt=[0-9.e-]* idt=[0-9]*$' <<<"$out")" -eq 5 ] || fail "expected 5 frame lines, got: $out"
grep -q "^frame 5 " <<<"$out" || fail "the last frame is not frame 5"
grep -q "vyrn: 5 frames" <<<"$err" || fail "no summary: $err"

# A steady clock settles on 1/60; a 200 ms hitch is capped at 0.1 and reset at once.
{ for i in $(seq 40); do echo 0.0166666667; done; echo 0.2; echo 0.0166666667; } >"$work/hitch.txt"
expect_status 0 "$vyrn" --frames=43 --trace=frame --clock-script="$work/hitch.txt"
grep -q "^frame 41 dt=0.0166666675 idt=60$" <<<"$out" || fail "steady 60 Hz does not give 1/60: $(sed -n 41p <<<"$out")"
grep -q "^frame 42 dt=0.100000001 idt=5$" <<<"$out" || fail "the hitch frame is wrong: $(sed -n 42p <<<"$out")"
grep -q "^frame 43 dt=0.0166666675 idt=60$" <<<"$out" || fail "the frame after the hitch is wrong: $(sed -n 43p <<<"$out")"

# A hitch of 1/60 + 0.02 s is eased in and out over eighteen frames (frame N measures entry N - 1).
{ for i in $(seq 120); do echo 0.0166666667; done; echo 0.0366666667; for i in $(seq 20); do echo 0.0166666667; done; } >"$work/ease.txt"
expect_status 0 "$vyrn" --frames=141 --trace=frame --clock-script="$work/ease.txt"
eased=$(sed -n '122,140p' <<<"$out" | sed 's/.*idt=//' | tr '\n' ' ')
[ "$eased" = "57 54 52 52 53 54 55 55 56 57 58 58 58 59 59 59 59 60 60 " ] || fail "eased hitch: $eased"

# No time passing at all holds the smoothed frame time at its floor of 0.0001 s.
echo 0 >"$work/zero.txt"
expect_status 0 "$vyrn" --frames=300 --trace=frame --clock-script="$work/zero.txt"
grep -q "^frame 300 dt=9.99999975e-05 idt=10000$" <<<"$out" || fail "zero elapsed time: $(tail -n 1 <<<"$out")"

# 45 Hz is its own rate, not 30 or 60.
echo 0.0222222222 >"$work/45.txt"
expect_status 0 "$vyrn" --frames=80 --trace=frame --clock-script="$work/45.txt"
grep -q "^frame 80 dt=0.0222222228 idt=45$" <<<"$out" || fail "45 Hz: $(tail -n 1 <<<"$out")"

# The module trace lists each event and stage in dispatch order.
expect_status 0 "$vyrn" --frames=1 --trace=modules
grep -q "^modules Startup 0 ([0-9]*): " <<<"$out" || fail "no module order for Startup stage 0: $out"
grep -q "^modules ThreadStart 0 (1): GlobalsModule$" <<<"$out" || fail "ThreadStart does not reach only the globals module: $out"

# A malformed controller script is refused with its line number.
printf '0 0 connect\n3 0 buttons a+q\n' >"$work/bad-input.txt"
expect_status 2 "$vyrn" --frames=2 --input="$work/bad-input.txt"
grep -q "bad-input.txt:2:" <<<"$err" || fail "a malformed controller script does not name its line: $err"

# Reset then power in one frame: a restart once the sound module has shut the audio kit down.
printf '0 0 connect\n20 reset\n20 power\n' >"$work/reset-power.txt"
expect_status 0 "$vyrn" --frames=100 --trace=frame --input="$work/reset-power.txt"
grep -q "OSRestart called!" <<<"$err" || fail "reset then power does not restart: $err"
grep -q "vyrn: exit restart" <<<"$err" || fail "no restart exit: $err"
# The sound module shuts the audio kit down in the frame the exit begins; the restart follows at the top of the next.
[ "$(tail -n 1 <<<"$out")" = "frame 20 dt=0.0172413792 idt=58" ] || fail "the restart is not at the top of frame 21: $(tail -n 1 <<<"$out")"
expect_status 0 "$vyrn" --frames=100 --press=power@5
grep -q "vyrn: exit power-off" <<<"$err" || fail "--press=power@5 does not power off: $err"
expect_status 2 "$vyrn" --press=jump@5
# Every reset and power press, from the controller script or from --press, at frame 30: seen at the top
# of frame 30, which blanks the screen first; the game's consent waits for the sound module to shut the
# audio kit down in that frame, so frame 30 is the last one and the exit comes at the top of frame 31.
for press in "script reset restart" "script power power-off" "option reset restart" "option power power-off"; do
    read -r source button kind <<<"$press"
    if [ "$source" = script ]; then
        printf '0 0 connect\n30 %s\n' "$button" >"$work/press.txt"
        expect_status 0 "$vyrn" --frames=100 --trace=frame,video --input="$work/press.txt"
    else
        expect_status 0 "$vyrn" --frames=100 --trace=frame,video --press="$button@30"
    fi
    grep -q "vyrn: exit $kind" <<<"$err" || fail "the $source's $button press does not end in $kind: $err"
    [ "$(grep -E '^(frame |video black)' <<<"$out" | sed 's/ dt=.*//' | tail -n 2)" = "video black 1
frame 30" ] || fail "the $source's $button press at frame 30 is not carried out at the top of frame 31 behind a black screen: $(tail -n 3 <<<"$out")"
done

finish
