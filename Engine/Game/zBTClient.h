#pragma once
// The behaviour-tree user: one per AI-driven object. It owns its behaviour set, an interpreter (a
// private scheduler and the lists of live tasks), a blackboard, the builders its leaves use and the
// list of event observers through which running tasks watch the owner's events. A subclass gives
// the owner and the distance measure, sets the builders, calls Update every frame and forwards the
// owner's events to HandleEvent. Start order: SetupClient, Reset, StartBehavior, then Update.

#include "Engine/Game/zBTInterpreter.h"
#include "Engine/Game/zBTSet.h"
#include "Engine/Game/zBlackboard.h"
#include "Engine/Game/zDelegate.h"

#include <cstdint>

class xBase;
struct xVec3;
class zBTActionBuilder;
class zBTConditionBuilder;
namespace Zozu {
struct EventAny;
}

/// A watcher of the owner's events; answers whether it handled the event.
using zBTEventObserver = zDelegateP3<bool, xBase*, unsigned int, Zozu::EventAny*>;

class zBTClient {
public:
    /// Room of the event-observer list.
    static constexpr int kMaxEventObservers = 64;
    /// Slots of every client's blackboard.
    static constexpr int kBlackboardSlots = 40;

    zBTClient() = default;
    zBTClient(const zBTClient&) = delete;
    zBTClient& operator=(const zBTClient&) = delete;

    /// The interpreter with 512 tasks and 256 starts per pass.
    virtual void SetupInterpreter();
    /// Builds the interpreter and blackboard, registers the variables and resolves the set `setUid`.
    virtual void SetupClient(uint64_t setUid);
    /// One scheduler pass, then destroys the tasks released in it.
    virtual void Update(float dt);
    /// Forgets every task and resets the variables; nobody is told.
    virtual void Reset();
    /// Destroys every task; no scheduler or blackboard reset.
    virtual void Exit();
    /// Starts the set's root tree with no owner; nothing without a root.
    virtual void StartBehavior();
    /// Adds the subclass's own variables; the base adds none.
    virtual void RegisterVariables() {}
    virtual xBase* GetOwner() = 0;
    /// Squared distance from the owner to `pos`.
    virtual float CalcDistanceSquareFromPos(const xVec3& pos) = 0;
    /// Calls every event observer; true when at least one handled the event.
    virtual bool HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    /// Appends `observer` unless it is already listed; a full list ignores the add.
    void AddEventObserver(zBTEventObserver* observer);
    /// Removes `observer` by moving the last entry into its place.
    void RemoveEventObserver(zBTEventObserver* observer);

    zBTSet treeSet;
    zBTInterpreter interpreter;
    zBlackboard blackboard;
    zBTActionBuilder* actionBuilder = nullptr;
    zBTConditionBuilder* conditionBuilder = nullptr;
    zBTEventObserver* eventObservers[kMaxEventObservers] = {};
    int eventObserverCount = 0;

protected:
    ~zBTClient() = default;

private:
    /// Clears the task's owner and destroys it through its node.
    static void DestroyTask(zBTTask* task);
    /// Destroys every task of a list, front first.
    static void DestroyAll(Util::PoolListBase& list);
};
