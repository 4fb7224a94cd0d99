#pragma once
// The actions that write a blackboard variable of their client: the payload form and the older
// variable-or-literal form. Each completes when the write happened and fails otherwise.

#include "Engine/Game/zBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

namespace Zozu {
struct Action_WriteVariable;
}

class zBTActionWriteToBlackboard final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_WriteToBlackboard");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zBTActionWriteVariable final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_WriteVariable");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* record) override;
    eTaskState Update(float dt) override;

    const Zozu::Action_WriteVariable* asset = nullptr;
};
