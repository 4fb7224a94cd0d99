#pragma once
// Descriptions of NPC records for scenes loaded through the real loading road: the record of an NPC
// made as one type whose header may claim another, and the model and character it wears.

#include <string>

namespace NPCRecordTest {

/// A model blob (0x500) and the character record (0x520) that wears it.
inline std::string Character() { return "blob 0x500 RawBlob\n  u32 1 2 3 4\nblob 0x520 CharacterAssets\n  u64 0x500\n  pad 216\n"; }

/// The description of an NPC record of the blob type `madeAs` whose header claims `claimed`,
/// wearing `character` (0: none), with `EnemyFlags`; 416 bytes, enough for every NPC kind.
inline std::string Record(const std::string& id, const std::string& madeAs, const std::string& claimed, const std::string& character = "0x520",
                          int enemyFlags = 1) {
    return "blob " + id + " " + madeAs + "\n  u64 " + id + "\n  type " + claimed + "\n  u16 0 0x0001\n  u64 " + id + "\n  type " + claimed +
           "\n  u16 0 0x0001\n  u8 0 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0.0 0.0 0.0\n  f32 1.0 2.0 3.0\n  f32 1.0 1.0 1.0\n  pad 12\n  u64 0 0\n  u32 0 0\n  ptr end" +
           id + "\n  ptr end" + id +
           "\n  u16 0 0\n  u32 0\n  f32 0.0 0.0\n  u32 0 0\n  u64 0\n  u64 0\n  pad 24\n  u32 0 0 0 0\n  pad 24\n  pad 20\n  pad 12\n  pad 8\n"
           "  u64 0 " +
           character + "\n  pad 24\n  u64 0\n  u32 " + std::to_string(enemyFlags) +
           "\n  pad 4\n  u64 0 0\n  u32 0\n  u32 0 0\n  pad 4\n  pad 8\n  u32 1\n  f32 10.0 5.0 5.0\n  pad 32\n  label end" + id + "\n";
}

} // namespace NPCRecordTest
