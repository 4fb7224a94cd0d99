/*
 * Relocates a sound's required source name, then its optional index list, which is skipped if the
 * name fails.
 */
#include "Engine/Schema/SoundBankSource.h"

namespace Zozu {

bool SoundBankSource::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(SoundBankSource, sourceString), "sourceString") &&
           fixup.Optional(at + offsetof(SoundBankSource, indices), "indices");
}

} // namespace Zozu
