#pragma once
// The biplane's ground actions: shells that complete the framework's standard action set. A plane
// never walks, runs or jumps; its idle only leads into flight, and the others add no transitions. Its
// fly cheat and custom animations end in flight, not on the ground.

#include "Engine/Game/zCommonPlayerActionCustomAnim.h"
#include "Engine/Game/zCommonPlayerActionSpecial.h"
#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionIdle.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"
#include "Engine/Game/zVYRNPlayerActionLedge.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"

class zBiplanePlayerIdle : public zPlayerIdleVYRN {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    void AddInternalTransitions(xAnimTable*) override {}
    /// From every idle into flight.
    void AddActionTransitions(xAnimTable* table) override;
};

class zBiplanePlayerWalk : public zPlayerWalkVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerRun : public zPlayerRunVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerJump : public zPlayerJumpVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerFall : public zPlayerFallVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerLand : public zPlayerLandVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerLedge : public zPlayerLedgeVYRN {
public:
    void AddActionTransitions(xAnimTable*) override {}
};

class zBiplanePlayerCheat : public zPlayerCheat {
public:
    /// From any state into "Cheat01" ahead of everything; back into flight once the cheat is off.
    void AddActionTransitions(xAnimTable* table) override;
};

class zBiplanePlayerCustomAnim : public zPlayerCustomAnim {
public:
    /// Every custom animation returns to the flight's "FlyShoot03", whatever the model.
    void AddActionTransitions(xAnimTable* table) override;
};
