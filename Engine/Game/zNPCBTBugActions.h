#pragma once
// The actions of the small bug NPCs: offering the players the squash and catch context actions,
// and squashing the bug.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayer;

/// Where a bug's splat decal goes: the bug's matrix with its up and at rows turned a quarter turn about
/// its right row, so that the decal lies flat under the bug, raised by `lift`.
xMat4x3 zNPCBTBugSplatMatrix(const xMat4x3& bug, float lift);

/// Offers the bug-squash presence to the computer-driven elderly human facing away within 2.25, and
/// the squash or catch activity to the humans within 3; runs until the tree stops it.
class zNPCBTUpdateVYRNBugCatchingContextActionAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_UpdateVYRNBugCatchingContextAction");
    /// Below this distance the computer-driven elderly human is offered the squash.
    static constexpr float kAIReach = 2.25f;
    /// He is offered it only while his facing's dot product with the way to the bug stays below this.
    static constexpr float kAIFacingDot = 0.35f;
    /// Squared distance below which a human player is offered the squash or the catch.
    static constexpr float kHumanReach2 = 9.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;

private:
    /// The offer for one player, by the rules above.
    void OfferTo(zPlayer* player, const xVec3& bug) const;
};

/// Kills and removes the bug, first leaving a splat decal under it and playing the splat sound when
/// the record asks for it.
class zNPCBTSquishAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Squish");
    /// How far above the bug the decal is placed.
    static constexpr float kDecalLift = 0.5f;

    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;

private:
    void Splat() const;
};
