#pragma once
// A box trigger of the level's player triggers, placed by its frame, as the water tests build their
// volumes from.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zPlayerTrigger.h"

struct SwimBoxTrigger : xEnt {
    SwimBoxTrigger() {
        subType = kPlayerTriggerBox;
        frame = &place;
    }
    /// The box spans from `lower` to `upper`.
    void Span(const xVec3& lower, const xVec3& upper) {
        place.mat.right = {upper.x - lower.x, 0.0f, 0.0f};
        place.mat.up = {0.0f, upper.y - lower.y, 0.0f};
        place.mat.at = {0.0f, 0.0f, upper.z - lower.z};
        place.mat.pos = xVec3Scaled(xVec3Sum(lower, upper), 0.5f);
    }
    xEntFrame place{};
};
