// The fragment pool of a scene: lending with its throttle, the per-frame update (delay, flight, fade),
// the bodies batched into the physics world, and throwing a definition's fragments.
#include "Engine/Game/zShrapnel.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Schema/SceneEffects.h"
#include "Engine/Schema/ShrapnelAssetDef.h"
#include "Engine/Schema/UIDModelReference.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>
#include <new>

namespace FX::Shrapnel {

bool shrapnelHackQuickFade = false;
float shrapnelHackQuickFadeTime = 0.0f;
bool shrapnelHackNoCollide = false;

namespace Local {
zFrag* sFragPool = nullptr;
// A fragment is on one of the two lists, free or active, both threaded through its own prev and
// next.
zFrag* sFirstFreeFrag = nullptr;
zFrag* sFirstActiveFrag = nullptr;
int sNumActiveFrags = 0;
int s_fragPhysicsSoundCounter = 0;
// Only the first entityTotal entries count; they borrow the fragments' bodies and hold no
// reference until FlushBatch.
PhysicsKit::PhysicsBody* entityBatch[kFragEntityBatch];
int entityTotal = 0;
} // namespace Local

namespace {

using namespace Local;

constexpr uint32_t kUIDModelReferenceType = 83;
constexpr const char* kFragSpawnLabel = "Shrapnel";

int IndexOf(const zFrag* frag) { return static_cast<int>(frag - sFragPool); }

void Trace(const zFrag* frag, const char* what) { Host::TracePrint(Host::Trace::Fx, "fx frag %d %s", IndexOf(frag), what); }

// The head is passed by reference because removing the first fragment must move it. The fragment
// has to be on the list whose head is given; one that is first on another list would overwrite
// this head.
void Unlink(zFrag*& head, zFrag* frag) {
    if (frag->prev) frag->prev->next = frag->next;
    else head = frag->next;
    if (frag->next) frag->next->prev = frag->prev;
    frag->prev = frag->next = nullptr;
}

void PushFront(zFrag*& head, zFrag* frag) {
    frag->prev = nullptr;
    frag->next = head;
    if (head) head->prev = frag;
    head = frag;
}

// The waiting bodies go into the world, awake; the fragments keep a reference of their own.
void FlushBatch() {
    if (entityTotal > 0 && xHavok_GetWorld()) {
        for (int i = 0; i < entityTotal; ++i) entityBatch[i]->addReference();
        if (entityTotal == 1) xHavok_AddToSimWorld(entityBatch[0], PhysicsKit::Activation::Activate);
        else xHavok_AddToSimWorldBatch(entityBatch, entityTotal, PhysicsKit::Activation::Activate);
    }
    // Emptied even without a physics world, in which case the waiting bodies are simply not added.
    entityTotal = 0;
}

// A body freed before its batch went in must not go in afterwards.
void DropFromBatch(const PhysicsKit::PhysicsBody* body) {
    for (int i = 0; i < entityTotal; ++i) {
        if (entityBatch[i] != body) continue;
        // The last body fills the gap, as order does not matter: dropping entry 0 of three moves
        // entry 2 there and leaves two.
        entityBatch[i] = entityBatch[--entityTotal];
        return;
    }
}

void PlaceModel(World::xOGModel* model, const xMat4x3& m) {
    model->Mat[0] = Math::Vector4(m.right.x, m.right.y, m.right.z, 0.0f);
    model->Mat[1] = Math::Vector4(m.up.x, m.up.y, m.up.z, 0.0f);
    model->Mat[2] = Math::Vector4(m.at.x, m.at.y, m.at.z, 0.0f);
    model->Mat[3] = Math::Vector4(m.pos.x, m.pos.y, m.pos.z, 0.0f);
    model->UpdateRender();
}

// The instance casts no shadow of any kind; the shared model record is left as loaded.
void CastNoShadow(World::xOGModel* model) {
    model->castShadow = World::ModelInstanceArticle::eDontCastShadow;
    if (!model->mModelArt.HasModel()) return;
    Graphics::Model& m = model->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) {
        Graphics::Renderable3D& rend = m.GetRenderable(r);
        rend.SetProjectShadowFlag(0);
        rend.SetViewportVisibleMask(Graphics::VISIBILITY_MASK_DEFAULT);
    }
}

// The collision shape of the model's prototype, or null when it has none.
const PhysicsKit::PhysicsShape* FragShape(const World::ModelInstanceAsset& mia) {
    return xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(World::FindModelPrototype(mia.modelPrototypeID.Get())));
}

