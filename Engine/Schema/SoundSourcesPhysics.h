#pragma once
// The sounds a physical object makes when it hits, scrapes and rolls.

#include "Engine/Schema/SoundBankSource.h"

namespace Zozu {

struct SoundSourcesPhysics {
    SoundBankSource SoundHit;
    SoundBankSource SoundScrape;
    SoundBankSource SoundRoll;
    uint8_t PhysicsData[20]; ///< the sound physics settings

    /// Fixes the three sound sources.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SoundSourcesPhysics) == 56 && offsetof(SoundSourcesPhysics, SoundScrape) == 12 &&
              offsetof(SoundSourcesPhysics, SoundRoll) == 24 && offsetof(SoundSourcesPhysics, PhysicsData) == 36);

} // namespace Zozu
