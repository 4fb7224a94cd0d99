/*
 * Turns a spawn request into badges or into a timed series of floating collectibles that fly in
 * arcs to their landing points. Events lead to SpawnRequest, which either calls the player
 * inventory or starts Launch; after that, Update advances the shared timer and moves the items.
 * The flags isSpawning, spawned and isHit hold the state, and the animation checks read them to
 * pick the matching animation, while the spawning itself never waits for the animation. Setup must
 * have resolved the record's references before a request arrives, and Reset makes a used spawner
 * ready again.
 */
#include "Engine/Game/zFloatingCollectibleSpawner.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

using namespace Zozu;

namespace {

constexpr float kFloatingCollectibleSpawnerMass = 10.0f;
// The type a Hit event's sender must have; a hit from anything else is ignored.
constexpr uint32_t kFloatingCollectibleSpawnerPlayerType = 72;
// Collectibles that the record names directly wait here, 200 units below the origin, until their
// flight begins.
const xVec3 kFloatingCollectibleSpawnerLaunchPad{0.0f, -200.0f, 0.0f};

void FloatingCollectibleSpawnerEventWrapper(xBase* from, xBase* to, unsigned int event, EventAny* params) {
    if (to) static_cast<zFloatingCollectibleSpawner*>(to)->HandleEvent(from, event, params);
}

xVec3 FloatingCollectibleSpawnerVec(const vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// What keeps the record from making a spawner: too short, or a number it computes with that is not finite.
Util::RecordFault FloatingCollectibleSpawnerRecordFault(const World::EntityHandleBase* handle, const zFloatingCollectibleSpawnerAsset* r) {
    // The size is tested first, because the checks below read fields that a short record would not
    // contain.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a floating collectible spawner's record"};
    // One NaN or infinity here would spread into the start times and arc positions of the items.
    for (const Util::RecordFault fault : {zRecordNotFinite("Position", r->Position), zRecordNotFinite("Orientation", r->Orientation),
                                          Util::NotFinite("FlyingTime", {r->FlyingTime}), Util::NotFinite("FlyingHeight", {r->FlyingHeight}),
                                          Util::NotFinite("SpawnDelay", {r->SpawnDelay}), Util::NotFinite("SpawnInterval", {r->SpawnInterval})})
        if (fault) return fault;
    return {};
}

constexpr uint16_t kFloatingCollectibleSpawnerTransitionPriority = 1100;
constexpr float kFloatingCollectibleSpawnerBlend = 0.15f;

// The animation sets of spawners ask the spawner for their table.
int CreateFloatingCollectibleSpawnerTables(uint32_t, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    // A spawner's animation set needs one table, so only slot 0 is filled, and the result is the
    // number of tables made.
    tables[0] = zFloatingCollectibleSpawner::CreateAnimTable(setId);
    return tables[0] ? 1 : 0;
}
void RemoveFloatingCollectibleSpawnerTables(uint32_t, uint64_t setId) { zFloatingCollectibleSpawner::RemoveAnimTable(setId); }
const zAnimSetOwner kFloatingCollectibleSpawnerSetOwner{&CreateFloatingCollectibleSpawnerTables, &RemoveFloatingCollectibleSpawnerTables};
// The registration hangs on a variable's initializer, so it runs during static initialization
// without an explicit call.
const bool gFloatingCollectibleSpawnerOwnerRegistered = [] {
    AnimationSetRegisterOwner(OBJ_TYPE_COLLECTIBLE_SPAWNER, &kFloatingCollectibleSpawnerSetOwner);
    return true;
}();

} // namespace

// Start of the list of tables, one for each animation set id, shared by the spawners that use that
// set.
xAnimTable* zFloatingCollectibleSpawner::animSpawnerTables = nullptr;

xAnimTable* zFloatingCollectibleSpawner::CreateAnimTable(unsigned long long setId) {
    if (xAnimTable** found = AnimationSetTableFind(&animSpawnerTables, setId)) return *found;
    xAnimTable* table = AnimationSetTableNew(&animSpawnerTables, "CollectibleSpawner", setId);
    if (!table) return nullptr;
    struct StateRow {
        const char* name;
        uint32_t flags;
    };
    static constexpr StateRow kStates[] = {{"SpawnerIdle01", 0x10}, {"SpawnerWarn01", 0x20}, {"SpawnerSpawn01", 0x40}, {"SpawnerEmpty01", 0x10}};
    for (const StateRow& st : kStates)
        xAnimTableNewState(table, st.name, st.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    struct TransitionRow {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
    };
    // SpawnerEmpty01 can be entered only from SpawnerIdle01, so a spawn animation has to return to
    // idle before the empty one can show.
    static constexpr TransitionRow kTransitions[] = {
        {"SpawnerIdle01", "SpawnerWarn01", anWarnCheck, 0},       {"SpawnerWarn01", "SpawnerIdle01", nullptr, 0x10},
        {"SpawnerIdle01", "SpawnerSpawn01", anSpawnCheck, 0},     {"SpawnerSpawn01", "SpawnerIdle01", anSpawnEndCheck, 0x10},
        {"SpawnerWarn01", "SpawnerSpawn01", anSpawnCheck, 0},     {"SpawnerIdle01", "SpawnerEmpty01", anEmptyCheck, 0},
        {"SpawnerEmpty01", "SpawnerIdle01", anNotEmptyCheck, 0},
    };
    for (const TransitionRow& t : kTransitions)
        xAnimTableNewTransition(table, t.from, t.to, nullptr, t.check, nullptr, t.flags, 0, 0.0f, 0.0f, kFloatingCollectibleSpawnerTransitionPriority, 0,
                                kFloatingCollectibleSpawnerBlend, nullptr);
    return table;
}

void zFloatingCollectibleSpawner::RemoveAnimTable(unsigned long long setId) { AnimationSetTableRemove(&animSpawnerTables, setId); }

uint32_t zFloatingCollectibleSpawner::anWarnCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const auto* spawner = static_cast<const zFloatingCollectibleSpawner*>(object);
    // A spawner that is used up no longer warns, however close a player comes.
    if (spawner->spawned) return 0;
    const xVec3 at = FloatingCollectibleSpawnerVec(spawner->asset->Position);
    const float warn = spawner->asset->WarnDistance.Get();
    bool near = false;
    globals.players.ForEach([&](zPlayer* p) {
        if (!(p->zPlayerFlags & kPlayerFlagVisible)) return;
        const xVec3 pos = p->frame ? p->frame->mat.pos : p->Position();
        const float dx = pos.x - at.x, dy = pos.y - at.y, dz = pos.z - at.z;
        // Squared distances are compared, and the limit itself is outside: with a WarnDistance of
        // 5, a player offset by 3, 0 and 4 gives 25 < 25, so there is no warning.
        if (dx * dx + dy * dy + dz * dz < warn * warn) near = true;
    });
    return near ? 1 : 0;
}

uint32_t zFloatingCollectibleSpawner::anSpawnCheck(xAnimTransition*, xAnimSingle*, void* object) {
    auto* spawner = static_cast<zFloatingCollectibleSpawner*>(object);
    switch (spawner->asset->SpawnerType.Get()) {
    case zFloatingCollectibleSpawnerAsset::kLauncher: return spawner->isSpawning ? 1 : 0;
    case zFloatingCollectibleSpawnerAsset::kBadgeSpawner:
        if (!spawner->isHit) return 0;
        // Asking uses up the hit, so one hit starts one spawn animation, and a second call without
        // a new hit returns 0. A launcher's answer has no such side effect.
        spawner->isHit = false;
        return 1;
    default: return 0;
    }
}

uint32_t zFloatingCollectibleSpawner::anSpawnEndCheck(xAnimTransition*, xAnimSingle*, void* object) {
    const auto* spawner = static_cast<const zFloatingCollectibleSpawner*>(object);
    // A launcher stays in its spawn animation until the last launch slot is over; a badge spawner
    // may leave it at once.
    return spawner->asset->SpawnerType.Get() == zFloatingCollectibleSpawnerAsset::kLauncher && spawner->isSpawning ? 0 : 1;
}

uint32_t zFloatingCollectibleSpawner::anEmptyCheck(xAnimTransition*, xAnimSingle*, void* object) {
    // For a launcher this already holds while its items are in the air, since Launch sets spawned
    // at the start. For a badge spawner it holds only after the burst time has run out.
    return static_cast<const zFloatingCollectibleSpawner*>(object)->spawned ? 1 : 0;
}

uint32_t zFloatingCollectibleSpawner::anNotEmptyCheck(xAnimTransition*, xAnimSingle*, void* object) {
    return static_cast<const zFloatingCollectibleSpawner*>(object)->spawned ? 0 : 1;
}

World::Entity* zFloatingCollectibleSpawnerAsset::Create(World::EntityHandleBase* handle, zFloatingCollectibleSpawnerAsset* record) {
    // The record is checked before the entity is made, so a faulty one leaves no half-built
    // spawner behind.
    if (const Util::RecordFault fault = FloatingCollectibleSpawnerRecordFault(handle, record)) {
        Util::ReportRecordFault("floating collectible spawner", handle->blobUID, fault, "not made");
        return nullptr;
    }
    auto* object = World::xOGEntityNew<zFloatingCollectibleSpawner>(handle);
    if (object) object->Init(record);
    return object;
}

void zFloatingCollectibleSpawner::Init(zFloatingCollectibleSpawnerAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = &FloatingCollectibleSpawnerEventWrapper;
    baseType = kTypeIndex;
    linkArray = &record->EventLinksNew;
    asset = record;
    // A null list tells Setup that the launcher's entries still have to be looked up.
    collectibleList = nullptr;
    // A record without a prototype gets no model. Spawning still works then, because the methods
    // test ogModel before they use it.
    if (record->ModelInstance.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->ModelInstance, World::ModelInstanceArticle::eDontCastShadow, handle);
}

void zFloatingCollectibleSpawner::Setup() {
    isSpawning = spawned = isHit = false;
    const uint32_t kind = asset->SpawnerType.Get();
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner) {
        const uint64_t ref = asset->BadgePointRef.Get();
        const World::EntityManager* manager = World::GetEntityManager();
        // When this stays null, SpawnRequest uses the amounts in the spawner's own record.
        badgePointAsset = ref && manager ? static_cast<const BadgePoint*>(manager->FindAsset(ref)) : nullptr;
    }
    // The entries are looked up once; a later set-up keeps the list and clears only the state
    // flags above.
    if (kind == zFloatingCollectibleSpawnerAsset::kLauncher && !collectibleList) {
        collectibleCount = static_cast<int32_t>(asset->CollectibleList.count.Get());
        if (collectibleCount > 0) {
            const unsigned n = static_cast<unsigned>(collectibleCount);
            collectibleList = static_cast<xBase**>(xMemAlloc(Memory::GlobalHeapMain, n * sizeof(xBase*), 0, eMemMgrTag_FloatingCollectibleSpawner));
            spawnList = static_cast<zFloatingCollectible**>(
                xMemAlloc(Memory::GlobalHeapMain, n * sizeof(zFloatingCollectible*), 0, eMemMgrTag_FloatingCollectibleSpawner));
        }
        if (collectibleCount > 0 && (!collectibleList || !spawnList)) {
            OSReport("floating collectible spawner 0x%016llX: no room for its %d entries\n", static_cast<unsigned long long>(id), collectibleCount);
            collectibleList = nullptr;
            spawnList = nullptr;
        }
        // A failed allocation and a negative count both end as zero entries, so the loops here and
        // in the launch do not run.
        if (!collectibleList) collectibleCount = 0;
        const auto* entries = reinterpret_cast<const zFloatingCollectibleSpawnerAsset::Entry*>(asset->CollectibleList.data.Get());
        for (int32_t i = 0; i < collectibleCount; ++i) {
            xBase* object = zSceneFindObject(entries[i].id.Get());
            // Entries that are missing or of another type keep their slot, unlike in a group. The
            // index also selects the landing point and the start time, so closing the gaps would
            // send items to the wrong places.
            collectibleList[i] = object;
            if (xBaseIsA(object, zFloatingCollectible::kTypeIndex)) static_cast<zFloatingCollectible*>(object)->SetVisible(false, false);
        }
    }
    PhysicsKit::BodyInfo info;
    const xVec3 rotation{asset->Orientation.yaw.Get(), asset->Orientation.pitch.Get(), asset->Orientation.roll.Get()};
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->ModelInstance, FloatingCollectibleSpawnerVec(asset->Position), rotation);
    info.mass = kFloatingCollectibleSpawnerMass;
    // A keyframed body is moved by setting its matrix and not by forces, which is what the debug
    // reset does after placing the model again.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    // The physics kit's keyframed quality reports contacts as the reporting one would.
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    if (ogModel) spawnerBody.UseOGModel(ogModel);
    spawnerBody.Setup(&asset->ModelInstance, info, kOwnerFloatingCollectibleSpawner, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                      World::ModelInstanceArticle::eDontCastShadow, handle);
    // The rigid body exists only after the body's set-up, and may be absent even then, so the
    // collision layer is assigned here.
    if (spawnerBody.physicsRigidBody) xHavok_SetCollisionFilterInfo(spawnerBody.physicsRigidBody, eFixedNoCamLayer);
    // Without a table for its animation set the spawner stands still and spawns all the same.
    xAnimTable** table = AnimationSetTableFind(&animSpawnerTables, asset->AnimationSetID.Get());
    // The test for an existing Anim keeps a repeated set-up from taking a second animation out of
    // the scene's pool.
    if (table && *table && ogModel && !ogModel->Anim && globals.sceneCur) xAnimPoolAlloc(&globals.sceneCur->mempool, this, *table, ogModel);
    if (ogModel && ogModel->Anim) xAnimPlaySetState(&ogModel->Anim->Single[0], ogModel->Anim->Table->StateList, 0.0f);
    PlaceModel();
    ShowModel();
}

