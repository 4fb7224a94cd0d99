#pragma once
// The hanging partners' side of the humans' swings, as far as the swings use it: the boy's dangle
// action (0x2F), which learns when the old man's cane holds him and gives the landing places, the
// boy's dangle point, which lets go of him, and the bird's dangle point letting go of the bird.
// Waits for Interactive devices: the boy's dangle point and the bird dangle point's LetGo.
// Waits for Playable characters: the boy's dangle action.
// Until they come only what the swings read and call stands here.

#include "Engine/Game/zQuibDanglePoint.h"
#include "Engine/Game/zVYRNPlayerAction.h"

/// A dangle point's cool-down after it lets go, seconds.
constexpr float kDanglePointLetGoCooldown = 3.0f;

class zJoryDanglePoint : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 2;

    zJoryDanglePoint() { type = kInteractionType; }
    int GetType() override { return kInteractionType; }
    void LetGo() { cooldownTime = kDanglePointLetGoCooldown; }

    xVec3 osricLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 joryLandingPos{0.0f, 0.0f, 0.0f};
    float cooldownTime = 0.0f;
};

class zJoryPlayerDangle : public zVYRNPlayerInterAction {
public:
    int GetType() override { return zJoryDanglePoint::kInteractionType; }
    /// The landing place the boy's point gives the old man or the boy; `out` is left for anybody else.
    void GetLandingPos(const zPlayer* who, xVec3& out) const {
        zInteractionVYRN* device = theInteraction;
        if (!who || !device || device->GetType() != zJoryDanglePoint::kInteractionType) return;
        const auto* point = static_cast<const zJoryDanglePoint*>(device);
        if (who->eName == PLAYER_OSRIC) out = point->osricLandingPos;
        else if (who->eName == PLAYER_JORY) out = point->joryLandingPos;
    }

    bool grabbed = false; ///< the old man's cane holds the boy
};

/// The bird's point lets go of the bird: its cool-down starts.
inline void zQuibDanglePointLetGo(zQuibDanglePoint& point) { point.cooldownTime = kDanglePointLetGoCooldown; }
