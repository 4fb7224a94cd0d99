#pragma once
// Keeps an NPC flitting about: a random point on its wall net or ahead of it, at a random height,
// and another whenever it arrives or stalls.

#include "Engine/Game/zNPCBTMoveToAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zNPCBTFlutterAction : public zNPCBTMoveToAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Flutter");

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    /// Picks a new flutter point and steers (or searches) towards it.
    void UpdateDestination() override;

private:
    /// The NPC's template makes it a flier.
    bool TemplateFlies() const;
    xVec3 PointWithoutWallNet() const;
};
