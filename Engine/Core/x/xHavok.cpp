/*
 * Ties the game to the physics simulation. Two registrations made during static initialisation
 * give the physics code its callbacks: one pair makes and releases the shapes and bodies that live
 * beside the kit, the other function reads physics data blobs. Stepping is gated by gStepHkWorld:
 * xHavok_BSPVisibilityChecked opens the gate, xHavok_UpdateSimWorld obeys it and
 * xHavok_DeleteAndCreate closes it again for the new world.
 */
#include "Engine/Core/x/xHavok.h"

#include "Engine/Core/x/CHavokShapeBuilder.h"
#include "Engine/Core/x/HavokPrimObj.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zShrapnel.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/Physics/PhysicsData.h"
#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "Source/Engine/Physics/PhysicsDataLoader.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Shared/ByteOrder.h"

namespace {
// STEP_HKWORLD: the world steps only once the level's visibility is known, so that nothing falls
// while a scene loads.
bool gStepHkWorld = false;
// The unit sphere the probes of decals, particles and rain start from; made with each world.
HavokPrimObj gUnitSphereProbe;

// The probe is made on each call, but the shape builder and the default sphere only when the kit
// itself starts. The loop ends as soon as an instance exists.
void MakeKitCompanions(bool kitStarting) {
    // The shape cache is one of the kit's singletons: its create function answers on the second ask.
    for (int ask = 0; kitStarting && ask < 2 && !CHavokShapeBuilder::GetInstance(); ++ask) hkCreateCHavokShapeBuilder();
    gUnitSphereProbe.Create(PhysicsKit::ShapeType::Sphere);
    if (kitStarting) xHavok_MakeDefaultSphereShape();
}

void ReleaseKitCompanions(bool kitStopping) {
    gUnitSphereProbe.Delete();
    // When the kit stops, the owners of bodies let go first: players, then the scene's objects,
    // then whatever is still built. The shared sphere and the shape builder go last, after their
    // users.
    if (kitStopping) {
        globals.players.ForEach([](zPlayer* p) { p->HavokRelease(); });
        // Outside a scene there are no scene objects to visit, but the steps after this block
        // still run.
        if (zScene* scene = globals.sceneCur) {
            zSceneForEachOfType(scene, Util::RTTID_IndexOfName("Crank"), [](xBase* b) { static_cast<zCrank*>(b)->HavokRelease(); });
            // NPC bodies, flying projectiles and shrapnel still stand when the program ends inside a scene.
            zSceneForEachDerived(scene, Util::RTTID_IndexOfName("NPC_Base"), [](xBase* b) {
                if (zNPCEntity* entity = static_cast<zNPCBase*>(b)->npcEntity) entity->RemoveCollision();
            });
            gProjectileManager.SceneReset();
            FX::Shrapnel::zShrapnel_Reset();
        }
        RenderedPhysicsModel::ReleaseAllBodies();
        xHavokPhysicsObject::CleanupAllBuilt();
        xHavok_ReleaseDefaultSphereShape();
        CHavokShapeBuilder::DestroyInstance();
    }
}

// The constant exists for its initialiser, which makes the registration without a call from
// elsewhere.
const bool gKitCompanionsRegistered = [] {
    Physics::RegisterKitCompanions({&MakeKitCompanions, &ReleaseKitCompanions});
    return true;
}();
} // namespace

const HavokPrimObj& xHavok_UnitSphereProbe() { return gUnitSphereProbe; }

PhysicsKit::PhysicsWorld* xHavok_GetWorld() { return Physics::GetSimWorld(); }

void xHavok_BSPVisibilityChecked() {
    // Traced only when the gate goes from closed to open, so repeated calls stay quiet.
    if (!gStepHkWorld && xHavok_GetWorld()) Host::TracePrint(Host::Trace::Physics, "physics stepping on");
    gStepHkWorld = true;
}

bool xHavok_IsStepping() { return gStepHkWorld; }

void xHavok_UpdateSimWorld(float dt) {
    PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    // Time that passes while the gate is closed is dropped, not made up in a later step.
    if (!gStepHkWorld || !world) return;
    world->step(dt);
    if (Host::TraceOn(Host::Trace::Physics)) {
        // Nine significant digits are enough to tell any two float values of dt apart.
        Host::TracePrint(Host::Trace::Physics, "physics step %u dt=%.9g bodies %d awake %d", Globals::updateFrameNumber, static_cast<double>(dt),
                         world->bodyCount(), world->activeBodyCount());
    }
}

void xHavok_DeleteAndCreate() {
    Physics::HavokRebuildWorld();
    // The scaled shapes of the scene's objects are not asked for again.
    if (CHavokShapeBuilder* shapes = CHavokShapeBuilder::GetInstance()) shapes->Release();
    // The new world stands still until xHavok_BSPVisibilityChecked is called again.
    gStepHkWorld = false;
}

void xHavok_SetWorldSize(const xVec4&, const xVec4&) {}

void xHavok_GetWorldSize(xVec4& min, xVec4& max) {
    // Without a world both corners stay zero.
    min = max = xVec4{};
    if (const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld()) {
        const PhysicsKit::WorldInfo& info = world->info();
        min = {info.boxMin.x, info.boxMin.y, info.boxMin.z, 0.0f};
        max = {info.boxMax.x, info.boxMax.y, info.boxMax.z, 0.0f};
    }
}

// Reads a header, with the data size at byte 4 and the collision filter at byte 8, both
// big-endian, and returns the address just past the data. Size bytes 00 00 02 00 mean 512, so the
// result is blob + kBytes + 512. Unreadable data gives the same address, so a caller can go on
// behind it.
const void* xHavok_LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter) {
    const auto* bytes = static_cast<const unsigned char*>(blob);
    const uint32_t dataSize = Shared::LoadBE<uint32_t>(bytes + 4);
    const unsigned char* data = bytes + Physics::PhysicsDataHeader::kBytes;
    // An empty block leaves container and collFilter as the caller set them; past this point both
    // are written.
    if (dataSize == 0) return data;
    *collFilter = static_cast<int>(Shared::LoadBE<uint32_t>(bytes + 8));
    *container = nullptr;
    // A blob that already has a container shares it and is not read a second time.
    if (const hkRootLevelContainer* found = Physics::FindPhysicsContainer(blob)) {
        *container = found;
        return data + dataSize;
    }
    Physics::PhysicsDataDesc desc;
    Physics::PhysicsDataFault fault;
    // The data is read even without a world, so faults are still reported; the container then
    // stays null.
    if (!Physics::ReadPhysicsData(data, dataSize, desc, fault)) OSReport("xHavok_LoadPhysicsData: no physics data: %s\n", fault.text);
    else if (xHavok_GetWorld()) *container = Physics::LoadPhysicsContainer(blob, desc, *collFilter);
    return data + dataSize;
}

namespace {
const bool gPhysicsDataLoaderRegistered = [] {
    Physics::RegisterPhysicsDataLoader(&xHavok_LoadPhysicsData);
    return true;
}();
} // namespace
