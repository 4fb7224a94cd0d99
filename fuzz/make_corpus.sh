#!/usr/bin/env bash
# fuzz/make_corpus.sh TOOL: writes the fuzz targets' seed corpora under fuzz/corpus/<target>/ with
# vyrn-tool (TOOL, e.g. build/release/vyrn-tool) from the demo's descriptions and the descriptions
# below, so that every target starts from valid inputs. Run from the repository's root; it rewrites
# the files it makes and leaves the others (seeds written by hand) as they are.
set -euo pipefail
tool=$(realpath "$1")
out=fuzz/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"/{fuzz_pack,fuzz_blob,fuzz_boot_files,fuzz_save_file,fuzz_test_movie,fuzz_game_ini,fuzz_ini,fuzz_disc_path,fuzz_texture_file,fuzz_display_list,fuzz_physics_data,fuzz_anim_blob,fuzz_model_params,fuzz_traversal_records,fuzz_biplane_curves,fuzz_curve_camera}

# The record types that have a fix, in the order of the fix tables: the engine's, then the game's.
mapfile -t fixable < <(awk '/constexpr RTTID_FixRow kFixes\[\] = \{/,/^};/' Source/Engine/Util/RTTID.cpp Engine/Schema/RecordFixes.cpp |
    grep -o '{Tid("[A-Za-z0-9_]*"), &' | sed 's/{Tid("//; s/"), &//')
# A record of 256 words where word w holds w: distinct words, each a small offset inside the record,
# so that a fix runs until a count or a word met twice stops it.
words=$(seq -s ' ' 0 255)

