/*
 * Switches a room and the members of its reference group on and off by counting requests for
 * visibility. Create builds the entity with its model and fixed collision bodies and sets
 * xBSPEventCB to receive its events. The callback keeps the current and previous counts, from
 * which xBSPUpdateVisibility decides whether to switch; WalkGroup then passes the new state to the
 * group's members, down through nested groups. Bodies that go off move to the no-collision layer,
 * and storedCollisionLayer remembers the layer to give back. The fast events switch the room alone
 * and touch neither its counts nor its group.
 */
#include "Engine/Game/xBSP.h"

#include "Engine/Core/x/xGroup.h"
#include "Engine/Core/x/xLightEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMathNG.h"
#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zFloatingCollectibleSpawner.h"
#include "Engine/Game/zLaserTurret.h"
#include "Engine/Game/zLensFlare.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSceneServices.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsArray.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// This is handled exactly as kEventFastVisible, and the next one as kEventFastInvisible.
constexpr unsigned int kEventVisibleUnnamed = 0x27858BA2;
constexpr unsigned int kEventInvisibleUnnamed = 0xAE72E9E5;

// Member types that have no switch of their own besides their base flag.
constexpr uint32_t kPushPullTypeIndex = 121;
constexpr uint32_t kPassiveMemberTypes[] = {49, 63, 64, 66, 69, 76, 79, 85, 86, 111, 117, 118, 120, 128, 129, 134, 135, 153, 222, 224};

void TraceRoom(xBSP* bsp) {
    const bool on = bsp->IsVisible();
    // A line is printed only when the count or the visible state differs from the last one
    // printed, so this can be called after any event.
    if (bsp->tracedCount == bsp->visibilityCount && bsp->tracedOn == on) return;
    bsp->tracedCount = bsp->visibilityCount;
    bsp->tracedOn = on;
    Host::TracePrint(Host::Trace::Ent, "ent 0x%016llX room count %u %s", static_cast<unsigned long long>(bsp->id), bsp->visibilityCount, on ? "on" : "off");
}

// Null means that the entity has no physics system, and callers use it as that test. The layer of
// body 0 stands for the whole entity.
PhysicsKit::PhysicsBody* FirstBody(xEnt* ent) { return ent->physicsObject.HasSystem() ? ent->physicsObject.GetRigidBody(0) : nullptr; }

// The bodies leave collision: the first body's layer is kept unless one is kept already.
void BodiesOff(xEnt* ent) {
    PhysicsKit::PhysicsBody* b = FirstBody(ent);
    if (!b) return;
    // On a second call the body is already on the no-collision layer; storing that one would lose
    // the layer that BodiesOn has to give back.
    if (ent->storedCollisionLayer == kNoStoredLayer) ent->storedCollisionLayer = PhysicsKit::PhysicsFilter::layerOf(b->filterInfo());
    ent->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    ent->physicsObject.Deactivate();
}

// The bodies take back their kept layer, and wake when `wake`.
void BodiesOn(xEnt* ent, bool wake) {
    // Without a kept layer there is nothing to give back. Clearing the mark afterwards lets the
    // next BodiesOff record the layer anew.
    if (!FirstBody(ent) || ent->storedCollisionLayer == kNoStoredLayer) return;
    ent->physicsObject.SetCollisionFilter(ent->storedCollisionLayer);
    ent->storedCollisionLayer = kNoStoredLayer;
    if (wake) ent->physicsObject.Activate();
}

void ShowModel(xEnt* ent) {
    if (ent->ogModel && !(ent->baseFlags & kBaseRoomHidden)) ent->ogModel->Show();
}

void FastVisible(xBSP* bsp) {
    if (!bsp->alwaysCollide && bsp->physicsObject.HasSystem()) bsp->physicsObject.SetCollisionFilter(bsp->storedCollisionLayer);
    bsp->flags |= kEntVisible;
    ShowModel(bsp);
}

void FastInvisible(xBSP* bsp) {
    if (!bsp->alwaysCollide && bsp->physicsObject.HasSystem()) {
        if (PhysicsKit::PhysicsBody* b = FirstBody(bsp)) bsp->storedCollisionLayer = PhysicsKit::PhysicsFilter::layerOf(b->filterInfo());
        bsp->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    }
    xEntHide(bsp);
}

