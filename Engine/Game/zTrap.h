#pragma once
// The snare trap as the trapped and untie actions read it: its state, how much struggling it still
// takes, its direction and the knot a rescuer unties. The trap writes the caught player's
// holdingTrap and trapLink (-1 while it holds, below -1 while it cannot yet let go, 0 or more once it
// has, 2 while a rescuer may untie).
// Waits for Hazards and projectiles: the snare trap itself (its record, catching, struggling and
// releasing, its per-character animations); until then no scene has one and a character is caught
// only when a caller hands one over.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/ePlayerName.h"
#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class zAnimPackage;
struct xMat4x3;

enum trapState : int32_t {
    TRAP_Ready = 1,
    TRAP_Holding = 2,
    TRAP_Empty = 3,
    TRAP_Released = 4,
    TRAP_Disabled = 5,
    TRAP_Attacking = 6,
};

class zTrap : public World::xOGEntity {
public:
    /// The trap's frame; the actions pass -1 when a hold ends.
    virtual void Update(float dt) = 0;
    /// From the rescuer to the knot.
    virtual xVec3 getDirToKnot() = 0;
    /// The model's matrix, whose at row is the trap's direction; null without a model.
    virtual const xMat4x3* GetModelMat() = 0;
    /// The trap's animations of the trapped states for a character, or null.
    virtual zAnimPackage* GetAnimPackage(ePlayerName) { return nullptr; }

    trapState currentStatus = TRAP_Ready;
    uint32_t Strength = 0; ///< struggles left before the trap gives way
};
