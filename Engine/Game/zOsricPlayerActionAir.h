#pragma once
// The old man's jump (0x05), aimed companion jump (0x26), fall (0x06) and landing (0x07): the
// game-level ones, from whose states he may also start his special actions. In the air he can catch
// the boy or the bird and the boy's rope; once landed, everything he can start from the ground.

#include "Engine/Game/zVYRNPlayerActionFall.h"
#include "Engine/Game/zVYRNPlayerActionJump.h"

class zOsricPlayerJump : public zPlayerJumpVYRN {
public:
    /// The game-level jump's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerAIJump : public zPlayerAIJump {
public:
    /// The game-level aimed jump's transitions, then the entries into his special actions; the
    /// companion's jump never turns into a ragdoll fall.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerFall : public zPlayerFallVYRN {
public:
    /// The game-level fall's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerLand : public zPlayerLandVYRN {
public:
    /// The game-level landing's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};
