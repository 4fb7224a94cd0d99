#pragma once
// A player animation sequence: options and its entries.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

/// One entry of a sequence; only its two stored pointers are named.
struct PlayerAnimSeqEntry {
    uint8_t values[32];
    Pointer32<unsigned char> word32;
    Pointer32<unsigned char> word36; ///< 0: none
    uint8_t values1[8];

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(PlayerAnimSeqEntry, word32), "Entries.word32") &&
               fixup.Optional(at + offsetof(PlayerAnimSeqEntry, word36), "Entries.word36");
    }
};
static_assert(sizeof(PlayerAnimSeqEntry) == 48 && offsetof(PlayerAnimSeqEntry, word32) == 32 && offsetof(PlayerAnimSeqEntry, word36) == 36);

struct PlayerAnimSeq {
    BE<uint32_t> Options;
    ArrayMember Entries; ///< PlayerAnimSeqEntry

    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Array(at + offsetof(PlayerAnimSeq, Entries), sizeof(PlayerAnimSeqEntry), &PlayerAnimSeqEntry::Fix, "Entries.data");
    }
};
static_assert(sizeof(PlayerAnimSeq) == 12 && offsetof(PlayerAnimSeq, Entries) == 4);

} // namespace Zozu
