#include "Engine/Game/zFloatingCollectibleSpawner.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleGroup.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInventory.h"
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
constexpr uint32_t kFloatingCollectibleSpawnerPlayerType = 72;
const xVec3 kFloatingCollectibleSpawnerLaunchPad{0.0f, -200.0f, 0.0f};

void FloatingCollectibleSpawnerEventWrapper(xBase* from, xBase* to, unsigned int event, EventAny* params) {
    if (to) static_cast<zFloatingCollectibleSpawner*>(to)->HandleEvent(from, event, params);
}

xVec3 FloatingCollectibleSpawnerVec(const vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// The numbers the spawner computes with are finite.
bool FloatingCollectibleSpawnerRecordHolds(const World::EntityHandleBase* handle, const zFloatingCollectibleSpawnerAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return false;
    const float values[] = {r->Position.x.Get(), r->Position.y.Get(), r->Position.z.Get(), r->Orientation.yaw.Get(), r->Orientation.pitch.Get(),
                            r->Orientation.roll.Get(), r->FlyingTime.Get(), r->FlyingHeight.Get(), r->SpawnDelay.Get(), r->SpawnInterval.Get()};
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

World::Entity* zFloatingCollectibleSpawnerAsset::Create(World::EntityHandleBase* handle, zFloatingCollectibleSpawnerAsset* record) {
    if (!FloatingCollectibleSpawnerRecordHolds(handle, record))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the floating collectible spawner record is short or holds a number that is not finite"));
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
    collectibleList = nullptr;
    if (record->ModelInstance.modelPrototypeID.Get() != 0)
        ogModel = World::xOGModel::Create(record->ModelInstance, World::ModelInstanceArticle::eDontCastShadow, handle);
}

void zFloatingCollectibleSpawner::Setup() {
    isSpawning = spawned = isHit = false;
    const uint32_t kind = asset->SpawnerType.Get();
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner) {
        const uint64_t ref = asset->BadgePointRef.Get();
        const World::EntityManager* manager = World::GetEntityManager();
        badgePointAsset = ref && manager ? static_cast<const BadgePoint*>(manager->FindAsset(ref)) : nullptr;
    }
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
        if (!collectibleList) collectibleCount = 0;
        const auto* entries = reinterpret_cast<const zFloatingCollectibleSpawnerAsset::Entry*>(asset->CollectibleList.data.Get());
        for (int32_t i = 0; i < collectibleCount; ++i) {
            xBase* object = zSceneFindObject(entries[i].id.Get());
            collectibleList[i] = object;
            if (object && object->baseType == zFloatingCollectible::kTypeIndex) static_cast<zFloatingCollectible*>(object)->SetVisible(false, false);
        }
    }
    PhysicsKit::BodyInfo info;
    const xVec3 rotation{asset->Orientation.yaw.Get(), asset->Orientation.pitch.Get(), asset->Orientation.roll.Get()};
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->ModelInstance, FloatingCollectibleSpawnerVec(asset->Position), rotation);
    info.mass = kFloatingCollectibleSpawnerMass;
    info.motionType = PhysicsKit::MotionType::Keyframed;
    // The physics kit's keyframed quality reports contacts as the reporting one would.
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    if (ogModel) spawnerBody.UseOGModel(ogModel);
    spawnerBody.Setup(&asset->ModelInstance, info, kOwnerFloatingCollectibleSpawner, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                      World::ModelInstanceArticle::eDontCastShadow, handle);
    if (spawnerBody.physicsRigidBody) xHavok_SetCollisionFilterInfo(spawnerBody.physicsRigidBody, eFixedNoCamLayer);
    PlaceModel();
    ShowModel();
}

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

const xMat4x3* zFloatingCollectibleSpawner::GetAttachMat() { return ogModel ? xModelMat(ogModel) : &attachMat_; }

const xVec3* zFloatingCollectibleSpawner::GetSoundPosition() const { return &soundPos_; }

void zFloatingCollectibleSpawner::Reset() {
    xBaseReset(this, &asset->base);
    isSpawning = spawned = isHit = false;
    ShowModel();
}