void TurnOn(xBSP* bsp) {
    // The kept layer is not cleared here, so BodiesOn below still finds it, clears it and wakes
    // the bodies.
    if (!bsp->IsVisible() && !bsp->alwaysCollide && bsp->physicsObject.HasSystem() && bsp->storedCollisionLayer != kNoStoredLayer) {
        bsp->physicsObject.SetCollisionFilter(bsp->storedCollisionLayer);
    }
    bsp->flags |= kEntVisible;
    ShowModel(bsp);
    BodiesOn(bsp, true);
    xHavok_BSPVisibilityChecked();
}

void TurnOff(xBSP* bsp) {
    // Visibility is asked before xEntHide is called. The layer is stored here before it is
    // switched, so BodiesOff below finds one kept and does not replace it with the no-collision
    // layer.
    if (bsp->IsVisible() && !bsp->alwaysCollide) {
        if (PhysicsKit::PhysicsBody* b = FirstBody(bsp)) {
            bsp->storedCollisionLayer = PhysicsKit::PhysicsFilter::layerOf(b->filterInfo());
            bsp->physicsObject.SetCollisionFilter(eNoCollisionLayer);
        }
    }
    xEntHide(bsp);
    if (FirstBody(bsp)) {
        BodiesOff(bsp);
        xHavok_BSPVisibilityChecked();
    }
}

// What every body of a room is made with: fixed level geometry.
constexpr float kRoomBodyFriction = 0.5f;
constexpr float kRoomBodyElasticity = 0.4f;
// A reference instance whose layer is this takes its collision mesh's layer.
constexpr int kInstanceLayerOfMesh = 0xFFFF;

const World::CollisionMeshBlobEntity* EntryMesh(const Graphics::ModelPrototype::ReferenceModelEntry& entry) {
    const auto* mesh = static_cast<const World::Entity*>(entry.collMesh);
    // The type is checked before the downcast: an entry with no mesh, or with another kind of
    // entity, gives null.
    return mesh && mesh->typeID == World::kCollisionMeshBlobTid ? static_cast<const World::CollisionMeshBlobEntity*>(mesh) : nullptr;
}

xHavokShapeBody RoomShapeBody(const PhysicsKit::PhysicsShape* shape, const PhysicsKit::Vec3& scale, const PhysicsKit::Transform& placement,
                              int layer) {
    return {shape, scale, placement, static_cast<uint32_t>(layer), PhysicsKit::MotionType::Fixed, 0.0f, kRoomBodyFriction, kRoomBodyElasticity,
            PhysicsKit::MotionQuality::Fixed};
}

// Reference instance `instance` placed in the model: its rows' lengths are the scale, the rows made
// unit the rotation.
xHavokShapeBody InstanceShapeBody(const Graphics::ModelPrototype& proto, int instance, const PhysicsKit::PhysicsShape* shape, int layer) {
    Math::Matrix43 placed;
    proto.GetInstanceMatrix(instance, placed);
    xMat4x3 m;
    xMat4x3FromNGMatrix(&m, &placed);
    const xVec3 rows[3] = {m.right, m.up, m.at};
    PhysicsKit::Vec3 scale, axes[3];
    float* lengths[3] = {&scale.x, &scale.y, &scale.z};
    for (int k = 0; k < 3; ++k) {
        const float l = rows[k].length();
        *lengths[k] = l;
        // A row (0, 2, 0) gives scale 2 and axis (0, 1, 0). A row of zero length gives scale 0 and
        // keeps its zero axis, which avoids a division by zero.
        const xVec3 unit = l > 0.0f ? xVec3Scaled(rows[k], 1.0f / l) : rows[k];
        axes[k] = {unit.x, unit.y, unit.z};
    }
    const PhysicsKit::Transform placement{xHavokTransform::FromAxes(axes[0], axes[1], axes[2]), {m.pos.x, m.pos.y, m.pos.z}};
    return RoomShapeBody(shape, scale, placement, layer);
}