// Null when the model has no collision shape or the body cannot be created; zFrag_DefaultInit then
// drops the fragment. The fragment holds the returned body's reference until zFrag_Free gives it
// up.
PhysicsKit::PhysicsBody* MakeBody(zFrag* frag, const World::ModelInstanceAsset& mia) {
    const PhysicsKit::PhysicsShape* master = FragShape(mia);
    CHavokShapeBuilder* builder = CHavokShapeBuilder::GetInstance();
    PhysicsKit::PhysicsShape* shape = master && builder ? builder->getShape(master, xVec4{1.0f, 1.0f, 1.0f, 0.0f}) : nullptr;
    if (!shape) return nullptr;
    const Zozu::PhysicsDataStruct& p = frag->info.projectile.fasset->PhysicsData;
    PhysicsKit::PhysicsBody* body = xHavok_CreateRigidBody(shape, PhysicsKit::MotionType::Dynamic, p.mass.Get(), p.friction.Get(), p.elasticity.Get(),
                                                           eProjectilesNoProjectilesLayer, -1.0f, -1.0f);
    if (!body) return nullptr;
    body->setLinearDamping(p.linearDamping.Get());
    body->setAngularDamping(p.angularDamping.Get());
    // The pointer is converted to xBase* before it becomes an integer, so whoever reads the user
    // data must turn it back into xBase* first.
    body->setUserData(reinterpret_cast<uintptr_t>(static_cast<xBase*>(frag)));
    body->setQuality(PhysicsKit::MotionQuality::Debris);
    if (p.magnetic_Charge != 0) body->addProperty(kBodyPropertyMagnetic, p.magnetic_Charge);
    return body;
}

// A borrowed spawn point plays the placed one's effect on the fragment's model, paused until it flies.
void StartTrail(zFrag* frag, uint64_t fxSpawn) {
    zFXSpawn* placed = zFXSpawn::Find(fxSpawn);
    zFXSpawn* pooled = placed ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kFragSpawnLabel) : nullptr;
    if (!pooled) return;
    zFragProjectile& p = frag->info.projectile;
    p.spawnPt = pooled;
    // The pool lends its points again, so the generation is kept beside the pointer to tell this
    // loan from a later one.
    p.spawnPtGeneration = pooled->mGeneration;
    pooled->Init(placed, nullptr, p.model, -1, nullptr, nullptr, nullptr, nullptr, false);
    pooled->SetPaused(true);
}

void ReturnTrail(zFrag* frag) {
    zFragProjectile& p = frag->info.projectile;
    if (p.spawnPt) zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(p.spawnPt, p.spawnPtGeneration);
    p.spawnPt = nullptr;
}

// The body waits in the batch when it goes live, so its filter is set before it meets the world.
void SetLayer(PhysicsKit::PhysicsBody* body, int layer) {
    if (!body) return;
    if (xHavok_InSimWorld(body)) xHavok_SetCollisionFilterInfo(body, layer);
    else body->setFilterInfo(PhysicsKit::PhysicsFilter::calcFilterInfo(layer));
}

// A definition without HasCollision gives the no-collision layer, as does a missing definition.
int FragLayer(const zFrag* frag) {
    const Zozu::Projectile* fasset = frag->info.projectile.fasset;
    return fasset && fasset->HasCollision ? eShrapnelObjLayer : eNoCollisionLayer;
}

} // namespace

