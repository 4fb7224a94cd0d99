#pragma once
// The two constant actions, shared by every tree: one completes at once, one fails at once.

#include "Engine/Game/zBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTActionAlwaysComplete final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_AlwaysComplete");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float) override { return eTaskState_Complete; }
};

class zBTActionAlwaysFail final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_AlwaysFail");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float) override { return eTaskState_Fail; }
};
