#pragma once
// The old man's jump (0x05), aimed companion jump (0x26), fall (0x06) and landing (0x07): the
// humans' ones, from whose states he may also start his special actions. In the air he can catch
// the boy or the bird and the boy's rope; once landed, everything he can start from the ground.

#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

class zOsricPlayerJump : public zVYRNHumanPlayer_Jump {
public:
    /// The human jump's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerAIJump : public zVYRNHumanPlayer_AIJump {
public:
    /// The human aimed jump's transitions, then the entries into his special actions; the
    /// companion's jump never turns into a ragdoll fall.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerFall : public zVYRNHumanPlayer_Fall {
public:
    /// The human fall's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};

class zOsricPlayerLand : public zVYRNHumanPlayer_Land {
public:
    /// The human landing's transitions, then the entries into his special actions.
    void AddActionTransitions(xAnimTable* table) override;
};