# fuzz_pack: whole pack files. The demo's pack, packs of eight records each of the types with a fix,
# and a pack of two domains with every kind of parcel, languages, a dropped slice and shared blobs.
"$tool" pack build demo/demo.pack.txt "$out/fuzz_pack/demo.PQ" >/dev/null
for ((first = 0; first < ${#fixable[@]}; first += 8)); do
    desc="$work/records-$first.txt"
    { echo "sector 32"; echo "domain records"; echo "parcel P"
      for ((i = first; i < first + 8 && i < ${#fixable[@]}; ++i)); do
          printf 'blob 0x%016X %s\n  u32 %s\n' $((i + 1)) "${fixable[i]}" "$words"
      done; } >"$desc"
    "$tool" pack build "$desc" "$out/fuzz_pack/records-$(printf %03d "$first").PQ" >/dev/null
done
cat >"$work/kinds.txt" <<'DESC'
sector 64
domain Shared
parcel P lang 0
blob 0x10 RawBlob
  u32 2
  ptr name
  label name
  str "shared"
blob 0x11 RawBlob flags 0x00
  bytes 00112233
parcel PTEX lang 0 key 7 align 64
blob 0x12 Texture
  havk 16
  u16 2 2
  bytes FF0000FF 00FF00FF 0000FFFF FFFFFFFF
parcel PFST lang 0x409
blob 0x13 Curve
  u32 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15
drop 96
blob 0x14 RawAsset subtype 3
  str "after the dropped slice"
domain Level
parcel P shared
blob 0x20 Model
  u32 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15
parcel P from Shared
parcel P lang 0x40C disabled
blob 0x21 RawBlob
  f32 1.0 -2.5
domain Unused disabled
parcel P
blob 0x30 RawBlob
  u8 1
DESC
"$tool" pack build "$work/kinds.txt" "$out/fuzz_pack/kinds.PQ" >/dev/null

# fuzz_blob: a language byte, then blobs of a flags byte, a type byte (the index in the type table)
# and a record, the blobs after the first each behind the marker B1 0B; blob k has id k + 1.
record() { for w in $words; do printf "\\x00\\x00\\x00\\x$(printf %02x "$w")"; done; }
for type in 0 17 34 51 68 85 102 119 136 153 170 187 204; do
    { printf "\\x$(printf %02x $((type % 2)))\\x01\\x$(printf %02x "$type")"; record; } >"$out/fuzz_blob/type-$type.bin"
done
# The demo's string table (type 38), as the level's pack carries it.
"$tool" strings build demo/strings.txt "$work/strings.bin" >/dev/null
{ printf '\x00\x01\x26'; cat "$work/strings.bin"; } >"$out/fuzz_blob/string-table.bin"
# Every type the engine makes entities of, in records of 16 and of 256 words that each hold 0x30: their
# offsets point to byte 48 and their counts ask for 48 or more entries there, so that the fix-up or
# the create callback meets tables that run past the blob. A collision mesh starts with its 'HAVK'
# tag, its physics data then running past the short blob.
type_index() { sed -n "s|^ *{\"$1\", .*}, // \([0-9]*\)\$|\1|p" Source/Engine/Util/RTTIDTypes.h; }
mapfile -t created < <(awk '/constexpr (Util::)?RTTID_CreateRow kCreates\[\] = \{/,/^};/' Source/Engine/Util/RTTID.cpp Engine/Game/zObjectCreates.cpp |
    grep -o '{Tid("[A-Za-z0-9_]*"), &' | sed 's/{Tid("//; s/"), &//')
for name in "${created[@]}"; do
    index=$(type_index "$name")
    for words in 16 256; do
        { printf "\\x00\\x01\\x$(printf %02x "$index")"
          [ "$name" = CollisionMeshBlob ] && printf 'HAVK'
          for ((w = 0; w < words; ++w)); do printf '\x00\x00\x00\x30'; done; } >"$out/fuzz_blob/overrun-$name-$words.bin"
    done
done
# Records whose header claims another type than the one their blob makes (bit 1 of the language byte,
# the claimed type's index after the blob's own): each NPC kind claiming each other one, and each kind
# with a downcast of its own claiming the spawner; 256 zero words each.
claim_seed() {
    { printf "\\x02\\x01\\x$(printf %02x "$(type_index "$1")")\\x$(printf %02x "$(type_index "$2")")"
      head -c 1024 /dev/zero; } >"$out/fuzz_blob/claim-$1-as-$2.bin"
}
npc_kinds=(NPCGeneric GenericSpawner VYRNGeneric GenericSwarm VYRNBiplane)
for made in "${npc_kinds[@]}"; do
    for claimed in "${npc_kinds[@]}"; do
        if [ "$made" != "$claimed" ]; then claim_seed "$made" "$claimed"; fi
    done
done
for made in TriggerOG TriggerEnt Direction Ledge BugSpawner PlayerAICommand; do claim_seed "$made" GenericSpawner; done
# Hex digits (spaces ignored) as bytes; `zeros N` as N zero bytes.
hex() { local h=${1// /}; for ((i = 0; i < ${#h}; i += 2)); do printf "\\x${h:i:2}"; done; }
zeros() { head -c "$1" /dev/zero; }
# A whole crank of its own type: a dual one that everybody may use, alive, rising 1.5 at a crank speed
# of 2 and sinking at 0.1, its handles spinning about axes 0 and 1 and its platform tilting about
# axis 2, a grab box 2 on each side (B's of no size), no sound, models or markers; fuzz_blob sets it
# up, steps and resets it.
crank=$(type_index Crank)
{ hex "00 01 $(printf %02X "$crank") 0000000000000001 $("$tool" hash Crank | cut -f2 | cut -c3-) 00000001"; zeros 16
  hex '40000000 00000000 00000000 00000000 00000000 40000000 00000000 3F800000 00000000 00000000 40000000 00000000'; zeros 48
  zeros 12; hex '00 00 00 00 00 01 01 01 01 01 01 00 40000000 3DCCCCCD 00000000 3FC00000'; zeros 16
  hex '00 01 02'; zeros 5; zeros 24; zeros 24; zeros 64; zeros 96; hex '00000000 00000000 00000000'; zeros 20; zeros 64
  hex '3F800000 3F800000 3F800000'; zeros 20; } >"$out/fuzz_blob/crank.bin"
# A MinorFood floating collectible at (0, 1, 0) with no model, effects or driver; fuzz_blob sets it
# up, updates it, collects it by its event, resets and shows it.
collectible=$(type_index FloatingCollectible)
{ hex "00 01 $(printf %02X "$collectible") 0000000000000001 $("$tool" hash FloatingCollectible | cut -f2 | cut -c3-) 00000001"; zeros 8
  zeros 8; zeros 64; hex '00000000 3F800000 00000000 3FC00000 42480000'; zeros 4; zeros 16
  hex '00 00 00 00 00000000 00000023 00000000'; zeros 8; zeros 8; zeros 8; } >"$out/fuzz_blob/floating-collectible.bin"
# A man-eating plant at (0, 2, 0), alive and open, listing nothing, and a cave worm at (0, 10, 0) with
# the longest tongue; no models, packages or animation sets. fuzz_blob sets each up, steps and resets it.
{ hex "00 01 $(printf %02X "$(type_index Plant)") 0000000000000001 $("$tool" hash Plant | cut -f2 | cut -c3-) 00000001"
  hex '01000000'; zeros 16; hex '00000000 40000000 00000000'; zeros 16; zeros 64; hex '3F800000 3F800000 3F800000'; zeros 4
  zeros 40; zeros 8; } >"$out/fuzz_blob/plant.bin"
{ hex "00 01 $(printf %02X "$(type_index CaveWorm)") 0000000000000001 $("$tool" hash CaveWorm | cut -f2 | cut -c3-) 00000001"
  hex '01000000 00000000 41200000 00000000'; zeros 16; zeros 64; hex '3F800000 3F800000 3F800000'; zeros 4; zeros 32
  hex '02'; zeros 7; zeros 24; } >"$out/fuzz_blob/cave-worm.bin"
# A destructible of 100 hit points that every hit counts on, with states at 0 and 50 percent (no
# models, effects or sounds: their names are the empty string at the end), and a catapult throwing 10
# ahead and 2 up over an arc of 5 in 2 s; fuzz_blob hits, destroys and resets the one, sets up and
# steps the other.
silent='00 000000 000000E0 00000000'
{ hex "00 01 $(printf %02X "$(type_index Destructible)") 0000000000000001 $("$tool" hash Destructible | cut -f2 | cut -c3-) 00000001"
  hex "00000064 00000002 00000000 00000000 00000002 00000040"; zeros 8; hex "$silent"; zeros 4
  for threshold in 00000000 00000032; do hex "$threshold"; zeros 36; hex "$silent $silent $silent"; zeros 4; done
  zeros 4; } >"$out/fuzz_blob/destructible.bin"
{ hex "00 01 $(printf %02X "$(type_index Catapult)") 0000000000000001 $("$tool" hash Catapult | cut -f2 | cut -c3-) 00000001"
  zeros 8; hex '41200000 40000000 00000000 40A00000 40000000'; zeros 12; } >"$out/fuzz_blob/catapult.bin"
# A visible laser turret at the origin owned by player 2: gun 1 long, 0.5 up, 0.25 right; sight 20,
# 3 darts, 2 hits, power 1.5, elevation limits given upper below lower (-10 and 30), an arc of 90, a
# spring of 10, 500 ms between shots, a target radius of 0.5 and half its shots hitting; fuzz_blob sets
# it up, steps it and sends it its events.
{ hex "00 01 $(printf %02X "$(type_index LaserTurret)") 0000000000000001 $("$tool" hash LaserTurret | cut -f2 | cut -c3-) 0000 0001 01"
  zeros 39; hex '3F800000 3F800000 3F800000'; zeros 180; zeros 8; zeros 24
  hex '00000002 3F800000 3F000000 3E800000 41A00000 00000003 00000002 3FC00000 C1200000 41F00000 42B40000 41200000'
  hex '000001F4 3F000000 42480000'; zeros 12; } >"$out/fuzz_blob/laser-turret.bin"
# A snare trap, alive, its knot at (4, 0, 0) under its rope's upper end (4, 5, 0), the snare at
# (0, 2, 0), no models, packages or animation set; and a trip wire, armed, at the origin, springing
# no trap; fuzz_blob sets each up, warns, springs, arms, debug-resets, steps and resets it.
{ hex "00 01 $(printf %02X "$(type_index Trap)") 0000000000000001 $("$tool" hash Trap | cut -f2 | cut -c3-) 00000001"
  hex '01000000'; zeros 16; hex '40800000 00000000 00000000'; zeros 16; zeros 64
  hex '40800000 40A00000 00000000 00000000 40000000 00000000'; zeros 24; zeros 64; zeros 32; zeros 16; } >"$out/fuzz_blob/trap.bin"
{ hex "00 01 $(printf %02X "$(type_index Trip)") 0000000000000001 $("$tool" hash Trip | cut -f2 | cut -c3-) 00000001"
  zeros 8; hex '01000000'; zeros 28; zeros 8; } >"$out/fuzz_blob/trip.bin"
# fuzz_traversal_records: the device type's position in the target's list, a neighbour byte, then the
# device's record: its id and its own type index, enabled, followed by 16 or 256 words of 0x30
# (offsets to byte 48, counts of 48 and more) or by 256 distinct words; the longest also brings a
# curve (neighbour 0) as blob 2.
traversal=(Ledge LedgeGrab OsricLedgeHoist LedgeShimmy Water Current Whirlpool StepUp JumpZone Crawlspace Slope PushPull SinkingSurface Snifflist)
for device in "${!traversal[@]}"; do
    header() { printf "\\x$(printf %02x "$device")\\x00"; hex "0000000000000001 $(printf %08X "$(type_index "${traversal[$device]}")") 00000001"; }
    { header; for ((w = 0; w < 16; ++w)); do printf '\x00\x00\x00\x30'; done; } >"$out/fuzz_traversal_records/overrun-$device-16.bin"
    { header; for ((w = 0; w < 256; ++w)); do printf '\x00\x00\x00\x30'; done; } >"$out/fuzz_traversal_records/overrun-$device-256.bin"
    { header; record; printf '\xB1\x0B\x00'; record; } >"$out/fuzz_traversal_records/words-$device.bin"
done
next() { printf '\xB1\x0B'; hex "$1"; }
identity() { hex '3F800000 00000000 00000000 00000000 00000000 3F800000 00000000 00000000 00000000 00000000 3F800000 00000000'; }
# A model of two transforms (id 2) instanced three times by model 1, the second instance collision-only.
{ hex '00 01 1C'; hex '0000 0000 0000 0003 0000 00 00 0003 00 00 00000000'; zeros 68
  hex '0000000000000002 0000000000000002 0000000000000002 0000 0000 0000 0001 0002 0003 00 01 00'
  next '01 1C'; hex '0000 0000 0002 0000 0000 00 00 0000 00 00 00000000'; zeros 76; identity; identity; hex '0000 0001'
} >"$out/fuzz_blob/model-references.bin"
# The same two models, the first behind an 'FNIM' prefix of one record to skip and one 8-byte entry
# (96 bytes in all), the second behind one whose entry length runs past its blob.
{ hex '00 01 1C'; hex '464E494D 00000001 00000008'; zeros 64; hex '00000007 00 310000'; zeros 12
  hex '0000 0000 0000 0003 0000 00 00 0003 00 00 00000000'; zeros 68
  hex '0000000000000002 0000000000000002 0000000000000002 0000 0000 0000 0001 0002 0003 00 01 00'
  next '01 1C'; hex '464E494D 00000000 00001000'; zeros 8; hex '0000 0000 0002 0000 0000 00 00 0000 00 00 00000000'; zeros 76; identity; identity; hex '0000 0001'
} >"$out/fuzz_blob/fnim-prefixed-models.bin"
# A Basic3D (1) of model 2, whose one renderable draws static geometry 3 of material 4 and index blob 5;
# the material's effect (6) has no parameters, techniques or shaders.
{ hex '00 01 28'; zeros 32; identity; hex '0000000000000002'; zeros 8; hex '00000000 00000000 000000A0 000000A0 0000 0000 00000040 00000000'; zeros 20
  hex '00000001'; zeros 12
  next '01 1C'; hex '0001 0001 0001 0000 0000 00 00 0003 00 00 00000000'; zeros 76; identity; hex '0000000000000003 0000 0000 0001'
  next '01 0A'; zeros 40; hex '0000000000000004 00000000 0000 03 00 00 00 0000 00000060 00000060 00000060 00000060 00000000 00000000 0001 0000 00000060 00000000'
  hex '0000000000000005 0003 0000 0000 0000 40A00000 00000000'
  next '01 17'; hex '0000000000000006'; zeros 16
  next '01 04'; zeros 8
  next '01 16'; zeros 40
} >"$out/fuzz_blob/basic3d-chain.bin"
# A visible simple object (type 77) of 288 bytes at scale 1, one with collision on and one with
# Collision 1, which ends its init without collision.
for collision in 01 02; do
    { hex '00 01 4D 0000000000000001 AF4D6221 0000 0001 01'; zeros 39; hex '3F800000 3F800000 3F800000'; zeros 196
      hex "$collision"; zeros 23; } >"$out/fuzz_blob/simple-object-$collision.bin"
done
# A visible explosive object (type 104) with collision on whose properties (blob 2, type 237) go off
# at a hit with radius 2 and damage 2.9, a chain with 5 and 1.5, a touch with 1 and 1 after 3 s.
{ hex '00 01 68 0000000000000001 225C7788 0000 0001 01'; zeros 39; hex '3F800000 3F800000 3F800000'; zeros 196
  hex '02'; zeros 15; hex '0000000000000002'
  next '01 ED 0000000000000000 40000000 4039999A 0000000000000000 40A00000 3FC00000'
  hex '0000000000000000 3F800000 3F800000 40400000 00000000 00000000 00000000'
} >"$out/fuzz_blob/explosive-object.bin"
# A unit box trigger (type 80), and a polygon trigger whose bounds are the square polygonal volume
# (blob 2, type 89) 1 high that follows it.
{ hex '00 01 50 0000000000000001 00000000 0000 0001 01 00'; zeros 38; hex '3F800000 3F800000 3F800000'; zeros 188
  hex '3F800000 00000000 00000000 00000000 00000000 3F800000 00000000 00000000 00000000 00000000 3F800000 00000000'; zeros 16
} >"$out/fuzz_blob/trigger-box.bin"
{ hex '00 01 50 0000000000000001 00000000 0000 0001 01 04'; zeros 38; hex '3F800000 3F800000 3F800000'; zeros 188
  hex '0000000000000002'; zeros 56
  next '01 59 0000000000000002 00000000 0000 0001 00000004 00000020 3F800000 00000000'
  hex '00000000 00000000 00000000 40000000 00000000 00000000 40000000 00000000 40000000 00000000 00000000 40000000'
} >"$out/fuzz_blob/trigger-polygon.bin"
# A room (type 58) whose reference group is the simple object that follows it (no group), and an
# environment (type 67) with world bounds.
{ hex '00 01 3A 0000000000000001 00000000 0000 0001 01'; zeros 39; hex '3F800000 3F800000 3F800000'; zeros 180
  hex '00 01'; zeros 6; hex '0000000000000002'; zeros 8
  next '01 4D 0000000000000002 AF4D6221 0000 0001 01'; zeros 39; hex '3F800000 3F800000 3F800000'; zeros 196; hex '02'; zeros 23
} >"$out/fuzz_blob/room.bin"
{ hex '00 01 43 0000000000000001 00000000 0000 0001'; zeros 84; hex 'C2C80000 C2C80000 C2C80000 42C80000 42C80000 42C80000'; zeros 36
} >"$out/fuzz_blob/environment.bin"
# An immediate model (1) of immediate geometry 2, of material 3 of effect 4, whose renderable samples the
# kept texture 0x200.
{ hex '00 01 1D 0001 000000000000 0000000000000002'
  next '01 0C 0000000000000003 00 01 0000 00000000 00000000 00000020 00000020 00000020 03 00 0001 00000028 0000000000000200 00000000 00000000'
  next '01 17'; hex '0000000000000004'; zeros 16
  next '01 16'; zeros 40
} >"$out/fuzz_blob/immediate-model.bin"
# The render customizers: a UV scroll and a 4 × 4 atlas of two frames.
{ hex '00 01 18 00000000 00000000 3F800000 3F800000 00000000 00000000 3E800000 3FE00000 3F000000 00000000'; } >"$out/fuzz_blob/uv-scroll.bin"
{ hex '00 01 19 00000004 00000004 3F800000 00000002 00000014 00000001 0000001E 00000006 0000001E'; } >"$out/fuzz_blob/texture-atlas.bin"
# Records of the level-logic types, whose objects the target makes too: a counter, a random group of
# two items, a timer with a random start and a direction marker, each linkless; a conditional (is the
# current room at least 3) and a looping script whose one entry sends "Run" to it after half a second.
logic() { { hex "$2"; hex "$3"; } >"$out/fuzz_blob/logic-$1.bin"; }
base="0000000000000001"
logic counter "000140" "$base C72962FC 0000 0001 0003 0000 00000000 00000000 00000000"
logic group "000144" "$base E95F47B3 0000 0001 0002 0001 00000000 00000000 00000000 0000000000000000 0000000000000001 0000000000000002"
logic timer "00014E" "$base CC5C411D 0000 0001 40000000 3F000000 01000000 00000000 00000000 00000000"
logic direction "000156" "$base 03E3F7C3 0000 0001 3F800000 40000000 40400000 00000000 00000000 00000000 00000000 00000000"
logic conditional "00013F" "$base BD93E39A 0000 0001 0000000000000000 00000003 00000004 00000003 00000000 00000000 00000000"
logic script "00014C" "$base 2F0B4FF7 0000 0001 00000001 00000030 3F800000 00000001 01000000 00000000 00000000 00000000 3F000000 00000000 0000000000000001 0015A4AF 00000000 01000000 00000000"
# A counter whose one link sends "Hit" (0x00130037) to itself on "Count Changed" (0xF878CBE1) with a
# parameter record 24 bytes before its blob's end, and one with it 16 bytes before, where the record's
# flag at byte 20 lies past the end: the load refuses that one.
counter_hit() { echo "$base C72962FC 0001 0001 0003 0000 00000001 00000020 00000000 F878CBE1 00000000 00130037 $1 $base 0000000000000000 0000 000000000000"; }
logic counter-hit "000140" "$(counter_hit 00000030)"
logic counter-hit-params-past-end "000140" "$(counter_hit 00000038)"
# A cinematic (type 33) of two one-second chunks without models, each with a one-key camera at 16
# bytes into the chunk; a camera fly-through (31) of two keys cut at the second; a locator (55) of
# clip 0x77 without a model, switched off after half a second.
key() { hex "00000000 00000000 00000000 3F800000 00000000 00000000 00000000 42340000 00000000 00000000 41200000 40000000 42C80000 41A00000"; }
chunk() { hex '00000000 00000000 00000010 3F800000 41F00000 00000001 00000000 00000010'; key; }
{ hex '00 01 21 00000000 00000000 00000002 00000230 00000220 00000000'; zeros 520; hex '00000000 00000000 00000058 00000000'; chunk; chunk
} >"$out/fuzz_blob/cinematic.bin"
# An in-level cinematic (type 98) without a soundtrack, playing the engine cinematic 2 behind it: the
# cinematic above with clips 0x71 of frames 0 to 9 and 0x72 of 0 to 4.
{ hex "00 01 62 $base 06CB20BE 0000 0001 0000000000000002 00000000 00000000 00000000 00000000 00000000 00000000 B10B"
  hex '01 21 00000000 00000002 00000002 00000230 00000220 00000000 0000000000000071 00000000 00000009 0000000000000072 00000000 00000004'
  zeros 488; hex '00000000 00000000 00000058 00000000'; chunk; chunk
} >"$out/fuzz_blob/cinematic-player.bin"
# The in-level cinematic again, its engine cinematic now of one model (the two-transform model 3 of
# model-references.bin) that a still one-frame animation in each chunk poses.
posechunk() { hex '00000001 00000000 0000001C 3F800000 00000000 0000003C 00000064 41F00000 00000001 00000000 00000010'; key
    hex '3F800000 3F800000 00000001 00000000 00000000 00000000 0000000000000000 0000000000000000'; zeros 20; }
{ hex "00 01 62 $base 06CB20BE 0000 0001 0000000000000002 00000000 00000000 00000000 00000000 00000000 00000000 B10B"
  hex '01 21 00000001 00000002 00000002 00000230 00000220 00000000 0000000000000071 00000000 00000009 0000000000000072 00000000 00000004'
  zeros 480; hex '00000040 00000370 00000000 00000000 000000A0 00000000'; posechunk; posechunk; hex '0000000000000003'; zeros 56
  next '01 1C'; hex '0000 0000 0002 0000 0000 00 00 0000 00 00 00000000'; zeros 76; identity; identity; hex '0000 0001'
} >"$out/fuzz_blob/cinematic-player-posed-model.bin"
{ hex '00 01 1F 41F00000 00000002 00000001 00000080'; key; key; hex '00000001'; } >"$out/fuzz_blob/flythrough.bin"
{ hex '00 01 37'; printf 'fire\0'; hex '0000000000000077 FFFFFFFF 00000000 00000000'; zeros 36; hex '00000000 3F800000 00000001 00000001 3F000000 00000000'
} >"$out/fuzz_blob/locator.bin"
# A one-segment curve (x = u) and two move points naming each other as spline control points, the
# first also naming an id nobody has: the game's create callbacks of curves and move points.
{ hex '00 01 12 00000000'; zeros 24; hex '00000004 00000034 00000001 00000064 00000002 00000068'
  hex '00000000 00000000 00000000 40000000'; zeros 32; hex '3F800000 00000000 3F800000'; } >"$out/fuzz_blob/curve.bin"
movepoint() { hex "$1 683317AB 0000 0001 3F800000 00000000 40000000 0001 0003 00000000 00000000"; zeros 24; hex "$2 00000050 00000000 00000000 $3"; }
{ hex '00 01 45'; movepoint 0000000000000001 00000002 '0000000000000002 0000000000000099'
  next '01 45'; movepoint 0000000000000002 00000001 '0000000000000001'; } >"$out/fuzz_blob/movepoints.bin"

# fuzz_biplane_curves: blobs of a type byte (0 a flight curve, 3 a raw blob) and a record, the blobs
# after the first behind the marker B1 0B; blob k has id k + 1. A curve of three stages (yaw 90, 90,
# 180; pitch 0, -90, 90; roll 45, 45, -90), one without points, one whose last point runs past its
# blob, and the curve behind a raw blob.
curve_header() { hex "0000000000000001 $("$tool" hash BiplaneCurve | cut -f2 | cut -c3-) 0000 0001 $(printf %08X "$1") 00000018"; }
spiral() { curve_header 3
  hex '42B40000 00000000 42340000 41F00000 00000000 40A00000 C1A00000 00000000'
  hex '42B40000 C2B40000 42340000 42200000 41200000 40000000 00000000 00000000'
  hex '43340000 42B40000 C2B40000 41A00000 00000000 00000000 41700000 00000000'; }
spiral >"$work/spiral"
{ printf '\x00'; cat "$work/spiral"; } >"$out/fuzz_biplane_curves/spiral.bin"
{ printf '\x00'; curve_header 0; } >"$out/fuzz_biplane_curves/no-points.bin"
{ printf '\x00'; head -c 88 "$work/spiral"; } >"$out/fuzz_biplane_curves/points-past-blob.bin"
{ printf '\x03'; zeros 24; printf '\xB1\x0B\x00'; cat "$work/spiral"; } >"$out/fuzz_biplane_curves/after-raw-blob.bin"

# fuzz_boot_files: an even first byte and "boot.ini", or an odd one and "domainUID.dir".
{ printf '\x00'; cat demo/boot.ini; } >"$out/fuzz_boot_files/boot.ini"
printf '\x00[Default]\nFirstDomain=Level\nOther = x ; comment\n[Next]\nFirstDomain=no\n' >"$out/fuzz_boot_files/boot-sections.ini"
"$tool" dir build demo/domains.txt "$work/demo.dir" >/dev/null
{ printf '\x01'; cat "$work/demo.dir"; } >"$out/fuzz_boot_files/demo.dir"
printf 'FirstDomain packs/first.PQ\nfirstdomain packs/again.PQ\nx x.PQ\nLevel01 packs/levels/level01.PQ\n' >"$work/domains.txt"
"$tool" dir build "$work/domains.txt" "$work/four.dir" >/dev/null
{ printf '\x01'; cat "$work/four.dir"; } >"$out/fuzz_boot_files/four.dir"

# fuzz_save_file: whole slot files, an empty slot and saves whose clients hold values, spare areas
# among them.
printf 'empty\n' >"$work/empty.txt"
"$tool" save build "$work/empty.txt" "$out/fuzz_save_file/empty.sav" >/dev/null
cat >"$work/progress.txt" <<'DESC'
scene 4
percent 55
data 0xA0 0 0 11
client PLYE
  int 0x01020304 -1 7
  bit 1 0 1 1
client GLBL
  int 3 2 1
client NSID
  bytes 00112233445566778899AABBCCDDEEFF
client ZZ01
  bytes 616263
client ju01
  int 1 2 3 4 5 6 7 8
  bit 1 1 0 1
DESC
"$tool" save build "$work/progress.txt" "$out/fuzz_save_file/progress.sav" >/dev/null
{ echo "scene 9"; echo "percent 100"
  for id in ju01 ju02 jua3 ju04 rg01 rg02 dg01 pf01 cva3 ska0 ska1 MNUS MNUI; do echo "client $id"; echo "  int $(seq -s " " 0 199)"; done; } >"$work/spares.txt"
"$tool" save build "$work/spares.txt" "$out/fuzz_save_file/spares.sav" >/dev/null
# Every spare area given out: the most clients a slot file holds.
for ((n = 80; n > 0; --n)); do
    for ((i = 0; i < n; ++i)); do printf 'client S%03d\n  int %d\n' "$i" "$i"; done >"$work/full.txt"
    "$tool" save build "$work/full.txt" "$out/fuzz_save_file/full.sav" >/dev/null 2>&1 && break
done

# fuzz_test_movie: movies with and without alpha, with tracks, repeats and odd sizes.
movie() { printf '%b' "$2" >"$work/$1.txt"; "$tool" movie build "$work/$1.txt" "$out/fuzz_test_movie/$1.vmov" >/dev/null; }
movie plain 'size 4 4\nrate 30\nframe 16 128 128\n'
movie alpha 'size 5 3\nrate 25 2\nalpha\nframe 16 128 128 0\nrepeat 3 235 128 128 255\nframe 81 90 240 128\n'
movie tracks 'size 7 9\nrate 60\ntrack 1\ntrack 3\ntrack 4294967295\nrepeat 4 16 128 128\nrepeat 2 235 16 240\n'
movie all 'size 3 1\nrate 1000 1000\nalpha\ntrack 0\ntrack 16\nrepeat 10 1 2 3 4\nframe 255 255 255 255\nrepeat 5 0 0 0 0\n'

# fuzz_game_ini: the demo's options and options that reach the soak list, the cut values and PAL.
cp demo/vyrn09.ini "$out/fuzz_game_ini/demo.ini"
printf 'BOOT=soak\nSoakLevels=ju01,ju02 rg01;dg01\nLanguageSetting=EN_US\nLanguageSetting=FR_FR\nLanguageSetting=DE_DE\nVideoSystem=PAL\nDefaultRegion=EN_CA\n' >"$out/fuzz_game_ini/soak.ini"
printf 'BOOT=audiomasher\nNoMusic=1\nNoSoundFX=1\nWatermark=%s\nWatermarkAlpha=300\nWatermarkSize=-1.5\ndumpCinematics=1\ndumpCinematicsFrameRate=29.97\nProfFuncUp=%s\nMNUS=ABCDE\nMNUI=X\nShowMenuOnBoot=0\nNoDamage=1\n' \
    "$(printf 'w%.0s' $(seq 300))" "$(printf 'p%.0s' $(seq 80))" >"$out/fuzz_game_ini/cut.ini"
printf '[Scene Dependencies]\nSceneDependency=/vyrn/global_scenes/com1, ju01\nSceneDependency=com1 ju02\nSceneDependency=abc ju03\nSceneDependency=only\nSceneDependency=, ,\n' >"$out/fuzz_game_ini/dependencies.ini"

# fuzz_ini: INI text of every shape the reader takes.
cp demo/vyrn09.ini "$out/fuzz_ini/demo.ini"
cp demo/boot.ini "$out/fuzz_ini/boot.ini"
printf '[Default]\r\nFirstDomain = 12 ; c\r\nScale=1.5e3\r\nKey=a\r\nKey=b\r\nKey = "c d"\r\n\r\n# x\r\nBOOT\r\n=v\r\n' >"$out/fuzz_ini/shapes.ini"

# fuzz_disc_path: a root, a new line and a name; or a name alone.
printf 'packs/demo.PQ' >"$out/fuzz_disc_path/plain"
printf 'disc\nPACKS\\Demo.pq' >"$out/fuzz_disc_path/backslash"
printf '.\na/./b//c/../d' >"$out/fuzz_disc_path/dots"
printf '/abs/root\n../outside' >"$out/fuzz_disc_path/outside"

# fuzz_texture_file: a 64 x 64 picture (a golden image of the pipe's tests) in every texture format.
for format in I4 I8 IA4 IA8 RGB565 RGB5A3 RGBA8 CMPR; do
    "$tool" texture build tests/Platform/Console/GX/golden/lit_textured_triangle.png "$format" "$out/fuzz_texture_file/$format.tpl" >/dev/null
done

# fuzz_display_list: a choice byte (1 short positions, 2 colours, 4 normals, 8 texture coordinates,
# 16 indexed positions, 32 culling), then a list of draw commands (0x80 | primitive << 3 | format,
# a 16-bit vertex count, the vertices) padded with no-operations. Big-endian floats: 3F800000 1,
# BF800000 -1, C0000000 -2.
one='\x3F\x80\x00\x00' minus='\xBF\x80\x00\x00' two='\xC0\x00\x00\x00' zero='\x00\x00\x00\x00'
list() { printf '%b' "$2" >"$out/fuzz_display_list/$1"; }
list triangle '\x00\x88\x00\x03'"$minus$minus$two$one$minus$two$zero$one$two"'\x00\x00\x00'
list quad-colours '\x02\x80\x00\x04'"$minus$minus$two"'\xFF\x00\x00\xFF'"$one$minus$two"'\x00\xFF\x00\xFF'"$one$one$two"'\x00\x00\xFF\x80'"$minus$one$two"'\xFF\xFF\xFF\x00'
list lit-textured '\x0C\x98\x00\x03'"$minus$minus$two$zero$zero$one$zero$zero$one$minus$two$zero$zero$one$one$one$zero$one$two$zero$zero$one$zero$one"
list indexed-strip '\x30\x90\x00\x05\x00\x00\x00\x01\x00\x07\xFF\xFF\x12\x34\xA8\x00\x02\x00\x03\x00\x04'
list short-lines-points '\x01\xA0\x00\x02\xFE\x00\xFE\x00\xFE\x00\x01\x00\x01\x00\xFE\x00\xB0\x00\x01\x00\x00\x00\x00\xFF\x00'
list unknown-opcode '\x00\x88\x00\x03'"$minus$minus$two$one$minus$two$zero$one$two"'\x08\x88\x00\x01'
list cut-short '\x00\x88\x00\x03'"$minus$minus$two$one$minus"

# fuzz_physics_data: a collision mesh's physics data: a floor mesh, shapes of every kind in a jointed
# system, and data with nothing in it.
physics() { printf '%b' "$2" >"$work/$1.txt"; "$tool" physics build "$work/$1.txt" "$out/fuzz_physics_data/$1.bin" >/dev/null; }
physics floor 'layer 1\nmesh floor\nvertex -1 0 -1\nvertex 1 0 -1\nvertex -1 0 1\nvertex 1 0 1\ntriangle 0 2 1\ntriangle 1 2 3\nsingle floor\nsystem\nbody floor motion fixed\n'
physics jointed 'layer 4\nsphere head 0.2\nbox chest 0.3 0.4 0.2 radius 0.01\ncapsule arm 0 -0.3 0 0 0.3 0 0.08\ncylinder leg 0 -0.4 0 0 0.4 0 0.1
convex hand radius 0.01\nvertex 0 0 0\nvertex 0.1 0 0\nvertex 0 0.1 0\nvertex 0 0 0.1\ntransform palm hand 0 -0.1 0 0 0 0.6 0.8\nlist torso chest arm palm
mesh plate\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\ntriangle 0 2 1 key 4 material 2\nsingle chest\nsystem
body torso mass 10 joint 0 anchor filter 1 0\nbody head mass 1 position 0 0.6 0 joint 1 filter 2 1\nbody leg mass 3 position 0 -0.8 0 rotation 0 0 0.6 0.8 joint 2 filter 3 1
ragdoll 0 1 pivot 0 0.4 0 0 -0.2 0 twist 0 1 0 0 1 0 plane 1 0 0 1 0 0 cone 0.7 planes -0.3 0.3 twists -0.5 0.5 friction 1 tau 0.8 stabilised
hinge 0 2 pivot 0 -0.4 0 0 0.4 0 axis 1 0 0 1 0 0\nspring 1 world pivot 0 0 0 0 2 0 length 1.5\nsystem\nbody plate motion keyframed renderable 3\n'
physics empty ''
# fuzz_blob: the floor's collision mesh, its physics data whole: the 'HAVK' header (size, layer 1),
# the data, a record without surfaces and two triangle infos.
floor="$out/fuzz_physics_data/floor.bin"
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index CollisionMeshBlob)")"; printf 'HAVK'; hex "$(printf %08X "$(stat -c %s "$floor")") 00000001 00000000"
  cat "$floor"; zeros 8; hex '00000000 00000000 00000000 3F800000 00000000 3F800000 00000000 00000000'; zeros 16
} >"$out/fuzz_blob/collision-mesh-floor.bin"
# An animation set of a playable character (type 2) whose one entry names its state "jump" and the
# two-second clip that follows it (blob 2); the entry has no sounds or effects.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index AnimationSet)")"
  hex '00000002 00000001 0000000C 0000006C 00000071 01010000 3F000000 00'; zeros 7; hex '0000000000000002'; zeros 40
  hex '00000000 00000000 00000000 00000000 0000000000000000'; printf 'jump\0\0'
  next "01 $(printf %02x "$(type_index ComboAnimBlob)") 40000000 41F00000 0000003C"; zeros 48
} >"$out/fuzz_blob/animation-set.bin"
# A projectile spawner 1 above the origin firing along +x at speed 8, twice a second, at most two
# alive, on from the start, its projectile a plain one of 2 s (blob 2) with a sphere body of mass 1.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index ProjectileSpawner)")"
  hex "0000000000000001 $("$tool" hash ProjectileSpawner | cut -f2 | cut -c3-) 00000001"
  hex '00000000 3F800000 00000000 3FC90FDB 00000000 00000000 41000000 40000000 00000002 00000000 0000000000000002 01'; zeros 7; zeros 8
  next "01 $(printf %02x "$(type_index ProjectileAsset)")"; zeros 64; hex '3F800000 3F000000'; zeros 20; zeros 56; zeros 4
  zeros 16; zeros 56; hex '00000000 00000000 40000000 00000000'; zeros 8; hex '41000000 00000001'; zeros 24; zeros 24
} >"$out/fuzz_blob/projectile-spawner.bin"
# A light of intensity 2, on at the start, under a distance rule of 10, whose flicker (blob 2: every
# channel by one factor, 0.1 s apart plus up to 0.05 s, blending over 0.02 s) runs at speed 1; and a
# strobe alone (low colour 0.2 with alpha 0, half-second fades, holds of 1 s plus up to 0.5 s), which
# fuzz_blob sets on a temporary light of its own. fuzz_blob switches, recolours, steps and resets them.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index light)")"
  hex "0000000000000001 $("$tool" hash light | cut -f2 | cut -c3-) 00000001"
  hex '0000000000000002 3F800000 01000000'; zeros 16; zeros 64; hex '3F800000 41200000 0000FFFF'
  hex '3F800000 3F000000 3E800000 40000000 00000000 00000000 00000000 40A00000'; zeros 36
  next "01 $(printf %02x "$(type_index Light_Effect_Flicker)")"
  hex "0000000000000002 $("$tool" hash Light_Effect_Flicker | cut -f2 | cut -c3-) 00000001"
  hex '3F000000 3F000000 3F000000 3F000000 3DCCCCCD 3D4CCCCD 3CA3D70A 00000001'; zeros 8
} >"$out/fuzz_blob/light-flicker.bin"
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index Light_Effect_Strobe)")"
  hex "0000000000000001 $("$tool" hash Light_Effect_Strobe | cut -f2 | cut -c3-) 00000001"
  hex '3E4CCCCD 3E4CCCCD 3E4CCCCD 00000000 3F000000 3F000000 3F800000 3F800000 3F000000 3F000000'; zeros 8
} >"$out/fuzz_blob/light-strobe.bin"
# A HUD of every feature whose one image list names two images (ids 2 and 3, not loaded) in each of
# its ten lists, and whose movie object is missing; fuzz_blob enters, announces, steps and leaves it.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index HudVyrn)")"
  hex "0000000000000001 $("$tool" hash HudVyrn | cut -f2 | cut -c3-) 00000001"
  hex '0000007F 00000000 0000000000000000 00000001 00000000'
  for list in 0 1 2 3 4 5 6 7 8 9; do hex '00000002 000001F0'; done
  hex '0000000000000002 0000000000000003 0000000000000000 0000000000000000'
  zeros 336; hex '00000000 00000000'
  hex '0000000000000002 0000000000000003'
} >"$out/fuzz_blob/hud-radar-lists.bin"
# An on-screen text whose default text follows it, and a hint box likewise; fuzz_blob queues more
# messages than the text holds, steps past their times and switches the hint box on and off.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index UI_Flash_On_Screen_Text)")"
  hex "0000000000000001 $("$tool" hash UI_Flash_On_Screen_Text | cut -f2 | cut -c3-) 00000001"
  hex '00000000 00000000 43C80000 42C80000 00000030 00000000 00000000 00000000'
  printf 'Hello\0'
} >"$out/fuzz_blob/on-screen-text.bin"
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index UI_Hint_Box)")"
  hex "0000000000000001 $("$tool" hash UI_Hint_Box | cut -f2 | cut -c3-) 00000001"
  hex '00000020 00000000 00000000 00000000'
  printf 'Hint\0'
} >"$out/fuzz_blob/hint-box.bin"
# A text box object with bounds, the debug font, a backdrop colour, a shadow and its text key behind
# its record; fuzz_blob shows, fills, clears, hides and resets it.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index text_box)")"
  hex "0000000000000001 $("$tool" hash text_box | cut -f2 | cut -c3-) 0000 0001"
  hex '00000098 3DCCCCCD 3E4CCCCD 3F000000 3E800000 00000000 00000002 3CA3D70A 3D23D70A 00000000 00000000 FFFFFFFF'
  zeros 16; hex '00000001 00000000 00000064 3F800000 00000000 000000FF'; zeros 24
  hex '11223344 40400000 BFC00000 00000000 00000000 00000000'
  printf 'TB_HELLO\0'
} >"$out/fuzz_blob/text-box.bin"
# A UI controller widget (blob 1) at (-400, 100) anchored top left, visible and focused, whose select
# motion (blob 2) moves it 100 right over a second with ramps of a quarter second and fades it out
# (loop point 0.5); fuzz_blob shows, hides, selects and steps the widget, and plays the motion alone.
ui_widget() {
  printf "\\x00\\x01\\x$(printf %02x "$(type_index UI_Controller)")"
  hex "0000000000000001 $("$tool" hash UI_Controller | cut -f2 | cut -c3-) 0000 0001"
  hex '3F800000 00000000 00000000 C3C80000 00000000 3F800000 00000000 42C80000 00000000 00000000 3F800000 00000000'
  hex '00000000'; zeros 4; zeros 8; hex '00000043 00000001 FFFFFFFF'; zeros 4; hex '0000000000000002'; zeros 8
  hex '80'; zeros 7; zeros 32; zeros 4; zeros 4; zeros 8; zeros 8
  next "01 $(printf %02x "$(type_index UI_Motion)")"
  hex "0000000000000002 $("$tool" hash UI_Motion | cut -f2 | cut -c3-) 0000 0001"; zeros 8
  hex '02 00 0000'; zeros 4; zeros 8; hex '0000002C 3F800000 3F000000 00'; zeros 3
  hex '00000000 00000000 3F800000 3E800000 3E800000 01'; zeros 3; hex '42C80000'; zeros 16
  hex '00000003 00000000 3F800000 00000000 00000000 01'; zeros 3; hex 'FF00'; zeros 18
}
ui_widget >"$out/fuzz_blob/ui-widget-motion.bin"
# The widget part of an image or box record of type $1 at the centre, 100 x 60, visible and
# brightened at brightness 0x40.
ui_header() {
  printf "\\x00\\x01\\x$(printf %02x "$(type_index "$1")")"
  hex "0000000000000001 $("$tool" hash "$1" | cut -f2 | cut -c3-) 0000 0001"
  hex '42C80000 00000000 00000000 00000000 00000000 42700000 00000000 00000000 00000000 00000000 3F800000 00000000'
  hex '00000004'; zeros 4; zeros 8; hex '00000201 00000001 FFFFFFFF'; zeros 4; zeros 16
  hex '40'; zeros 7; zeros 32; zeros 4; zeros 4; zeros 8
}
# An image of a prototype that is not loaded, its corners the plain UVs; fuzz_blob sets it up,
# textures, attaches, detaches, brightens, steps and draws it and has it play the movie its record names.
{ ui_header UI_Image; zeros 8; hex '0000000000000300 0000 0000 00000000'
  hex '00000000 3F800000 FFFFFFFF 00000000 00000000 FFFFFFFF 3F800000 00000000 FFFFFFFF 3F800000 3F800000 FFFFFFFF'; zeros 16
} >"$out/fuzz_blob/ui-image.bin"
# A box of nine parts turned a quarter, borders 10 x 10, its sides repeating every 20 units and its
# centre every 40 x 20, one V repeat length 0.
{ ui_header UI_Box; zeros 8
  for part in 0 1 2 3 4 5 6 7 8; do
    hex '0000000000000300 0000 0000 00000000 FFFFFFFF 00000000 00000000 3F800000 00000000 00000000 3F800000 3F800000 3F800000 00000001 01'
    zeros 7
  done
  hex '41200000 41200000 41A00000 00000000 42200000 41A00000 01 01 01 00 00'; zeros 3; zeros 16
} >"$out/fuzz_blob/ui-box.bin"
# The text part of a text or user-string record: a string id, font 0, glyphs 16 x 16 advancing 18,
# insets of 4, justified both ways, shrinking to fit, a red shadow offset (1, 1).
ui_text_part() {
  hex '5A6B7C8D 00000000 0000000000000000 10 10 12 00 04 04 04 04 02 01 02 00 FF0000FF 3F800000 3F800000 00000000 00000000'
}
# A text widget whose string is not in any table; fuzz_blob points it at strings, shrinks and draws it.
{ ui_header UI_Text; ui_text_part; zeros 8; } >"$out/fuzz_blob/ui-text.bin"
# A user string of room 8 and maximum 3; fuzz_blob types into it, deletes and changes its maximum.
{ ui_header UI_User_String; ui_text_part; hex '08 03 0000'; zeros 8; zeros 12; } >"$out/fuzz_blob/ui-user-string.bin"
# A string reference (blob 1) carrying a string id; fuzz_blob reads it live and as a record.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index StringReference)")"
  hex "0000000000000001 $("$tool" hash StringReference | cut -f2 | cut -c3-) 0000 0001"
  hex '5A6B7C8D'; zeros 8; zeros 4
} >"$out/fuzz_blob/string-reference.bin"
# A random UI group (blob 1) of two members, the controller widget blob 2 and an id naming nothing,
# with one deactivation script that is not there; fuzz_blob sends it the page events.
ui_controller() {
  hex "$1 $("$tool" hash UI_Controller | cut -f2 | cut -c3-) 0000 0001"
  identity; zeros 4; zeros 4; zeros 8; hex '00000001 00000000 FFFFFFFF'; zeros 4; zeros 16; hex '80'; zeros 7; zeros 32; zeros 16; zeros 8
}
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index UI_Group)")"
  hex "0000000000000001 $("$tool" hash UI_Group | cut -f2 | cut -c3-) 0000 0001"
  hex '00000002 00000038 00000000 00000000 00000001 00000048 01 000000'; zeros 8; zeros 4
  hex '0000000000000002 0000000000000009 0000000000000003'
  next "01 $(printf %02x "$(type_index UI_Controller)")"; ui_controller 0000000000000002
} >"$out/fuzz_blob/ui-group-random.bin"
# A widget-form loading screen (blob 1) with the controller widget blob 2, a caption key, a picture
# entry and a movie entry (V7), cropped on the left, changing every quarter second; fuzz_blob starts
# it for the menu and a level, steps and stops it.
{ printf "\\x00\\x01\\x$(printf %02x "$(type_index LoadingScreen)")"
  hex "0000000000000001 $("$tool" hash LoadingScreen | cut -f2 | cut -c3-) 0000 0001"
  hex '00000001 00000050 00000058 00000000 00000000 00000002 00000060 102030FF 3E800000 00000001 00'; zeros 7
  zeros 8; zeros 8
  hex '0000000000000002'; printf 'LOADING\0'
  zeros 16; zeros 4; zeros 12
  zeros 16; hex '00000007'; zeros 12
  next "01 $(printf %02x "$(type_index UI_Controller)")"; ui_controller 0000000000000002
} >"$out/fuzz_blob/loading-screen-widgets.bin"
# Every seed above again, its first record behind an 'FNIM' prefix of one parameter (32 bytes in
# all: Probe = "1"), which every type's loader skips: the blob must make the same entity.
fnim_prefix() { hex '464E494D 00000000 00000008 00000000 00000000 875AA6C8 00 310000 00000000'; }
for seed in "$out"/fuzz_blob/*.bin; do
    case $(basename "$seed") in fnim-*|type-*) continue ;; esac
    { head -c 3 "$seed"; fnim_prefix; tail -c +4 "$seed"; } >"$out/fuzz_blob/fnim-$(basename "$seed")"
done

# fuzz_anim_blob: compressed animation blobs: every kind of joint channel over a few frames with
# visibility and morph weights, more joints than one-byte channel indices reach with linear blends,
# and a clip of visibility alone.
anim() { printf '%b' "$2" >"$work/$1.txt"; "$tool" anim build "$work/$1.txt" "$out/fuzz_anim_blob/$1.bin" >/dev/null; }
anim keyed 'frames 4 2\njoints 3\nmorphs 2\ntexmerge 0.5 1.5 0x11 0x22\nrotate 0 0 0 0 0 1\nrotate 0 4 0 0 0.7071 0.7071\nrotate 1 2 0.5 0.5 0.5 0.5
rotate 2 1 -1 0 0 0\ntranslate 1 0 0 0 0\ntranslate 1 2 2 4 6\ntranslate 2 3 1 2 3\nscale 0 0 1 1 1\nscale 0 4 2 2 2
visible 7 0 1\nvisible 7 2 0\nvisible 9 3 0\nmorph 1 0 0\nmorph 1 4 1\n'
anim wide 'frames 2 1\njoints 300\nnlerp\ntranslate 299 0 1 2 3\ntranslate 299 2 5 6 7\nrotate 298 0 0 1 0 0\nrotate 298 2 1 0 0 0\n'
anim visibility 'frames 40 30\nvisible 1 0 0\nvisible 2 5 0\nvisible 1 20 1\n'

# fuzz_model_params: a character byte (bit 0: the boy), then a model blob: its 'FNIM' prefix (the tag,
# the count n of 56-byte records, the length of the entries, 8 zero bytes, the records) and the
# entries, read from standard input, each a name hash, the extra words w and the value text, 8 + 4w
# bytes.
param() {
    local length=$((${#2} + 1)) words=0
    ((length > 3)) && words=$(((length - 3 + 3) / 4))
    hex "$("$tool" hash "$1" | cut -f2 | cut -c3-)"; hex "$(printf %02X "$words")"
    printf '%s' "$2"; zeros $((3 + 4 * words - ${#2}))
}
fnim() {
    local entries="$work/fnim-entries"
    cat >"$entries"
    printf "\\x$(printf %02x "$1")FNIM"; hex "$(printf %08X "$2")"; hex "$(printf %08X "$(stat -c %s "$entries")")"; zeros $((8 + 56 * $2))
    cat "$entries"
}
{ param MoveSpeedNormal '(1.5, 2.5)'; param UseMinimumWalkSpeed TRUE; } | fnim 0 0 >"$out/fuzz_model_params/demo.bin"
{ param NormalTurnFactor 21; param StoppedTurnSpeedUp 2; param AttackTurnFactor 3; param AirTurnFactor 4
  param MoveSpeedNormal '0.5, 5, 9, 0.25, 0.75, 0.95'; param MoveSpeedJump '0.5 4 8 0.125 0.875 0.5'; param AnimWalk '2,0.5,1.5'
  param AnimRun '[6; -1]'; param MoveAcceleration 4; param MoveDeceleration 1e39; param SkidStopDeceleration 2.5
  param SkidStopDecelTime 0.5; param SkidStopLerpTime 0.25; param MinimumRunTime 1.25; param UseMinimumWalkSpeed true
  param NormalTurnFactor 30; } | fnim 1 1 >"$out/fuzz_model_params/every-key.bin"
# The last entry claims five extra words and has four bytes.
{ param AirTurnFactor fast; param UseMinimumWalkSpeed 0; hex "$("$tool" hash Cut | cut -f2 | cut -c3-) 05"; printf 'TRUE'
} | fnim 0 0 >"$out/fuzz_model_params/cut.bin"

# fuzz_curve_camera: blobs of a type byte (0 a curve camera, 1 a curve, 2 a raw blob) and a record,
# the blobs after the first behind the marker B1 0B; blob k has id k + 1. Two straight curves 10
# long, the player curve along z from the origin (id 1) and the camera curve from (5, 3, 0) (id 2),
# then a rail curve camera on them (id 3) with beads at 0 and 1; the same with one bead, with a third
# bead past its blob, and with its curves behind it.
mkdir -p "$out/fuzz_curve_camera"
line_curve() { hex "00000000 C1200000 C1200000 C1200000 41200000 41200000 41200000 00000004 00000034 00000001 00000064 00000002 00000068"
  hex "$1 00000000 00000000 41A00000 00000000 00000000 00000000 00000000 00000000 00000000"
  hex '41200000 00000000 3F800000'; }
curve_camera() { hex "0000000000000003 $("$tool" hash CurveCamera | cut -f2 | cut -c3-) 0000 0001 00000000 00000000"
  hex "00000000 00000001 00000000 00000000 0000000000000001 0000000000000002 $(printf %08X "$1") 00000070"
  hex '00000000 00000000 00000000 00000000 00000001 00000000 3F800000 00000000 00000000 461C4000 00000000 00000000'
  hex '00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'
  if [ "$2" -gt 1 ]; then hex '3F800000 3F800000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000'; fi; }
curves() { printf '\x01'; line_curve '00000000 00000000 00000000'; printf '\xB1\x0B\x01'; line_curve '41200000 40C00000 00000000'; }
{ curves; printf '\xB1\x0B\x00'; curve_camera 2 2; } >"$out/fuzz_curve_camera/rail.bin"
{ curves; printf '\xB1\x0B\x00'; curve_camera 1 1; } >"$out/fuzz_curve_camera/one-bead.bin"
{ curves; printf '\xB1\x0B\x00'; curve_camera 3 2; } >"$out/fuzz_curve_camera/beads-past-blob.bin"
{ printf '\x00'; curve_camera 2 2; printf '\xB1\x0B'; curves; } >"$out/fuzz_curve_camera/curves-after.bin"

# fuzz_sound_project: event projects of the audio kit: nested groups with 2-D and 3-D events,
# user properties of each type, named parameters, a looping stream; and the smallest project.
mkdir -p "$out/fuzz_sound_project"
cat >"$work/sound.txt" <<'DESC'
project MUSCs
category music
category theme parent=music volume=0.5
group Level
group Level/Birds
event Level/theme category=theme loop stream ms=40
property CHAR int 2
property ANIM string noStop
event Level/Birds/tweet 3d min=2 max=40 instances=3 ms=20 rate=16000
property SURFACE string default
property gain float 0.25
parameter rpm 800 7000
parameter load 0 1
DESC
"$tool" sound build "$work/sound.txt" "$out/fuzz_sound_project/level.fev" >/dev/null
printf 'project P\ngroup G\nevent G/e\n' >"$work/small.txt"
"$tool" sound build "$work/small.txt" "$out/fuzz_sound_project/small.fev" >/dev/null

# fuzz_uimovie: the demo's UI movie (every fill, nested masks, a bitmap font, actions).
mkdir -p "$out/fuzz_uimovie"
"$tool" uimovie build demo/hud.uimovie.txt "$out/fuzz_uimovie/hud.uim" >/dev/null
