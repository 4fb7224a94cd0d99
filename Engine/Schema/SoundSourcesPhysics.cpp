/*
 * Runs the shared sound fix on the hit, scrape and roll sources in turn, stopping at the first
 * failure; the trailing physics bytes stay untouched.
 */
#include "Engine/Schema/SoundSourcesPhysics.h"

namespace Zozu {

bool SoundSourcesPhysics::Fix(Fixup& fixup, uint32_t at) {
    return SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundHit)) &&
           SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundScrape)) &&
           SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundRoll));
}

} // namespace Zozu