// Rebuilds the placement from the record and keeps a copy in attachMat_, so that attachments,
// sounds and the physics body have a position even without a model.
void zFloatingCollectibleSpawner::PlaceModel() {
    xMat4x3 m{};
    xMat3x3Euler(&m, asset->Orientation.yaw.Get(), asset->Orientation.pitch.Get(), asset->Orientation.roll.Get());
    m.pos = FloatingCollectibleSpawnerVec(asset->Position);
    attachMat_ = m;
    soundPos_ = m.pos;
    if (ogModel) *xModelMat(ogModel) = m;
}

void zFloatingCollectibleSpawner::ShowModel() {
    if (!ogModel) return;
    ogModel->Show();
    ogModel->UpdateRender();
}

void zFloatingCollectibleSpawner::SetVisible(bool show) {
    if (!ogModel) return;
    if (show) ShowModel();
    else ogModel->Hide();
}

// With a model this is the model's own matrix; the stored copy serves only a spawner that has
// none.
const xMat4x3* zFloatingCollectibleSpawner::GetAttachMat() { return ogModel ? xModelMat(ogModel) : &attachMat_; }

const xVec3* zFloatingCollectibleSpawner::GetSoundPosition() const { return &soundPos_; }

void zFloatingCollectibleSpawner::Reset() {
    xBaseReset(this, &asset->base);
    // The timer can keep its old value, since both kinds of spawner set it to zero when they
    // start.
    isSpawning = spawned = isHit = false;
    ShowModel();
}

