#pragma once
// Waits for the record's event to reach the client's owner: keeps its task suspended until then,
// stores the sender and a copy of the parameters in the named variables, and then completes.

#include "Engine/Game/zBTAction.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTActionHandleEvent final : public zBTActionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_HandleEvent");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float) override { return returnStatus; }
    void Cleanup() override;
    bool Suspendable() const override { return true; }

    /// The event observer: false unless the event is the record's; then the record's skip flag.
    bool ReceiveEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    eTaskState returnStatus = eTaskState_Unknown;
    zBTEventObserver eventObserver{};
};