// The room's level geometry: a fixed body of its model's own collision shape where it has one, then
// one for every reference instance whose model has a collision shape and whose layer is not the
// no-collision layer. Each body of an instance carries the instance's collision mesh, which holds the
// surfaces of its triangles; the mesh is noted as its body is listed, so that the instances left out
// shift nothing.
void MakeRoomBodies(xBSP* bsp) {
    const World::ModelPrototypeEntity* protoEnt = bsp->ogModel ? bsp->ogModel->mModelArt.protoEnt : nullptr;
    if (!protoEnt) return;
    // The kit's lists, in room on the stack for the rooms of a few instances.
    constexpr int kRoomOnStack = 16;
    xHavokShapeBody bodyRoom[kRoomOnStack];
    const World::CollisionMeshBlobEntity* meshRoom[kRoomOnStack];
    PhysicsKit::PhysicsArray<xHavokShapeBody> bodies(bodyRoom, kRoomOnStack);
    PhysicsKit::PhysicsArray<const World::CollisionMeshBlobEntity*> surfaceMeshes(meshRoom, kRoomOnStack);
    if (const PhysicsKit::PhysicsShape* own = xHavokPackedSystem::SingleShapeOf(World::CollisionMeshOf(protoEnt))) {
        bodies.push(RoomShapeBody(own, {1.0f, 1.0f, 1.0f}, PhysicsKit::Transform{}, eFixedLayer));
        // The two lists are paired by index, so the room's own body needs an empty place here.
        // Without it, each instance's mesh would go to the body before its own.
        surfaceMeshes.push(nullptr);
    }
    const Graphics::ModelPrototype& proto = protoEnt->modelProto;
    // The instance counter holds the model-wide number of the entry's first instance: with entries
    // of 3 and 2 instances it is 0, then 3. It advances in the loop header, before e does, so that
    // an entry skipped for lack of a shape still moves it on.
    for (int e = 0, instance = 0; e < proto.desc.refEntryCount; instance += proto.desc.refEntries[e].numInstances, ++e) {
        const Graphics::ModelPrototype::ReferenceModelEntry& entry = proto.desc.refEntries[e];
        const World::CollisionMeshBlobEntity* mesh = EntryMesh(entry);
        const PhysicsKit::PhysicsShape* shape = xHavokPackedSystem::SingleShapeOf(mesh);
        if (!shape) continue;
        for (int k = 0; k < entry.numInstances; ++k) {
            const int filter = entry.instances[k].collFilter;
            // The layer is settled before the test, so an instance that takes a no-collision layer
            // from its mesh is left out too.
            const int layer = filter == kInstanceLayerOfMesh ? mesh->GetCollisionLayer() : filter;
            if (layer == eNoCollisionLayer) continue;
            bodies.push(InstanceShapeBody(proto, instance + k, shape, layer));
            surfaceMeshes.push(mesh);
        }
    }
    if (bodies.empty()) return;
    xHavokPhysicsObject& physics = bsp->physicsObject;
    physics.CreateFromCollisionShapes(bodies.begin(), bodies.size(), &bsp->id);
    // With a body missing, an index no longer tells which mesh belongs to which body, so no
    // surface is attached rather than a wrong one.
    if (physics.GetRigidBodyCount() != bodies.size()) {
        OSReport("room 0x%016llX: a body of its level geometry could not be made; its instances' surfaces are left out\n",
                 static_cast<unsigned long long>(bsp->id));
    } else {
        for (int b = 0; b < surfaceMeshes.size(); ++b) {
            if (surfaceMeshes[b]) physics.GetRigidBody(b)->addProperty(kBodyPropertyLevelSurface, reinterpret_cast<uintptr_t>(surfaceMeshes[b]));
        }
    }
    // The owner and the surfaces are set before the bodies are added to the world, so they are in
    // place from the first step.
    physics.SetOwner(static_cast<const xBase*>(bsp));
    xHavok_AddToSimWorld(physics.physicsSystem);
}

// Groups nest no deeper than this: a group that holds itself, directly or further down, would
// otherwise be walked without end.
constexpr int kMaxGroupDepth = 16;

