#!/usr/bin/env bash
# Takes each character's model out of its scene's pack in turn, and then leaves it in but damaged, and
# runs the demo: the character whose model cannot be made is refused with a message and the game goes on to its last frame, in the level
# (the old man, the boy and the dog) and in the sky level (the biplane). In the level the refusal comes
# with its load and play starts at frame 502; by frame 636 the old man has taken the level's two timed
# hits and the boy has answered the companion command's move: every character has had his turn.
# With --together the level's three characters go without their models in one run instead of one each.
# Usage: vyrn_partner_model_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR [--together] [HOW...] (missing,
# refused; both when none is given)
set -u
vyrn=$1
tool=$2
source_dir=$3
shift 3
together=0
[ "${1:-}" = --together ] && together=1 && shift
hows=("$@")
[ $# -gt 0 ] || hows=(missing refused)
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
cp -r "$source_dir/demo" "$work/demo"

# without_model PACK MODEL_ID HOW: the pack of the demo's description PACK with the model blob left
# out (HOW "missing") or kept with a record of four bytes, shorter than a model's header, which its
# loader refuses (HOW "refused").
without_model() {
    local pack=$1 model=$2 how=$3
    awk -v id="$model" -v how="$how" '$1 == "blob" { skip = ($2 == id) } /^(#|parcel|domain)/ { skip = 0 }
        skip && how == "refused" && $1 == "blob" { print; print "  u32 0xFFFFFFFF" } !skip' \
        "$source_dir/demo/$pack.pack.txt" >"$work/demo/$pack.pack.txt"
    if [ "$how" = missing ]; then
        ! grep -q "^blob $model " "$work/demo/$pack.pack.txt" || fail "$pack: the model $model is still described"
    else
        local body
        body=$(awk -v id="$model" '$1 == "blob" { on = ($2 == id); next } /^(#|parcel|domain)/ { on = 0 } on && NF' "$work/demo/$pack.pack.txt")
        [ "$body" = "  u32 0xFFFFFFFF" ] || fail "$pack: the model $model is not cut short: $body"
    fi
    "$tool" pack build "$work/demo/$pack.pack.txt" "$work/run/packs/$pack.PQ" >"$work/tool.log" 2>&1 ||
        fail "$pack cannot be built with its model $how: $(cat "$work/tool.log")"
    cp "$source_dir/demo/$pack.pack.txt" "$work/demo/$pack.pack.txt"
}

# play_level HOW CHARACTER...: the demo's level played with the models of the characters ("PACK MODEL_ID
# SLOT") left out or damaged (HOW): each is refused and the game reaches its last frame.
play_level() {
    local how=$1 character pack model slot
    shift
    rm -rf "$work/run" "$work/nand" && cp -r "$disc" "$work/run" && mkdir -p "$work/nand"
    for character in "$@"; do
        read -r pack model slot <<<"$character"
        without_model "$pack" "$model" "$how"
    done
    expect_status 0 "$vyrn" -path="$work/run" --nand="$work/nand" --frames=636 --input="$menu_start"
    for character in "$@"; do
        read -r pack model slot <<<"$character"
        grep -qE "^player asset 0x[0-9A-F]{16}: player $slot's model cannot be made; refused$" <<<"$err" ||
            fail "$pack, model $how: the player without a model is not refused: $(grep -i player <<<"$err" | head -n 5)"
        [ "$how" = missing ] || grep -q "^blob $model: model record .* runs past the blob's 4 bytes$" <<<"$err" ||
            fail "$pack: the damaged model record is not refused: $(grep -i "$model" <<<"$err" | head -n 3)"
    done
    grep -q "^vyrn: 636 frames" <<<"$err" || fail "${*%% *}, model $how: the game did not reach its last frame: $(tail -n 3 <<<"$err")"
}

# pack, model id, party slot of each character of the level
characters=("plyq 0x0000000300000200 1" "plyj 0x0000000400000200 2" "plyk 0x0000000500000200 3")
for how in "${hows[@]}"; do
    if [ $together = 1 ]; then
        play_level "$how" "${characters[@]}"
    else
        for character in "${characters[@]}"; do play_level "$how" "$character"; done
    fi

    # The biplane, alone in the sky level.
    rm -rf "$work/run" "$work/nand" && mkdir -p "$work/nand"
    vyrn_biplane_disc "$disc" "$work/run" || fail "the sky level's disc cannot be made"
    without_model plyb 0x0000000600000200 "$how"
    expect_status 0 "$vyrn" -path="$work/run" --nand="$work/nand" --frames=800 --input="$source_dir/demo/biplane.txt"
    grep -qE "^player asset 0x[0-9A-F]{16}: player 1's model cannot be made; refused$" <<<"$err" ||
        fail "plyb, model $how: the biplane without a model is not refused: $(grep -i player <<<"$err" | head -n 5)"
    grep -q "^vyrn: 800 frames" <<<"$err" || fail "plyb, model $how: the game did not reach its last frame: $(tail -n 3 <<<"$err")"
done
finish