bool zShrapnel_SceneInit(zScene*) {
    sFirstFreeFrag = sFirstActiveFrag = nullptr;
    sNumActiveFrags = 0;
    entityTotal = 0;
    void* block = xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(kFragPoolSize * sizeof(zFrag)), 0, eMemMgrTag_Shrapnel);
    sFragPool = static_cast<zFrag*>(block);
    if (!sFragPool) {
        OSReport("shrapnel: no room for the pool of %d fragments; nothing is thrown in this scene\n", kFragPoolSize);
        return false;
    }
    // Counting down leaves fragment 0 at the head, so the first loans go out in pool order.
    for (int i = kFragPoolSize - 1; i >= 0; --i) {
        zFrag* frag = new (&sFragPool[i]) zFrag();
        frag->baseType = kFragBaseType;
        frag->typeID = kFragBaseType;
        PushFront(sFirstFreeFrag, frag);
    }
    return true;
}

void zShrapnel_SceneExit() {
    // Comes before the pointers are cleared: freeing walks the active list, and Trace subtracts
    // sFragPool to get the index.
    zShrapnel_Reset();
    sFragPool = sFirstFreeFrag = sFirstActiveFrag = nullptr;
    sNumActiveFrags = 0;
}

zFrag* zFrag_Alloc(bool throttle) {
    // The ceiling holds whether or not the caller asks for throttling.
    if (!sFirstFreeFrag || static_cast<float>(sNumActiveFrags) >= cFragThrottleCeiling) return nullptr;
    if (throttle && sNumActiveFrags > cFragThrottleThreshold) {
        const int over = sNumActiveFrags - cFragThrottleThreshold;
        // The chance of a loan falls in a straight line from 1 at the threshold to 0 at twice the
        // threshold. If the threshold were 100, 150 active fragments would give 1 - 50/100 = 0.5,
        // and 200 or more would give 0.
        const float chance = 1.0f - static_cast<float>(over < cFragThrottleThreshold ? over : cFragThrottleThreshold) / cFragThrottleThreshold;
        if (!(xrand_GenRandFloat() < chance)) return nullptr;
    }
    zFrag* frag = sFirstFreeFrag;
    Unlink(sFirstFreeFrag, frag);
    PushFront(sFirstActiveFrag, frag);
    ++sNumActiveFrags;
    return frag;
}

// Gives back what the fragment holds and moves it to the free list; null is ignored. The fragment
// must be on the active list, since Unlink works on that head and the count drops by one
// regardless.
void zFrag_Free(zFrag* frag) {
    if (!frag) return;
    zFragProjectile& p = frag->info.projectile;
    ReturnTrail(frag);
    if (p.model) p.model->DeferDestroy();
    p.model = nullptr;
    p.modelInstanceAsset = nullptr;
    if (PhysicsKit::PhysicsBody* body = frag->havokSimObj) {
        DropFromBatch(body);
        xHavok_RemoveFromSimWorld(body);
        // Drops the reference the fragment has held since MakeBody; the batch only borrows the
        // body, so its entry must be gone by now.
        body->removeReference();
        frag->havokSimObj = nullptr;
    }
    if (p.soundSourcesPhysics) {
        p.soundSourcesPhysics->Stop();
        p.soundSourcesPhysics->ScheduleForDelete();
        p.soundSourcesPhysics = nullptr;
        --s_fragPhysicsSoundCounter;
    }
    Trace(frag, "free");
    Unlink(sFirstActiveFrag, frag);
    PushFront(sFirstFreeFrag, frag);
    --sNumActiveFrags;
}

void zShrapnel_Reset() {
    while (sFirstActiveFrag) zFrag_Free(sFirstActiveFrag);
    entityTotal = 0;
}

const Zozu::ShrapnelAssetDef* zShrapnel_FindAsset(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    return manager && id ? static_cast<const Zozu::ShrapnelAssetDef*>(manager->FindRecord(id, kFragBaseType, sizeof(Zozu::ShrapnelAssetDef))) : nullptr;
}

float zShrapnel_GetLifetime(unsigned long long inAssetID) {
    const Zozu::ShrapnelAssetDef* shrap = zShrapnel_FindAsset(inAssetID);
    if (!shrap) return 0.0f;
    const auto* frags = reinterpret_cast<const Zozu::Projectile*>(shrap->fragList.data.Get());
    float longest = 0.0f;
    for (uint32_t i = 0; i < shrap->fragList.count.Get(); ++i) longest = std::fmax(longest, frags[i].Lifetime.Get() + frags[i].Delay.Get());
    return std::trunc(longest);
}