void zFloatingCollectibleSpawner::SpawnRequest() {
    // A launcher stops here from its second request on until it is reset. A badge spawner keeps
    // paying on every request until Update finds its burst time over.
    if (spawned) return;
    const uint32_t kind = asset->SpawnerType.Get();
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner) {
        // Only the first request starts the clock, so further hits do not prolong the burst.
        if (!isSpawning) {
            isSpawning = true;
            timer = 0.0f;
        }
        isHit = true;
        const BadgePoint* b = badgePointAsset;
        const xVec3 at = FloatingCollectibleSpawnerVec(asset->Position);
        // A linked badge point replaces all five amounts of the spawner's record together; the two
        // sources are never mixed.
        if (b) zPlayer::inventory.CollectBadge(at, b->Gold.Get(), b->Silver.Get(), b->Bronze.Get(), b->Health.Get(), b->Probability.Get());
        else zPlayer::inventory.CollectBadge(at, asset->Gold.Get(), asset->Silver.Get(), asset->Bronze.Get(), asset->Health.Get(), asset->Probability.Get());
        return;
    }
    if (kind == zFloatingCollectibleSpawnerAsset::kLauncher) Launch();
}

void zFloatingCollectibleSpawner::Launch() {
    // Setting spawned right away, and not at the end of the flight, is what blocks a second launch
    // while items are still in the air.
    isSpawning = spawned = true;
    timer = 0.0f;
    for (int32_t i = 0; i < collectibleCount; ++i) {
        xBase* entry = collectibleList[i];
        zFloatingCollectible* item = nullptr;
        // An entry that is neither a collectible nor a group (or names nothing) launches nothing.
        if (xBaseIsA(entry, zFloatingCollectible::kTypeIndex)) {
            item = static_cast<zFloatingCollectible*>(entry);
            // The position is set before the reset because the reset puts the item back at its
            // home, which SetPosition moves.
            item->SetPosition(kFloatingCollectibleSpawnerLaunchPad);
            item->Reset(false);
        } else if (xBaseIsA(entry, zFloatingCollectibleGroup::kTypeIndex)) {
            item = static_cast<zFloatingCollectibleGroup*>(entry)->GetFreeCollectible();
        }
        // A null is stored as well: the slot then launches nothing but still takes its interval,
        // so later items keep their start times.
        spawnList[i] = item;
    }
    // Hidden only once all are drawn: a group hands out a shown item of this launch only when none is left.
    for (int32_t i = 0; i < collectibleCount; ++i) {
        zFloatingCollectible* item = spawnList[i];
        if (!item) continue;
        item->SetVisible(false, false);
        // Keeps a nearby player from drawing the item in during its flight; UpdateLaunch lifts
        // this after landing.
        item->SetBypass(true);
        Host::TracePrint(Host::Trace::Level, "level spawn 0x%016llX slot=%d 0x%016llX", static_cast<unsigned long long>(id), i,
                         static_cast<unsigned long long>(item->id));
    }
}

