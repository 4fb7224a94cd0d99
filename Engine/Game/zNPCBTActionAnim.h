#pragma once
// The animation choice of the NPC movement actions: the state for a movement type and whether the
// state the action started has played out.

#include "Engine/Schema/NPCActions.h"

#include <cstdint>

class zNPCEntity;

struct zNPCBTActionAnim {
    /// Chooses the state of `moveType` (the default name where the type has none of its own, the custom
    /// name for a custom type when it is given and not empty), with a 0.2-second blend from the start.
    void SetAnimation(Zozu::eNPCMoveType moveType, const char* customName, const char* defaultName);
    /// Whether the state the action started has played out on `entity`; true when nothing plays.
    bool IsAnimationStopped(const zNPCEntity* entity) const;
    /// When enabled, starts the state on `entity` unless it already plays it and has not stopped.
    void Start(zNPCEntity* entity) const;

    const char* animationName = nullptr;
    uint32_t animStateID = 0;
    float blendTime = 0.0f;
    float animStartTime = 0.0f;
    float leanMaxAngle = 0.0f;
    bool enabled = false;
};
