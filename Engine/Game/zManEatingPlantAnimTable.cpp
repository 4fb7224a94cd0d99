// The plant's animation table "Plant" and the conditions by which it follows the plant's status.
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zManEatingPlant.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace {

// One blend length and one priority serve the whole table, so no row outranks another by priority.
constexpr float kPlantBlend = 0.15f;
constexpr uint16_t kPlantPriority = 1100;
// Rest in seconds that anDoneChewCheck puts into CooldownTimeLeft, a tenth of the four-second
// kCooldownTime.
constexpr float kPlantChewRest = 0.4f;

xAnimTable* sPlantTables = nullptr;

// The conditions receive an untyped pointer to the plant's attachment, which has to go through
// HazardOf before the cast. The result may be null, and the conditions below test for that before
// they touch the plant.
zManEatingPlant* HazardPlantOf(void* object) { return static_cast<zManEatingPlant*>(zHazardAttach::HazardOf(object)); }

// One held player among several is enough. A player counts when his holdingPlant is this plant and
// his plantLink is -1; with another plantLink he does not count, even though holdingPlant matches.
bool PlantHoldsPlayer(const zManEatingPlant* plant) {
    bool holds = false;
    globals.players.ForEach([plant, &holds](zPlayer* p) {
        const auto* vp = static_cast<zVYRNPlayer*>(p);
        holds = holds || (vp->holdingPlant == plant && vp->plantLink == -1);
    });
    return holds;
}

// Adds the states first, because the transition rows refer to them by name, then the rows in the
// order listed.
void BuildPlantTable(xAnimTable* table) {
    using P = zManEatingPlant;
    struct State {
        const char* name;
        uint32_t flags;
    };
    const State states[] = {
        {"PlantClosed01", AnimState_EndLoop},       {"PlantReady01", AnimState_EndLoop},          {"PlantWarn01", AnimState_EndTransition},
        {"PlantSnap01", AnimState_EndTransition},   {"PlantSnapEntity01", AnimState_EndTransition}, {"PlantChewPlayer01", AnimState_EndLoop},
        {"PlantChewEntity01", AnimState_EndTranToSelf}, {"PlantHurt01", AnimState_EndTransition}, {"PlantSpit01", AnimState_EndTransition},
        {"PlantRelease01", AnimState_EndTransition}, {"PlantReleaseQuick01", AnimState_EndTransition},
    };
    for (const State& st : states)
        xAnimTableNewState(table, st.name, st.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    struct Row {
        const char* from;
        const char* to;
        uint32_t flags;
        xAnimTransitionCB check;
    };
    constexpr uint32_t D = AnimTran_Default;
    // Rows leaving the same state run from the special case to the fallback: after a snap come
    // anReleaseCheck, anEatCheck and then the row without a condition. anEatCheck changes the
    // status even when it refuses, so moving its row can change what the plant does next. An
    // object in the mouth leads through PlantSnapEntity01, PlantClosed01, PlantChewEntity01 and
    // PlantSpit01 back to PlantReady01.
    const Row rows[] = {
        {"PlantReady01", "PlantWarn01", 0, P::anWarnCheck},
        {"PlantReady01", "PlantReleaseQuick01", 0, P::anProneOutCheck},
        {"PlantClosed01", "PlantReleaseQuick01", 0, P::anProneOutCheck},
        {"PlantReleaseQuick01", "PlantReady01", D, P::anWarnEndCheck},
        {"PlantReady01", "PlantSnap01", 0, P::anSnapCheck},
        {"PlantWarn01", "PlantSnap01", 0, P::anSnapCheck},
        {"PlantReady01", "PlantSnapEntity01", 0, P::anSnapEntityCheck},
        {"PlantWarn01", "PlantSnapEntity01", 0, P::anSnapEntityCheck},
        {"PlantWarn01", "PlantReady01", D, nullptr},
        {"PlantSnapEntity01", "PlantRelease01", D, P::anReleaseCheck},
        {"PlantSnapEntity01", "PlantChewPlayer01", D, P::anEatCheck},
        {"PlantSnapEntity01", "PlantClosed01", D, nullptr},
        {"PlantSnap01", "PlantRelease01", D, P::anReleaseCheck},
        {"PlantSnap01", "PlantChewPlayer01", D, P::anEatCheck},
        {"PlantSnap01", "PlantClosed01", D, nullptr},
        {"PlantChewPlayer01", "PlantHurt01", 0, P::anHitCheck},
        {"PlantChewPlayer01", "PlantRelease01", 0, P::anReleaseCheck},
        {"PlantClosed01", "PlantChewEntity01", 0, P::anGoToSpitCheck},
        {"PlantChewEntity01", "PlantSpit01", D, P::anDoneChewCheck},
        {"PlantChewEntity01", "PlantChewEntity01", D, nullptr},
        {"PlantClosed01", "PlantRelease01", 0, P::anNotProneCheck},
        {"PlantClosed01", "PlantClosed01", D, nullptr},
        {"PlantWarn01", "PlantClosed01", 0, P::anProneCheck},
        {"PlantReady01", "PlantClosed01", 0, P::anProneCheck},
        {"PlantSpit01", "PlantReady01", 0, P::anSpitCheck},
        {"PlantSpit01", "PlantReady01", D, nullptr},
        {"PlantHurt01", "PlantRelease01", 0, P::anReleaseCheck},
        {"PlantHurt01", "PlantChewPlayer01", D, P::anEatCheck},
        {"PlantRelease01", "PlantReady01", 0, P::anIdleCheck},
        {"PlantRelease01", "PlantReady01", D, nullptr},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, nullptr, r.check, nullptr, r.flags, 0, 0.0f, 0.0f, kPlantPriority, 0, kPlantBlend, nullptr);
}

// Returns how many entries of tables were filled: 1, or 0 when no table could be made.
int CreatePlantTables(uint32_t, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    tables[0] = zManEatingPlant::CreateAnimTable(setId);
    return tables[0] ? 1 : 0;
}
void RemovePlantTables(uint32_t, uint64_t setId) { zManEatingPlant::RemoveAnimTable(setId); }
const zAnimSetOwner kPlantSetOwner{&CreatePlantTables, &RemovePlantTables};

// The plant owns its set type from the start, before any set can load.
const bool gPlantSetOwnerRegistered = [] {
    AnimationSetRegisterOwner(OBJ_TYPE_PLANT, &kPlantSetOwner);
    return true;
}();

} // namespace

xAnimTable** zManEatingPlant::TableList() { return &sPlantTables; }

// Asking again for the same set returns the table already in the list, so states and rows are not
// added to it twice.
xAnimTable* zManEatingPlant::CreateAnimTable(unsigned long long setId) {
    if (xAnimTable** found = AnimationSetTableFind(&sPlantTables, setId); found && *found) return *found;
    xAnimTable* table = AnimationSetTableNew(&sPlantTables, "Plant", setId);
    if (!table) return nullptr;
    BuildPlantTable(table);
    return table;
}

void zManEatingPlant::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&sPlantTables, setId); }

