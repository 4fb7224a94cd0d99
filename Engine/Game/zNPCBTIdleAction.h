#pragma once
// The idle action: the NPC stands still playing its idle state and, when the record asks for
// fidgets, slips in a common fidget every third pick and a rare one every ninth.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTActionAnim.h"
#include "Engine/Game/zNPCSteeringControls.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zNPCBTIdleAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Idle");
    enum IdleType { Normal, FidgetCommon, FidgetRare };

    zNPCBTIdleAction();
    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override;
    void Setup(const Zozu::ActionBase* asset) override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    zNPCSteeringStopControl stopControl;
    zNPCBTActionAnim actionAnim;
    bool fidget = false;
    uint32_t animationPlays = 0;
    IdleType idleType = Normal;

private:
    /// Makes the action animation the NPC's variant of `baseName` ("IDLE_2" for idle number 2 when
    /// its state is usable), else `baseName` itself.
    void ChooseName(const char* baseName);
    void PickNext();

    char chosenName[32] = {};
};

/// Whether the NPC's anim table has the state and does not mark it unusable.
bool zNPCBTStateUsable(const zNPCEntity* entity, uint32_t stateID);
