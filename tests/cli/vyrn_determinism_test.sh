#!/usr/bin/env bash
# Plays the demo disc on the virtual clock as the menu play (vyrn_menu_play.sh) does, from its disc
# folder with a fresh NAND folder, and finds its traces and dumped frames byte-identical to the menu
# play's and the exit report's MEM1 use the same: nothing that happens in a frame depends on how fast
# the host is or how busy it is.
# Usage: vyrn_determinism_test.sh PATH_TO_VYRN PATH_TO_VYRN_TOOL SOURCE_DIR RUN_DIR (the menu play's)
set -u
vyrn=$1
tool=$2
source_dir=$3
first=$4
source "$(dirname "$0")/common.sh"

build_demo_disc "$source_dir" "$tool"
[ -f "$first/out" ] || { fail "the menu play in $first was not made"; finish; }
own_disc=$disc
disc="$first/disc"
menu_play "$work/second"
disc=$own_disc
[ $status -eq 0 ] || fail "the second play ended with $status, not 0: $(tail -n 5 "$work/second/err")"
n=0
for run in "$first" "$work/second"; do
    n=$((n + 1))
    grep -o "MEM1 [0-9]* of [0-9]* bytes in use" "$run/err" >"$work/mem$n" || fail "the play in $run printed no MEM1 line: $(cat "$run/err")"
done
cp "$first/out" "$work/trace1"
cp "$work/second/out" "$work/trace2"
# The frames shown are the same pictures, byte for byte.
[ -f "$first/frames/frame-000840.png" ] || fail "no frame 840 was dumped: $(ls "$first/frames" | head -n 5)"
diff -r "$first/frames" "$work/second/frames" >/dev/null || fail "the two runs dumped different frames: $(diff -rq "$first/frames" "$work/second/frames" | head -n 5)"

grep -q "^frame 1011 " "$work/trace1" || fail "the run did not reach frame 1011: $(tail -n 1 "$work/trace1")"
grep -q "^domain " "$work/trace1" || fail "the run loaded no domain: $(head -n 5 "$work/trace1")"
# The demo's render resources all become entities: no render type is left without one.
for type in RawBlob Texture GenericShader Effect Material LightKit LightKitScene; do
    grep -q "^entity 0x[0-9A-F]* $type created$" "$work/trace1" || fail "no $type entity was created"
done
! grep -E "^entity 0x[0-9A-F]* (RawBlob|Texture|GenericShader|Effect|Material|LightKit|LightKitScene) not created$" "$work/trace1" ||
    fail "a render resource of the demo was not created"
# The demo's raw asset is data only: it gets the stub entity of such records.
grep -qx "entity 0x0000000100000001 RawAsset created" "$work/trace1" || fail "the demo's raw asset has no entity: $(grep '^entity' "$work/trace1" | head -n 5)"
cmp -s "$work/trace1" "$work/trace2" || fail "the two runs differ: $(diff "$work/trace1" "$work/trace2" | head -n 10)"
# The heaps end up laid out alike too: the exit report's MEM1 use is the same.
cmp -s "$work/mem1" "$work/mem2" || fail "the two runs leave different MEM1 use: $(cat "$work/mem1" "$work/mem2")"

# every_activated_blob_created PACK TRACE [SKIPPED_TYPE]: each blob of the pack that its flag 0x01
# activates has its entity created, and no blob of the trace is left without one; blobs of the
# skipped type are left out of both checks.
every_activated_blob_created() {
    local pack=$1 trace=$2 skipped=${3:-} listed=0
    while read -r uid type; do
        [ "$type" = "$skipped" ] && continue
        listed=$((listed + 1))
        grep -qx "entity $uid $type created" "$trace" || fail "$(basename "$pack"): blob $uid $type was not created"
    done < <("$tool" pack list "$pack" | sed -n 's/^ *blob \(0x[0-9A-F]*\) \([A-Za-z0-9_]*\) .* flags 0x.[13579BDF]$/\1 \2/p')
    [ "$listed" -gt 0 ] || fail "$(basename "$pack") lists no activated blob"
    ! grep " not created$" "$trace" | grep -v " ${skipped:-/} not created$" || fail "$(basename "$pack"): a blob was not created"
}
every_activated_blob_created "$disc/packs/demo.PQ" "$work/trace1"
# The first level's pack, its level logic and its placed quad with the quad's whole render chain,
# loaded as the first domain.
sed -i 's|^FirstDomain = .*|FirstDomain = /vyrn/levels/level_ju01/ju01|' "$disc/boot.ini"
mkdir -p "$work/nand"
expect_status 0 "$vyrn" -path="$disc" --nand="$work/nand" --frames=125 --trace=load
grep -q "^domain /vyrn/levels/level_ju01/ju01 state ACTIVE$" "$work/out" || fail "the first level's domain did not activate: $out"
# Loaded as the first domain, the level has no party: its player asset is refused.
every_activated_blob_created "$disc/packs/ju01.PQ" "$work/out" PlayerOG
grep -q "player asset 0x000000020000000D names player 1, which the scene does not have; refused" "$work/err" ||
    fail "the player asset without its party is not refused: $(cat "$work/err")"
finish
