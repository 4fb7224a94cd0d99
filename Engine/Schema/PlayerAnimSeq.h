#pragma once
// A player animation sequence: its options and its entries, each an animation to play once or in a
// loop, with its blend, speed and loop time.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct PlayerAnimSeqEntry {
    uid AnimID;          ///< the animation blob to play
    BE<float> BlendTime; ///< into this entry: negative 0.15 s, 0 none
    BE<float> Speed;
    BE<float> LoopTime;  ///< seconds a looping entry plays before the sequence moves on
    uint8_t PlayOnce;    ///< 0: it loops
    uint8_t values[11];
    Pointer32<unsigned char> word32;
    Pointer32<unsigned char> word36; ///< 0: none
    uint8_t values1[8];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(PlayerAnimSeqEntry, word32), "Entries.word32") &&
               fixup.Optional(at + offsetof(PlayerAnimSeqEntry, word36), "Entries.word36");
    }
};
static_assert(sizeof(PlayerAnimSeqEntry) == 48 && offsetof(PlayerAnimSeqEntry, BlendTime) == 8 && offsetof(PlayerAnimSeqEntry, Speed) == 12 &&
              offsetof(PlayerAnimSeqEntry, LoopTime) == 16 && offsetof(PlayerAnimSeqEntry, PlayOnce) == 20 &&
              offsetof(PlayerAnimSeqEntry, word32) == 32 && offsetof(PlayerAnimSeqEntry, word36) == 36);

struct PlayerAnimSeq {
    uint8_t Options; ///< non-zero (LoopSeq): the last entry leads back to the first
    uint8_t pad[3];
    ArrayMember Entries; ///< PlayerAnimSeqEntry

    const PlayerAnimSeqEntry* Entry(uint32_t i) const { return reinterpret_cast<const PlayerAnimSeqEntry*>(Entries.data.Get()) + i; }

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(PlayerAnimSeq, Entries), sizeof(PlayerAnimSeqEntry), &PlayerAnimSeqEntry::Fix, "Entries.data");
    }
};
static_assert(sizeof(PlayerAnimSeq) == 12 && offsetof(PlayerAnimSeq, Entries) == 4);

} // namespace Zozu