// Uses up the warn request, so one request starts one warning. A prone plant refuses and leaves
// warn set, which lets anProneOutCheck act on the same request.
uint32_t zManEatingPlant::anWarnCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant || !plant->warn || plant->currentStatus == PLANT_Prone) return 0;
    plant->warn = false;
    plant->SetStatus(PLANT_Warning);
    return 1;
}

// Two ways lead out of prone: a warn request, which cuts the rest short, or a finished cooldown
// with keepProne clear. With CooldownTimeLeft at 2.5 and warn set the plant rises at once; without
// warn it waits for 0, and beyond that while keepProne is set.
uint32_t zManEatingPlant::anProneOutCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant || plant->currentStatus != PLANT_Prone) return 0;
    if (!plant->warn && !(plant->CooldownTimeLeft <= 0.0f && !plant->keepProne)) return 0;
    plant->keepProne = false;
    // A warn request can arrive with rest time left. Going below zero drops the remainder, which
    // would otherwise make anIdleCheck refuse.
    plant->CooldownTimeLeft = -1.0f;
    plant->warn = false;
    plant->SetStatus(PLANT_Warning);
    plant->SetBodyLayer(eNoCollisionLayer);
    return 1;
}

// Never refuses; its row needs it for the side effect of clearing waitForProne on the way to
// PlantReady01.
uint32_t zManEatingPlant::anWarnEndCheck(xAnimTransition*, xAnimSingle*, void* object) {
    if (zManEatingPlant* plant = HazardPlantOf(object)) plant->waitForProne = false;
    return 1;
}

