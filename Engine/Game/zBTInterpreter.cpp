/*
 * Keeps a client's tasks in two pooled lists from their start to their release. Setup must succeed
 * first, as it supplies the list nodes and the observer through which Close is called. Close then
 * hands a released task from one list to the other.
 */
#include "Engine/Game/zBTInterpreter.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBTTask.h"

namespace {

using TaskList = Util::PoolList<zBTTask*>;

/// Gives `list` `count` nodes of scene memory.
bool TakeNodes(Util::PoolListBase& list, int count) {
    auto* nodes = static_cast<TaskList::NodeType*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(count) * sizeof(TaskList::NodeType), 0, eMemMgrTag_AI_BT));
    if (!nodes) count = 0;
    // Chains the nodes through their second link: of three nodes, 0 leads to 1, 1 to 2, and 2 to
    // null.
    for (int i = 0; i < count; ++i) nodes[i].header = {nullptr, i + 1 < count ? &nodes[i + 1].header : nullptr};
    list.SetPool(nodes ? &nodes[0].header : nullptr, count);
    return nodes != nullptr;
}

} // namespace

bool zBTInterpreter::Setup(int maxTasks, int entryLimit) {
    client = nullptr;
    bool ok = maxTasks > 0 && scheduler.Setup(static_cast<unsigned int>(maxTasks), -1.0f, static_cast<unsigned int>(entryLimit));
    releaseObserver = static_cast<zTaskObserver*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zTaskObserver), 0, eMemMgrTag_AI_BT));
    if (releaseObserver) *releaseObserver = zTaskObserver::Bind<&zBTInterpreter::Close>(this);
    // TakeNodes stands before `&& ok` so that it runs even after an earlier failure; each list
    // then still gets its pool set, with a count of 0.
    ok = TakeNodes(running, ok ? maxTasks : 0) && ok;
    ok = TakeNodes(dead, ok ? maxTasks : 0) && ok;
    return ok && releaseObserver != nullptr;
}

// Compares addresses without reading through `task`, so it can be asked about a task that is
// already destroyed.
bool zBTInterpreter::Runs(const zBTTask* task) {
    for (auto* n = running.First(); n != running.End(); n = n->next)
        if (TaskList::Value(n) == task) return true;
    return false;
}

void zBTInterpreter::Close(zSchedulerTask* task, eTaskState) {
    for (auto* n = running.First(); n != running.End(); n = n->next) {
        if (static_cast<zSchedulerTask*>(TaskList::Value(n)) != task) continue;
        // The pointer is copied to `dead` before the erase gives up the node that holds it. The
        // loop must end there too, as it cannot step on from an erased node.
        if (dead.size < dead.poolSize) TaskList::Value(dead.PushBack()) = TaskList::Value(n);
        running.Erase(n);
        return;
    }
}
