#pragma once
// The cave worm as the cave-worm action reads it. The worm writes the caught player's holdingWorm
// and wormLink (-1 while it holds, -2 for a bite, 0 or more once it lets go) and hears the struggle
// event.
// Waits for Hazards and projectiles: the cave worm itself (its record, catching, biting, hurting and
// releasing, its per-character animations); until then no scene has one and a character is caught
// only when a caller hands one over.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/ePlayerName.h"

#include <cstdint>

class zAnimPackage;

class zCaveWorm : public World::xOGEntity {
public:
    /// The struggle event the held character sends, however strong the worm still is.
    static constexpr uint32_t kEventStruggle = 0xFDAB496F;

    /// The worm's animations of the cave-worm states for a character, or null.
    virtual zAnimPackage* GetAnimPackage(ePlayerName) { return nullptr; }

    int32_t currentStatus = 0; ///< the worm's state
    uint32_t Strength = 0;
};