void WalkGroup(xBSP* bsp, xGroup* group, bool on, int depth) {
    // The room's own group has depth 0, so depths 0 to 15 are walked and a group at depth 16 is
    // reported and skipped.
    if (depth >= kMaxGroupDepth) {
        OSReport("room 0x%016llX: its groups nest deeper than %d; group 0x%016llX skipped\n", static_cast<unsigned long long>(bsp->id),
                 kMaxGroupDepth, static_cast<unsigned long long>(group->id));
        return;
    }
    if (!(group->flg_group & kGroupResolved)) xGroupSetup(group);
    const unsigned int count = xGroupGetCount(group);
    for (unsigned int i = 0; i < count; ++i) {
        xBase* member = xGroupGetItemPtr(group, i);
        if (!member) continue;
        // This is done for nested groups as well as plain members, and ahead of the visibility
        // calls, which read baseFlags.
        if (on) xBaseEnableUpdateCullBSP(member);
        else xBaseDisableUpdateCullBSP(member);
        if (member->baseFlags & kBaseIsGroup) {
            WalkGroup(bsp, static_cast<xGroup*>(member), on, depth + 1);
            continue;
        }
        // The second call is made whatever the first returns, since an entity may also be of a
        // kind that the second one switches.
        xBSPUpdateVisibilityRefGroup_ForEntities(member, on);
        xBSPUpdateVisibilityRefGroup_ForEverythingElse(member, on);
    }
}

// The room's group: only a group counts.
xGroup* FindGroup(uint64_t id) {
    // The result is null both for an id that finds nothing and for an object that is no group;
    // xBSPUpdateVisibility looks again later.
    xBase* object = zSceneFindObject(id);
    return object && (object->baseFlags & kBaseIsGroup) ? static_cast<xGroup*>(object) : nullptr;
}

} // namespace

World::Entity* Zozu::BSP::Create(World::EntityHandleBase* handle, BSP* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    xBSP* bsp = World::xOGEntityNew<xBSP>(handle);
    if (!bsp) return nullptr;
    // A room whose model cannot be made has been reported by the model's creation and goes without
    // one, and without level geometry.
    if (asset->ent.modelInstance.modelPrototypeID.Get() != 0)
        bsp->ogModel = World::xOGModel::Create(asset->ent.modelInstance, World::ModelInstanceArticle::eDontCastShadow, handle);
    bsp->visibilityCount = 0;
    bsp->alwaysVisible = asset->AlwaysVisible != 0;
    bsp->alwaysCollide = asset->AlwaysCollide != 0;
    bsp->referenceGroup = FindGroup(asset->ReferenceGroup.Get());
    zEntInit(bsp, &asset->ent, handle->typeID);
    MakeRoomBodies(bsp);
    // No layer is kept at the start, which tells BodiesOff to record the one the bodies have then.
    bsp->storedCollisionLayer = kNoStoredLayer;
    bsp->linkArray = &asset->EventLinksNew;
    bsp->eventFunc = xBSPEventCB;
    // The model is asked to show although the count is zero. The room goes off only when an update
    // finds the count at zero or a fast event hides it.
    ShowModel(bsp);
    TraceRoom(bsp);
    return bsp;
}

xBSP::~xBSP() = default;

void xBSPEventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* bsp = static_cast<xBSP*>(to);
    switch (event) {
    case kEventBSPVisibilityIncrement:
        // The previous count is saved before each change, because the update decides from the
        // pair.
        bsp->prevVisibilityCount = bsp->visibilityCount;
        ++bsp->visibilityCount;
        xBSPUpdateVisibility(bsp);
        break;
    case kEventBSPVisibilityDecrement:
        // A decrement too many is ignored, so the count stops at zero and the next increment still
        // turns the room on.
        if (bsp->visibilityCount == 0) break;
        bsp->prevVisibilityCount = bsp->visibilityCount;
        --bsp->visibilityCount;
        xBSPUpdateVisibility(bsp);
        break;
    case kEventBSPVisibilityClear:
        // Only the counts are cleared. The room keeps its present state until an update event
        // finds 0 and 0 and turns it off, unless it is always visible.
        bsp->visibilityCount = bsp->prevVisibilityCount = 0;
        break;
    case kEventBSPVisibilityUpdate: xBSPUpdateVisibility(bsp); break;
    case kEventFastVisible:
    case kEventVisibleUnnamed: FastVisible(bsp); break;
    case kEventFastInvisible:
    case kEventInvisibleUnnamed: FastInvisible(bsp); break;
    default: break;
    }
    TraceRoom(bsp);
    xEntTraceChange(bsp);
}

