#pragma once
// The work behind an action leaf: begun, updated each execution of its task until it reports an end
// state, ended, and cleaned up when its task goes. The builders bind it to its client and record.

#include "Engine/Game/zBTFamily.h"
#include "Engine/Game/zDelegate.h"
#include "Engine/Game/zSchedulerTask.h"

#include <cstdint>

class zBTClient;
class zBTActionAlwaysComplete;
class zBTActionAlwaysFail;
namespace Zozu {
struct ActionBase;
}

class zBTAction {
public:
    virtual BT_FAMILY GetBTFamily() const = 0;
    virtual uint32_t GetTypeID() const = 0;
    /// Reads the record; called by the builder once the client and record are bound.
    virtual void Setup(const Zozu::ActionBase* /*asset*/) {}
    virtual void Begin() {}
    virtual eTaskState Update(float dt) = 0;
    virtual void End() {}
    virtual void Cleanup() {}
    /// Whether the action may park its task (Suspend) and resume it through `resumeCB`.
    virtual bool Suspendable() const { return false; }

    void SetBTClient(zBTClient* client) { btClient = client; }
    void SetAsset(const Zozu::ActionBase* asset) { actionAsset = asset; }
    /// True for the two shared constant actions, which are never freed.
    bool IsShared() const;

    /// Ends an action built for a task: Cleanup, then its block goes back to the factory unless it is
    /// shared (NPC actions are deinitialised first).
    static void Destroy(zBTAction* action);

    static zBTActionAlwaysComplete gActionAlwaysComplete;
    static zBTActionAlwaysFail gActionAlwaysFail;

    const Zozu::ActionBase* actionAsset = nullptr;
    zDelegateP0<void>* resumeCB = nullptr;
    zBTClient* btClient = nullptr;

protected:
    ~zBTAction() = default;
};

/// Base of the standard-family actions.
class zBTActionBaseFamily : public zBTAction {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_STANDARD_FAMILY; }

protected:
    ~zBTActionBaseFamily() = default;
};