// Gives the position t seconds into a flight: a straight line from the spawner to the landing
// point with a parabola added to its height. FlyingTime must not be zero, which the time window in
// UpdateLaunch ensures.
xVec3 zFloatingCollectibleSpawner::ArcPoint(const xVec3& landing, float t) const {
    const xVec3 p0 = FloatingCollectibleSpawnerVec(asset->Position);
    const float T = asset->FlyingTime.Get();
    const float H = asset->FlyingHeight.Get();
    const float f = t / T;
    // Maps the flight to -1..1, so that 1 - s * s is 0 at both ends and 1 halfway. From height 2
    // to landing height 4 with a FlyingHeight of 3, the midpoint is at 2 + 1 + 3 = 6; the rise
    // counts from the straight line, not from the start.
    const float s = 2.0f * f - 1.0f;
    return {p0.x + (landing.x - p0.x) * f, p0.y + (landing.y - p0.y) * f + H * (1.0f - s * s), p0.z + (landing.z - p0.z) * f};
}

void zFloatingCollectibleSpawner::UpdateLaunch(float dt) {
    const float T = asset->FlyingTime.Get();
    const float delay = asset->SpawnDelay.Get();
    const float interval = asset->SpawnInterval.Get();
    const auto* entries = reinterpret_cast<const zFloatingCollectibleSpawnerAsset::Entry*>(asset->CollectibleList.data.Get());
    for (int32_t i = 0; i < collectibleCount; ++i) {
        zFloatingCollectible* item = spawnList[i];
        // With a delay of 0.5, an interval of 0.25 and a flight of 1 second, slot 2 starts at 1.0
        // and its window closes at 2.0.
        const float start = delay + interval * static_cast<float>(i);
        // The start is excluded and the end included, so a flying time of zero gives an empty
        // window and ArcPoint is never asked to divide by it.
        if (start < timer && timer <= start + T) {
            if (!item) continue;
            item->SetPosition(ArcPoint(FloatingCollectibleSpawnerVec(entries[i].landing), timer - start));
            // The item is shown only after it has been put on the arc, so it never appears at its
            // waiting position.
            if (!item->visible) item->SetVisible(true, false);
        } else if (item && timer > start + T) {
            item->SetBypass(false);
        }
    }
    timer += dt;
    // This counts one interval more than the last slot needs: three items with a delay of 0.5, an
    // interval of 0.25 and a flight of 1 second end after 2.25, while the last window closes at
    // 2.0.
    if (timer > delay + interval * static_cast<float>(collectibleCount) + T) {
        isSpawning = false;
        // The last items may have landed after the last update that looked at them (always so with
        // no interval between launches): every landed item is let go when the launch ends.
        for (int32_t i = 0; i < collectibleCount; ++i)
            if (spawnList[i]) spawnList[i]->SetBypass(false);
    }
}

