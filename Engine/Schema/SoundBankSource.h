#pragma once
// Where a sound comes from: its source name and, when it has one, its index list.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct SoundBankSource {
    uint8_t streamed;
    uint8_t pad[3];
    Pointer32<char> sourceString;
    Pointer32<unsigned char> indices; ///< 0 when the source has no index list

    /// Relocates `sourceString`, and `indices` unless it is 0.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SoundBankSource) == 12 && offsetof(SoundBankSource, sourceString) == 4 && offsetof(SoundBankSource, indices) == 8);

} // namespace Zozu