void xBSPUpdateVisibility(xBSP* bsp) {
    const uint8_t count = bsp->visibilityCount;
    const uint8_t prev = bsp->prevVisibilityCount;
    // Through two increments and two decrements the pairs of previous and current count are (0,
    // 1), which turns the room on, (1, 2) and (2, 1), which return early, and (1, 0), which turns
    // it off. An always-visible room is turned on at each update and never off here.
    const bool on = bsp->alwaysVisible || (prev == 0 && count == 1);
    const bool off = !on && count == 0 && prev <= 1;
    if (!on && !off) return;
    if (on) TurnOn(bsp);
    else TurnOff(bsp);
    // A group made after the room is found now.
    if (!bsp->referenceGroup) bsp->referenceGroup = FindGroup(bsp->BSPAsset()->ReferenceGroup.Get());
    if (bsp->referenceGroup) xBSPUpdateVisibilityRefGroup(bsp, bsp->referenceGroup, on);
    else xHavok_BSPVisibilityChecked();
    TraceRoom(bsp);
}

void xBSPUpdateVisibilityRefGroup(xBSP* bsp, xGroup* group, bool on) { WalkGroup(bsp, group, on, 0); }

bool xBSPUpdateVisibilityRefGroup_ForEntities(xBase* object, bool on) {
    if (!xBaseIsEntity(object)) return false;
    auto* ent = static_cast<xEnt*>(object);
    if (on) {
        // The entity's own visible state decides. Going off hides just the model, so an entity
        // that was hidden for reasons of its own stays hidden when the room comes back.
        if (ent->IsVisible()) ShowModel(ent);
    } else if (ent->ogModel) {
        ent->ogModel->Hide();
    }
    if (FirstBody(ent)) {
        // A culled or room-hidden entity gets its layer back without being woken, unless it is
        // marked as never culled.
        const bool wake = (ent->baseFlags & kBaseNeverCulled) || !(ent->baseFlags & (kBaseCulled | kBaseRoomHidden));
        if (on) BodiesOn(ent, wake);
        else BodiesOff(ent);
    }
    xHavok_BSPVisibilityChecked();
    xEntTraceChange(ent);
    return true;
}

// The result tells whether the object's kind is answered for, even when nothing had to change;
// WalkGroup does not use it. The tests on typeID take the exact kind, those with xBaseIsA derived
// kinds too.
bool xBSPUpdateVisibilityRefGroup_ForEverythingElse(xBase* object, bool on) {
    if (xBaseIsA(object, kPushPullTypeIndex)) {
        static_cast<zPushPull*>(object)->SetBSPVisible(on);
        return true;
    }
    if (object->typeID == zLaserTurret::kTypeIndex) {
        auto* turret = static_cast<zLaserTurret*>(object);
        turret->SetBSPVisible(on);
        turret->SetBSPCollision(on);
        return true;
    }
    if (xBaseIsA(object, zFloatingCollectible::kTypeIndex)) {
        auto* collectible = static_cast<zFloatingCollectible*>(object);
        // A collectible that was already collected must not reappear when the room comes back.
        if (!collectible->collected) collectible->SetVisible(on, true);
        return true;
    }
    if (xBaseIsA(object, zFloatingCollectibleSpawner::kTypeIndex)) {
        static_cast<zFloatingCollectibleSpawner*>(object)->SetVisible(on);
        return true;
    }
    if (object->typeID == zLensFlareSpawnPt::kTypeIndex) {
        static_cast<zLensFlareSpawnPt*>(object)->visible = on;
        return true;
    }
    if (object->typeID == xLightEnt::kTypeIndex) {
        xLightSetBSPVisible(&static_cast<xLightEnt*>(object)->data, on);
        return true;
    }
    // The scene is offered what no test above has taken, and only then is the list of passive
    // kinds searched.
    if (zSceneSetRoomMemberVisible(object, on)) return true;
    // Exactly these made types: a kind derived from one of them is not answered for.
    for (uint32_t type : kPassiveMemberTypes)
        if (object->typeID == type) return true;
    return false;
}