// The result tells the caller whether to go on with the definition's other fragments, not whether
// this one flies. Both failure paths have already freed the fragment, so the caller must not touch
// it after them.
bool zFrag_DefaultInit(zFrag* frag, const Zozu::Projectile* fasset, uint64_t shrapnelID, const xMat4x3& inStartLoc) {
    zFragProjectile& p = frag->info.projectile;
    frag->lifetime = std::fmin(fasset->Lifetime.Get() * 0.5f, kFragMostLife);
    // Negative while the fragment waits: a Delay of 0.5 starts it at -0.5, and zShrapnel_Update
    // counts it up to 0 before it goes live.
    frag->alivetime = -fasset->Delay.Get();
    p.fasset = fasset;
    p.shrapnelID = shrapnelID;
    p.spawnPt = nullptr;
    p.alpha = frag->alpha = 1.0f;

    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t modelRef = fasset->ModelInstanceReference.Get();
    const World::EntityHandleBase* handle = manager && modelRef ? manager->FindHandle(modelRef) : nullptr;
    const auto* reference = manager && modelRef
                                ? static_cast<const Zozu::UIDModelReference*>(manager->FindRecord(modelRef, kUIDModelReferenceType, sizeof(Zozu::UIDModelReference)))
                                : nullptr;
    if (!reference) {
        OSReport("shrapnel 0x%016llX: model reference 0x%016llX is missing; the rest of its fragments are not thrown\n",
                 static_cast<unsigned long long>(shrapnelID), static_cast<unsigned long long>(modelRef));
        zFrag_Free(frag);
        return false;
    }
    p.modelInstanceAsset = &reference->mia;
    p.model = World::xOGModel::Create(reference->mia, World::ModelInstanceArticle::eDontCastShadow, handle);
    if (p.model) {
        p.model->MoveToUpdater(&World::g_modelUpdateNone);
        CastNoShadow(p.model);
    }
    frag->havokSimObj = p.model ? MakeBody(frag, reference->mia) : nullptr;
    if (!frag->havokSimObj) {
        // Without a body the fragment cannot fly; the definition's other fragments still can.
        OSReport("shrapnel 0x%016llX: the model of 0x%016llX has no collision shape; its fragment is dropped\n",
                 static_cast<unsigned long long>(shrapnelID), static_cast<unsigned long long>(modelRef));
        zFrag_Free(frag);
        return true;
    }
    if (p.soundSourcesPhysics) {
        p.soundSourcesPhysics->ScheduleForDelete();
        p.soundSourcesPhysics = nullptr;
    }
    zFrag_ProjectileSetupPath(frag, fasset, inStartLoc);
    // The pose is read back into a copy before PlaceModel overwrites the model's rows, so the
    // source cannot change halfway.
    const xMat4x3 placed = *xModelMat(p.model);
    PlaceModel(p.model, placed);
    if (fasset->fxSpawn.Get()) StartTrail(frag, fasset->fxSpawn.Get());
    // Without a delay the fragment goes live at once; the -0.0 that a zero Delay yields passes
    // this test as well. The others wait for zShrapnel_Update.
    if (frag->alivetime >= 0.0f) AddFragToWorld(frag);
    return true;
}

void zShrapnel_DefaultInit(zFXSpawn* owner, const Zozu::ShrapnelAssetDef* shrap, const xMat4x3& inStartLoc, const World::ModelInstanceAsset*) {
    entityTotal = 0;
    if (!shrap || !sFragPool) return;
    const auto* frags = reinterpret_cast<const Zozu::Projectile*>(shrap->fragList.data.Get());
    for (uint32_t i = 0; i < shrap->fragList.count.Get(); ++i) {
        zFrag* frag = zFrag_Alloc(true);
        // The throttle draws anew for each fragment, so a refusal skips this one and the next may
        // still get through.
        if (!frag) continue;
        frag->owner = owner;
        frag->intraFragCollisionDelay = shrap->IntraCollisionDelay.Get();
        if (!zFrag_DefaultInit(frag, &frags[i], shrap->base.id.Get(), inStartLoc)) break;
    }
    // Bodies left over below a full batch go in here.
    FlushBatch();
}

