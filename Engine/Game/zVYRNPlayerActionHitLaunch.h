#pragma once
// The game-level hit launch (0x0C): the engine-level launch, which may also end in fainting. A player
// who goes on falling keeps its speed; one who faints keeps its hit type and the invulnerable time it
// had.

#include "Engine/Game/zCommonPlayerActionHitLaunch.h"

class zVYRNPlayerHitLaunch : public zPlayerHitLaunch {
public:
    /// Back to the ground, or into fainting.
    void AddActionTransitions(xAnimTable* table) override;
    void End() override;
};
