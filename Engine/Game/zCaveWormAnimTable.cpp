// The worm's animation table "CaveWorm" and the conditions and callbacks by which it follows the
// worm's status.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zCaveWorm.h"
#include "Engine/Game/zEntEvent.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace {

constexpr float kWormBlend = 0.15f;
// Cooldown given at the start of a lick; if the worm goes on to bite, anBiteCheck replaces it with
// the long rest.
constexpr float kWormLickRest = 1.0f;

xAnimTable* sCaveWormTables = nullptr;

// The cast is unchecked, so the object must be the attachment of a cave worm. Null stays null
// through it, which is why the callers test the result.
zCaveWorm* HazardWormOf(void* object) { return static_cast<zCaveWorm*>(zHazardAttach::HazardOf(object)); }

// Fills a new, empty table. The conditions read the worm's status and timers, and some also write
// them, so a row's check can change the worm and not just test it.
void BuildCaveWormTable(xAnimTable* table) {
    using W = zCaveWorm;
    struct State {
        const char* name;
        uint32_t flags;
    };
    const State states[] = {
        {"CaveWormClosed01", AnimState_EndLoop},      {"CaveWormReady01", AnimState_EndLoop},
        {"CaveWormWarn01", AnimState_EndTransition},  {"CaveWormLick01", AnimState_EndTranToSelf},
        {"CaveWormBite01", AnimState_EndTransition},  {"CaveWormToReady01", AnimState_EndTransition},
        {"CaveWormToWarn01", AnimState_EndTransition},
    };
    // States go in before the transitions, because the rows below refer to them by name.
    for (const State& st : states)
        xAnimTableNewState(table, st.name, st.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    struct Row {
        const char* from;
        const char* to;
        uint32_t flags;
        uint16_t priority;
        xAnimTransitionCB check;
        xAnimTransitionCB callback;
    };
    constexpr uint32_t D = AnimTran_Default;
    // Ready and Warn have no direct row to Closed: a disabled worm leaves them through Lick, which
    // leads on to Closed. Where a lick competes with the return to Ready, out of Warn and ToWarn,
    // its row carries the higher priority number.
    const Row rows[] = {
        {"CaveWormReady01", "CaveWormWarn01", 0, 1100, W::anWarnCheck, nullptr},
        {"CaveWormReady01", "CaveWormLick01", 0, 1100, W::anLickCheck, nullptr},
        {"CaveWormWarn01", "CaveWormLick01", 0, 1101, W::anLickCheck, nullptr},
        {"CaveWormWarn01", "CaveWormReady01", D, 1100, nullptr, W::anToReadyCB},
        {"CaveWormLick01", "CaveWormClosed01", 0, 1100, W::anFreeCheck, nullptr},
        {"CaveWormLick01", "CaveWormBite01", 0, 1100, W::anBiteCheck, nullptr},
        {"CaveWormLick01", "CaveWormClosed01", D, 1100, nullptr, nullptr},
        {"CaveWormBite01", "CaveWormClosed01", D, 1100, W::anReleaseCheck, nullptr},
        {"CaveWormClosed01", "CaveWormToReady01", 0, 1100, W::anIdleCheck, nullptr},
        {"CaveWormClosed01", "CaveWormToWarn01", 0, 1100, W::anWarnCheck, nullptr},
        {"CaveWormToWarn01", "CaveWormLick01", D, 1200, W::anLickCheck, nullptr},
        {"CaveWormToWarn01", "CaveWormReady01", D, 1100, nullptr, W::anToReadyCB},
        {"CaveWormToReady01", "CaveWormReady01", D, 1100, nullptr, W::anReadyCB},
        {"CaveWormReady01", "CaveWormLick01", 0, 1100, W::anDisabledCheck, nullptr},
        {"CaveWormWarn01", "CaveWormLick01", 0, 1100, W::anDisabledCheck, nullptr},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, nullptr, r.check, r.callback, r.flags, 0, 0.0f, 0.0f, r.priority, 0, kWormBlend, nullptr);
}

int CreateCaveWormTables(uint32_t, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    tables[0] = zCaveWorm::CreateAnimTable(setId);
    // The result is the number of tables written to the array, so a failed creation reports 0.
    return tables[0] ? 1 : 0;
}
void RemoveCaveWormTables(uint32_t, uint64_t setId) { zCaveWorm::RemoveAnimTable(setId); }
const zAnimSetOwner kCaveWormSetOwner{&CreateCaveWormTables, &RemoveCaveWormTables};

// The worm owns its set type from the start, before any set can load.
const bool gCaveWormSetOwnerRegistered = [] {
    // The bool exists so that this lambda runs during static initialisation. The owner record is
    // defined above it in the same file and is therefore initialised first.
    AnimationSetRegisterOwner(OBJ_TYPE_CAVEWORM, &kCaveWormSetOwner);
    return true;
}();

} // namespace