void AddFragToWorld(zFrag* frag) {
    zFragProjectile& p = frag->info.projectile;
    if (p.model) p.model->Show();
    if (frag->havokSimObj) {
        entityBatch[entityTotal++] = frag->havokSimObj;
        // Flushing as soon as the array is full keeps the next write inside it.
        if (entityTotal == kFragEntityBatch) FlushBatch();
    }
    // A loan that is no longer current is left alone, as the point may by now serve another
    // effect.
    if (p.spawnPt && zFXScriptSpawnPtMgr::IsCurrent(p.spawnPt, p.spawnPtGeneration)) p.spawnPt->SetPaused(false);
    Trace(frag, "live");
}

void zFragUpdate(zFrag* frag, float dt) {
    zFragProjectile& p = frag->info.projectile;
    frag->alivetime += dt;
    const bool fallen = p.model && p.model->Mat[3].data.y < kFragLowestHeight;
    // Age or falling below the lowest height starts a fade rather than ending the fragment at
    // once. Alpha loses dt per update, so the fade lasts about 1 in the units of dt, some ten
    // updates at dt = 0.1, and the body keeps moving the model meanwhile.
    if (frag->alivetime > frag->lifetime || fallen) {
        if (frag->alpha == 1.0f) Trace(frag, "fade");
        frag->alpha -= dt;
        if (frag->alpha <= 0.0f) {
            zFrag_Free(frag);
            // The fragment is on the free list now and its model pointer is cleared, so nothing
            // below may run.
            return;
        }
    }
    PhysicsKit::Transform t;
    // When the body yields no data, the model keeps its last pose and colour.
    if (!p.model || !xHavok_GetRigidBodyDynamicData(frag->havokSimObj, &t, nullptr, nullptr)) return;
    PhysicsKit::Vec3 x, y, z;
    xHavokTransform::ToAxes(t.rotation, x, y, z);
    xMat4x3 m{};
    m.right = {x.x, x.y, x.z};
    m.up = {y.x, y.y, y.z};
    m.at = {z.x, z.y, z.z};
    m.pos = {t.translation.x, t.translation.y, t.translation.z};
    PlaceModel(p.model, m);
    p.model->SetColorMultiplier(Math::Vector4(1.0f, 1.0f, 1.0f, frag->alpha));
}

void zShrapnel_Update(float dt) {
    entityTotal = 0;
    for (zFrag* frag = sFirstActiveFrag; frag;) {
        // Read first because zFragUpdate may free the fragment, whose next then points into the
        // free list.
        zFrag* next = frag->next;
        // Clamped to exactly 0, which the equality test below relies on.
        if (frag->intraFragCollisionDelay > 0.0f) frag->intraFragCollisionDelay = std::fmax(0.0f, frag->intraFragCollisionDelay - dt);
        if (frag->alivetime < 0.0f) {
            frag->alivetime += dt;
            if (frag->alivetime >= 0.0f) {
                AddFragToWorld(frag);
                // The body may still be waiting in the batch or, if it was the one that filled it,
                // already be in the world; SetLayer handles both.
                if (frag->intraFragCollisionDelay == 0.0f) SetLayer(frag->havokSimObj, FragLayer(frag));
                zFragUpdate(frag, frag->alivetime);
            }
        } else {
            zFragUpdate(frag, dt);
        }
        frag = next;
    }
    FlushBatch();
}

int zShrapnel_ActiveCount() { return sNumActiveFrags; }

// Walks the free list, so the cost grows with the number of free fragments.
int zShrapnel_FreeCount() {
    int n = 0;
    for (const zFrag* f = sFirstFreeFrag; f; f = f->next) ++n;
    return n;
}

// The index counts through the pool, whether the fragment is lent or free; null when it is out of
// range or there is no pool.
zFrag* zShrapnel_FragAt(int i) { return sFragPool && i >= 0 && i < kFragPoolSize ? &sFragPool[i] : nullptr; }

// Reads 0 after a flush, even one that found no world.
int zShrapnel_BatchedCount() { return entityTotal; }

} // namespace FX::Shrapnel
