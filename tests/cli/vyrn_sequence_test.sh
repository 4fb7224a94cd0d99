#!/usr/bin/env bash
# Runs the demo disc as scripts/run does for its first 576 frames, tracing the first player's
# scripted animation sequence and the player location connector: a fifth of a second after the
# scene's start a timer sends the old man "PlayerAnimSeqPlay" and he plays the sequence's one looping
# entry ("CustomLoop01") for its loop time of a fifth of a second, then idles again while his links
# hear "PlayerAnimSeqDone"; a second after the start another timer sends the connector
# "Move to Player Location" and its two markers go to his position raised by their own positions.
# Usage: vyrn_sequence_test.sh RUN_DIR
set -u
run=$1
source "$(dirname "$0")/common.sh"

# The demo play's lines of the events, the players and the motions to frame 576.
played "$run" 576 "frame event player motion"
got=$(awk '/^frame /{f=$2} /PlayerAnimSeq|MovetoPlayerLocation|^player 0 action .*0x0a|^motion 0x00000002000006/{print f": "$0}' <<<"$out")
expected='515: event 0x0000000200000604 0x000000020000000D PlayerAnimSeqPlay param 0x00000002 link 0
515: player 0 action 0x00->0x0a "CustomLoop01"
528: event 0x0000000000000000 0x000000020000000D PlayerAnimSeqDone
528: player 0 action 0x0a->0x00 "Idle01"
563: event 0x0000000200000603 0x0000000200000602 MovetoPlayerLocation param 0x00000002 link 0
563: motion 0x0000000200000600 pos -2 2.50999999 -1
563: motion 0x0000000200000601 pos -1.5 2.50999999 -1'
[ "$got" = "$expected" ] || fail "the sequence and the connector are not the expected ones: $got"
finish
