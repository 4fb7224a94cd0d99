#pragma once
// Sends the record's event, with its parameters, from the client's owner to the owner, an object
// held by a blackboard variable, a widget named by uid, or a character; fails when there is none.

#include "Engine/Game/zBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

class xBase;

class zBTActionSendEvent final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_SendEvent");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
