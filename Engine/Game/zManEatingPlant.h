#pragma once
// The carnivorous plant as the plant action reads it: its state, how much struggling it still takes
// and where the character it holds sits. The plant writes the caught player's holdingPlant and
// plantLink (-1 while it holds, below -1 while it cannot yet let go, 0 or more once it has) and hears
// the struggle event.
// Waits for Hazards and projectiles: the carnivorous plant itself (its record, catching, hurting and
// releasing, its per-character animations); until then no scene has one and a character is caught
// only when a caller hands one over.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/ePlayerName.h"

#include <cstdint>

class zAnimPackage;

enum plantState : int32_t {
    PLANT_Ready = 1,
    PLANT_Releasing = 6,
    PLANT_Disabled = 10,
};

class zManEatingPlant : public World::xOGEntity {
public:
    /// The struggle event the held character sends while the plant is not yet worn out.
    static constexpr uint32_t kEventStruggle = 0x35EB73D0;

    /// The plant's animations of the plant states for a character, or null.
    virtual zAnimPackage* GetAnimPackage(ePlayerName) { return nullptr; }

    int32_t currentStatus = PLANT_Ready; ///< a plantState
    uint32_t Strength = 0;               ///< struggles left before the plant lets go
    xVec3 plantPosition{0.0f, 0.0f, 0.0f}; ///< from its record: where the held character sits
};