void zFloatingCollectibleSpawner::Update(float dt) {
    const uint32_t kind = asset->SpawnerType.Get();
    // The burst ends by time and not by the number of hits; setting spawned then makes
    // SpawnRequest refuse more.
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner && !spawned && isSpawning) {
        timer += dt;
        if (timer > kBurstSeconds) {
            spawned = true;
            isSpawning = false;
        }
    } else if (kind == zFloatingCollectibleSpawnerAsset::kLauncher && isSpawning) {
        UpdateLaunch(dt);
    }
    // The timing above has to run first, because a spawner without a model still launches and pays
    // badges.
    if (!ogModel) return;
    xModelUpdate(ogModel, dt);
    if (ogModel->Anim) xAnimPlayEval(ogModel->Anim, nullptr);
}

void zFloatingCollectibleSpawner::HandleEvent(xBase* sender, uint32_t event, EventAny*) {
    switch (event) {
    case kEventSpawnCollectible: SpawnRequest(); return;
    case kEventHit:
        // A player's hit is passed on as the spawn event to this same spawner, so both events end
        // in SpawnRequest and obey its limits.
        if (xBaseIsA(sender, kFloatingCollectibleSpawnerPlayerType)) zEntEvent(sender, 0, this, kEventSpawnCollectible, nullptr, FE_YES);
        return;
    case kEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        auto* record = manager ? static_cast<zFloatingCollectibleSpawnerAsset*>(manager->FindAsset(id)) : nullptr;
        // The record found now must pass the same check as at creation; otherwise the spawner goes
        // on with the one it has.
        if (record && !FloatingCollectibleSpawnerRecordFault(handle, record)) {
            asset = record;
            // The links lie inside the record, so this pointer has to change together with asset.
            linkArray = &record->EventLinksNew;
        }
        PlaceModel();
        // PlaceModel has just refreshed attachMat_, so the body is moved after it; in the other
        // order it would get the old placement.
        if (spawnerBody.physicsRigidBody) spawnerBody.SetPhysicsMatrix(&attachMat_);
        Reset();
        return;
    }
    default: return;
    }
}