xAnimTable** zCaveWorm::TableList() { return &sCaveWormTables; }

xAnimTable* zCaveWorm::CreateAnimTable(unsigned long long setId) {
    // A set that already has its table gets the same one back; building it again would add every
    // state and transition twice.
    if (xAnimTable** found = AnimationSetTableFind(&sCaveWormTables, setId); found && *found) return *found;
    xAnimTable* table = AnimationSetTableNew(&sCaveWormTables, "CaveWorm", setId);
    if (!table) return nullptr;
    BuildCaveWormTable(table);
    return table;
}

void zCaveWorm::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sCaveWormTables, setId); }

// Taking this transition uses up the warn request. While the status is not Ready the request is
// left standing, so it can still be answered later.
uint32_t zCaveWorm::anWarnCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zCaveWorm* worm = HazardWormOf(object);
    if (!worm || !worm->warn || worm->currentStatus != CAVEWORM_Ready) return 0;
    worm->warn = false;
    // The status changes before the event goes out, so whoever handles the event already sees
    // Warning.
    worm->SetStatus(CAVEWORM_Warning);
    zEntEvent(worm, 0, worm, kEventWarningStarts, nullptr, FE_NO);
    return 1;
}

uint32_t zCaveWorm::anLickCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zCaveWorm* worm = HazardWormOf(object);
    if (!worm || worm->currentStatus != CAVEWORM_Licking) return 0;
    // Closed is left for ToReady only once this timer has run out, so even a lick without a bite
    // is followed by a pause.
    worm->CooldownTimeLeft = kWormLickRest;
    return 1;
}

uint32_t zCaveWorm::anToReadyCB(xAnimTransition*, xAnimSingle*, void* object) {
    zCaveWorm* worm = HazardWormOf(object);
    // A lick may have begun while the warning was still playing; without this test the callback
    // would overwrite Licking with Ready and the lick would be lost.
    if (worm && worm->currentStatus != CAVEWORM_Licking) worm->SetStatus(CAVEWORM_Ready);
    return 0;
}

uint32_t zCaveWorm::anFreeCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zCaveWorm* worm = HazardWormOf(object);
    // Anything at or below zero counts as freed, so a struggle that takes off more than is left
    // also works.
    return worm && worm->Strength <= 0;
}

uint32_t zCaveWorm::anBiteCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zCaveWorm* worm = HazardWormOf(object);
    if (!worm || worm->currentStatus != CAVEWORM_Chewing) return 0;
    // Overwrites the short rest set by anLickCheck, so that after a bite the worm stays closed for
    // the 15 to 17 seconds of RestAfterLick.
    worm->CooldownTimeLeft = worm->RestAfterLick();
    return 1;
}

// Holds whatever the worm's status, so nothing can keep the animation in Bite.
uint32_t zCaveWorm::anReleaseCheck(xAnimTransition*, xAnimSingle*, void*) { return 1; }

uint32_t zCaveWorm::anIdleCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zCaveWorm* worm = HazardWormOf(object);
    // A timer that has overshot below zero counts as finished. Without a worm the answer is false
    // and the animation stays closed.
    return worm && worm->CooldownTimeLeft <= 0.0f;
}

uint32_t zCaveWorm::anReadyCB(xAnimTransition*, xAnimSingle*, void* object) {
    // Refills the tongue's remaining length on the way from ToReady to Ready, so the next lick
    // starts from the full length. The status is left alone here.
    if (zCaveWorm* worm = HazardWormOf(object)) worm->lickLengthLeft = worm->lickLength;
    return 0;
}

uint32_t zCaveWorm::anDisabledCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zCaveWorm* worm = HazardWormOf(object);
    // Unlike anLickCheck this leaves the cooldown untouched, although both lead to the same
    // animation.
    return worm && worm->currentStatus == CAVEWORM_Disabled;
}
