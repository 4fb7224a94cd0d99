/*
 * Works as a double buffer: awards go into the waiting queue, and the per-frame step swaps the two
 * queue pointers, empties the queue now being processed and then sends an event to the first asker
 * by its id. ModulePrepUse zeroes the status bytes, so a load must come after it for saved
 * statuses to survive until AwardFailed reads them.
 */
#include "Engine/Game/zAchievementsMgr.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCheats.h"
#include "Engine/Game/zEntEvent.h"
#include "Platform/Host/Harness.h"

#include <cstring>
#include <utility>

zAchievementsMgr gAchievementsMgr;

namespace {
constexpr int kAchievementsMgrTag = 0x4143484D; // 'ACHM'
} // namespace

void fixed_queue::Push(eAchievementType id) {
    // Pushing onto a ring that already holds 42 ids would bring _last round to _first, and the
    // ring would then read as empty.
    _buffer[_last] = id;
    _last = (_last + 1) % kEntries;
}

void zAchievementsMgr_Startup() {
    zModuleMgr_RegisterModule(&gAchievementsMgr, kAchievementsMgrTag, "Achievements Manager", MODULE_PRIORITY_NORMAL, MODULE_PRIORITY_NORMAL);
}

void zAchievementsMgr::ModulePrepUse() {
    _queue1.Clear();
    _queue2.Clear();
    waitingQueue = &_queue1;
    processingQueue = &_queue2;
    currentAchievementsDispatcherID = 0;
    std::memset(awardStatus, 0, sizeof(awardStatus));
}

void zAchievementsMgr::SceneFinish() { Timestep(0.0f); }

void zAchievementsMgr::Timestep(float) {
    if (processingQueue->Empty() && !waitingQueue->Empty()) std::swap(processingQueue, waitingQueue);
    if (processingQueue->Empty()) return;
    // No console service takes the awards: handing them over is emptying the queue.
    for (uint32_t i = 0; i < processingQueue->Count(); ++i) Host::TracePrint(Host::Trace::Hud, "hud award %d", processingQueue->At(i));
    processingQueue->Clear();
    if (!waitingQueue->Empty() || currentAchievementsDispatcherID == 0) return;
    const uint64_t asker = currentAchievementsDispatcherID;
    // Cleared before the event goes out, so that an award made while the event is handled can set
    // a new asker without losing it afterwards.
    currentAchievementsDispatcherID = 0;
    zEntEvent(asker, kEventAchievementsProcessingDone, nullptr);
}

void zAchievementsMgr::Award(int id, const xBase* awarder) {
    if (!achievmentsAllowed || id < eAchievementTypeBegin || id >= eAchievementTypeEnd || waitingQueue->Full()) return;
    waitingQueue->Push(static_cast<eAchievementType>(id));
    if (awarder && currentAchievementsDispatcherID == 0) currentAchievementsDispatcherID = awarder->id;
}

void zAchievementsMgr::AwardFailed() {
    if (!achievmentsAllowed) return;
    // Byte 0 belongs to id 1 and byte 41 to id 42. The byte keeps its value, so another call
    // queues the same award again.
    for (int i = 0; i < kAchievementCount; ++i)
        if (awardStatus[i] == kAchievementAwardFailed && !waitingQueue->Full()) waitingQueue->Push(static_cast<eAchievementType>(i + 1));
}

void zAchievementsMgr::Award_Save(xSerial* s) const { s->Write(awardStatus, 1, kAchievementCount); }

void zAchievementsMgr::Award_Load(xSerial* s) { s->Read(awardStatus, 1, kAchievementCount); }