void zFloatingCollectibleSpawner::SpawnRequest() {
    if (spawned) return;
    const uint32_t kind = asset->SpawnerType.Get();
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner) {
        if (!isSpawning) {
            isSpawning = true;
            timer = 0.0f;
        }
        isHit = true;
        const BadgePoint* b = badgePointAsset;
        const xVec3 at = FloatingCollectibleSpawnerVec(asset->Position);
        if (b) zPlayer::inventory.CollectBadge(at, b->Gold.Get(), b->Silver.Get(), b->Bronze.Get(), b->Health.Get(), b->Probability.Get());
        else zPlayer::inventory.CollectBadge(at, asset->Gold.Get(), asset->Silver.Get(), asset->Bronze.Get(), asset->Health.Get(), asset->Probability.Get());
        return;
    }
    if (kind == zFloatingCollectibleSpawnerAsset::kLauncher) Launch();
}

void zFloatingCollectibleSpawner::Launch() {
    isSpawning = spawned = true;
    timer = 0.0f;
    for (int32_t i = 0; i < collectibleCount; ++i) {
        xBase* entry = collectibleList[i];
        zFloatingCollectible* item = nullptr;
        // An entry that is neither a collectible nor a group (or names nothing) launches nothing.
        if (entry && entry->baseType == zFloatingCollectible::kTypeIndex) {
            item = static_cast<zFloatingCollectible*>(entry);
            item->SetPosition(kFloatingCollectibleSpawnerLaunchPad);
            item->Reset(false);
        } else if (entry && entry->baseType == zFloatingCollectibleGroup::kTypeIndex) {
            item = static_cast<zFloatingCollectibleGroup*>(entry)->GetFreeCollectible();
        }
        spawnList[i] = item;
    }
    // Hidden only once all are drawn: a group hands out a shown item of this launch only when none is left.
    for (int32_t i = 0; i < collectibleCount; ++i) {
        zFloatingCollectible* item = spawnList[i];
        if (!item) continue;
        item->SetVisible(false, false);
        item->SetBypass(true);
        Host::TracePrint(Host::Trace::Level, "level spawn 0x%016llX slot=%d 0x%016llX", static_cast<unsigned long long>(id), i,
                         static_cast<unsigned long long>(item->id));
    }
}

xVec3 zFloatingCollectibleSpawner::ArcPoint(const xVec3& landing, float t) const {
    const xVec3 p0 = FloatingCollectibleSpawnerVec(asset->Position);
    const float T = asset->FlyingTime.Get();
    const float H = asset->FlyingHeight.Get();
    const float f = t / T;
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
        const float start = delay + interval * static_cast<float>(i);
        if (start < timer && timer <= start + T) {
            if (!item) continue;
            item->SetPosition(ArcPoint(FloatingCollectibleSpawnerVec(entries[i].landing), timer - start));
            if (!item->visible) item->SetVisible(true, false);
        } else if (item && timer > start + T) {
            item->SetBypass(false);
        }
    }
    timer += dt;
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
    if (kind == zFloatingCollectibleSpawnerAsset::kBadgeSpawner && !spawned && isSpawning) {
        timer += dt;
        if (timer > kBurstSeconds) {
            spawned = true;
            isSpawning = false;
        }
    } else if (kind == zFloatingCollectibleSpawnerAsset::kLauncher && isSpawning) {
        UpdateLaunch(dt);
    }
    if (ogModel) xModelUpdate(ogModel, dt);
}

void zFloatingCollectibleSpawner::HandleEvent(xBase* sender, uint32_t event, EventAny*) {
    switch (event) {
    case kEventSpawnCollectible: SpawnRequest(); return;
    case kEventHit:
        if (sender && sender->baseType == kFloatingCollectibleSpawnerPlayerType) zEntEvent(sender, 0, this, kEventSpawnCollectible, nullptr, FE_YES);
        return;
    case kEventReset: Reset(); return;
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        auto* record = manager ? static_cast<zFloatingCollectibleSpawnerAsset*>(manager->FindAsset(id)) : nullptr;
        if (record && FloatingCollectibleSpawnerRecordHolds(handle, record)) {
            asset = record;
            linkArray = &record->EventLinksNew;
        }
        PlaceModel();
        if (spawnerBody.physicsRigidBody) spawnerBody.SetPhysicsMatrix(&attachMat_);
        Reset();
        return;
    }
    default: return;
    }
}
