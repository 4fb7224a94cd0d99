#pragma once
// The sounds of a physical body's hits, scrapes and rolls, with their settings.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/SoundBankSource.h"

namespace Zozu {

struct SoundSourcesPhysics {
    SoundBankSource SoundHit;
    SoundBankSource SoundScrape;
    SoundBankSource SoundRoll;
    uint8_t PhysicsData[20];

    /// Fixes the three sound sources.
    static bool Fix(Fixup& fixup, uint32_t at) {
        return SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundHit)) &&
               SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundScrape)) &&
               SoundBankSource::Fix(fixup, at + offsetof(SoundSourcesPhysics, SoundRoll));
    }
};
static_assert(sizeof(SoundSourcesPhysics) == 56 && offsetof(SoundSourcesPhysics, SoundScrape) == 12 &&
              offsetof(SoundSourcesPhysics, SoundRoll) == 24 && offsetof(SoundSourcesPhysics, PhysicsData) == 36);

} // namespace Zozu