// This check and anSnapEntityCheck split PLANT_Snapping between them by holdingSpittableObject, so
// at most one can pass. The field holds the index plus 1: an object at index 0 is stored as 1 and
// still counts as held.
uint32_t zManEatingPlant::anSnapCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    return plant && plant->currentStatus == PLANT_Snapping && plant->holdingSpittableObject == 0;
}

uint32_t zManEatingPlant::anSnapEntityCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    return plant && plant->currentStatus == PLANT_Snapping && plant->holdingSpittableObject != 0;
}

// A swallowed NPC blocks the release whatever the status. Without one, a plant that holds neither
// object nor player opens in any status, as after a bite that caught nothing; with a catch it
// waits for PLANT_Releasing.
uint32_t zManEatingPlant::anReleaseCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant || plant->npcBeingEaten) return 0;
    if (plant->holdingSpittableObject == 0 && !PlantHoldsPlayer(plant)) return 1;
    return plant->currentStatus == PLANT_Releasing;
}

// Sets the status as well as answering. A held player or swallowed NPC gives PLANT_Chewing;
// otherwise the status becomes PLANT_Spitting although the transition is refused, and the table
// falls through to its next row.
uint32_t zManEatingPlant::anEatCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant) return 0;
    if (plant->npcBeingEaten || PlantHoldsPlayer(plant)) {
        plant->SetStatus(PLANT_Chewing);
        return 1;
    }
    plant->SetStatus(PLANT_Spitting);
    return 0;
}

uint32_t zManEatingPlant::anHitCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant || plant->currentStatus != PLANT_Hurting) return 0;
    // Forgets the last hitter if he is free himself while the plant still holds a player. The
    // answer does not depend on it: in PLANT_Hurting the check passes either way.
    if (plant->lastPlayerToHitUs && !plant->lastPlayerToHitUs->holdingPlant && PlantHoldsPlayer(plant)) plant->lastPlayerToHitUs = nullptr;
    return 1;
}

uint32_t zManEatingPlant::anGoToSpitCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    return plant && plant->holdingSpittableObject != 0;
}

// A call uses up one chew, so the count relies on one call per chew cycle. From a chewCount of 2
// the first call leaves 1 and refuses; the second leaves 0, sets the short rest and passes. A
// count already at 0 passes at once and does not go negative.
uint32_t zManEatingPlant::anDoneChewCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant) return 0;
    if (plant->chewCount > 0) {
        --plant->chewCount;
        if (plant->chewCount > 0) return 0;
    }
    plant->CooldownTimeLeft = kPlantChewRest;
    return 1;
}

// An object in the mouth keeps this row shut, so PlantClosed01 is then left through the chew and
// spit instead of by opening.
uint32_t zManEatingPlant::anNotProneCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    return plant && plant->currentStatus != PLANT_Prone && plant->holdingSpittableObject == 0;
}

uint32_t zManEatingPlant::anProneCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const zManEatingPlant* plant = HazardPlantOf(object);
    return plant && plant->currentStatus == PLANT_Prone;
}

// SpitCheck always returns false, so this row never moves the animation. It gives the spit its
// chance while PlantSpit01 plays; the row without a condition leads on to PlantReady01.
uint32_t zManEatingPlant::anSpitCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    return plant ? plant->SpitCheck() : 0;
}

// Ties PLANT_Ready to the end of the rest: above 0 it refuses and leaves the status alone, while
// exactly 0 passes.
uint32_t zManEatingPlant::anIdleCheck(xAnimTransition*, xAnimSingle*, void* object) {
    zManEatingPlant* plant = HazardPlantOf(object);
    if (!plant || plant->CooldownTimeLeft > 0.0f) return 0;
    plant->SetStatus(PLANT_Ready);
    return 1;
}
