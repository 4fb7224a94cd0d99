#pragma once
// A sound as records name it: streamed or not, its source name and its optional index list.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct SoundBankSource {
    uint8_t streamed;
    uint8_t pad[3];
    Pointer32<char> sourceString;
    Pointer32<unsigned char> indices; ///< 0: the source has no index list

    /// Relocates the source name always and the index list when there is one.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return fixup.Always(at + offsetof(SoundBankSource, sourceString), "sourceString") &&
               fixup.Optional(at + offsetof(SoundBankSource, indices), "indices");
    }
};
static_assert(sizeof(SoundBankSource) == 12 && offsetof(SoundBankSource, sourceString) == 4 && offsetof(SoundBankSource, indices) == 8);

} // namespace Zozu
