// Waits for the UI and HUD: the achievements manager does not exist yet, so there is no module to
// register, and the awards queued here are handed to nobody.
#include "Engine/Game/zAchievementsMgr.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zCheats.h"

namespace {
int gRing[zAchievementsMgr::kRingEntries];
int gHead = 0; // oldest waiting award
int gTail = 0; // where the next goes
uint64_t gSourceID = 0;
} // namespace

void zAchievementsMgr_Startup() {}

void zAchievementsMgr::Award(int type, const xBase* source) {
    if (!achievmentsAllowed) return;
    const int next = (gTail + 1) % kRingEntries;
    if (next == gHead) return;
    gRing[gTail] = type;
    gTail = next;
    if (source && gSourceID == 0) gSourceID = source->id;
}

int zAchievementsMgr::PendingCount() { return (gTail - gHead + kRingEntries) % kRingEntries; }

int zAchievementsMgr::Pending(int index) { return gRing[(gHead + index) % kRingEntries]; }

uint64_t zAchievementsMgr::SourceID() { return gSourceID; }

void zAchievementsMgr::Clear() {
    gHead = gTail = 0;
    gSourceID = 0;
}
