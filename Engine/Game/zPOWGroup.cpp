// A physics object group: its props' life from activation to expiry, the reset and the events.
#include "Engine/Game/zPOWGroup.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPhysicsObject.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundSourcesPhysics.h"
#include "Engine/Schema/UIDModelReference.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelInstanceAsset.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <new>

namespace {

constexpr uint32_t kPOWObjectTid = Util::RTTID_IndexOfName("POWObject");
constexpr uint32_t kUIDModelReferenceTid = Util::RTTID_IndexOfName("UIDModelReference");

// Length of the horizontal part of the impulse; Combat scales the direction away from the player
// to it, so a near prop and a far one get the same push.
constexpr float kPOWKnockHorizontal = 500.0f;
constexpr float kPOWKnockUp = 250.0f;
// A squared distance, so that Combat can compare without a root: 5 reaches props nearer than about
// 2.24 units.
constexpr float kPOWBurstSquaredRadius = 5.0f;
constexpr float kPOWHitLifetime = 20.0f;
constexpr float kPOWHitLifetimeSpread = 4.0f;
constexpr float kPOWWaterLifetime = 0.25f;
// Counted in enabled updates: the first two only lower it to 1 and then 0, and the third finds 0
// and rebuilds the bodies.
constexpr int32_t kPOWResetCountdown = 2;
constexpr eFactoryMemType kPOWObjectMemType = static_cast<eFactoryMemType>(22);
constexpr eFactoryMemType kPOWEntityMemType = static_cast<eFactoryMemType>(23);

zPOWTriggerPointTest gTriggerPointTest = nullptr;
zPOWDestructibleTest gDestructibleTest = nullptr;

xMat4x3 POWIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

// Side count of the cube a box group of n objects with all counts 1 is laid out in.
int POWBoxSide(int n) {
    // Picks the smallest cube with enough cells: 8 objects fit side 2, while 9 need side 3 with
    // its 27 cells. Side 6 is the largest and holds 216.
    if (n > 125) return 6;
    if (n >= 65) return 5;
    if (n >= 28) return 4;
    if (n >= 9) return 3;
    if (n >= 2) return 2;
    return 1;
}

// Side count of the lattice a sphere group of n objects is cut from.
int POWSphereSide(int n) {
    // Only lattice points inside the inscribed sphere count, so the sides are larger than for a
    // box: side 3 keeps the centre and six face centres, 7 points, and side 5 keeps 33, which is
    // why 8 and 34 move to the next side.
    if (n > 113) return 9;
    if (n >= 34) return 7;
    if (n >= 8) return 5;
    return 3;
}

// The model instance the objects show: that of the UID model reference record the object record
// names, the one record type whose fix-up relocates a whole model instance; a blob of another type
// was fixed by other rules, so its words where a model instance keeps its pointers may be anything.
const World::ModelInstanceAsset* POWModelRecord(const Zozu::zPOWObjectAsset* record, const World::EntityHandleBase** owner) {
    *owner = nullptr;
    World::EntityManager* manager = World::GetEntityManager();
    const uint64_t modelId = record ? record->ModelInstanceReference.Get() : 0;
    if (modelId == 0 || !manager) return nullptr;
    const auto* reference =
        static_cast<const Zozu::UIDModelReference*>(manager->FindRecord(modelId, kUIDModelReferenceTid, sizeof(Zozu::UIDModelReference)));
    if (!reference) {
        OSReport("POW object 0x%016llX: its model 0x%016llX is no UID model reference; the objects show none\n",
                 static_cast<unsigned long long>(record->base.id.Get()), static_cast<unsigned long long>(modelId));
        return nullptr;
    }
    *owner = manager->FindHandle(modelId);
    // Points into the reference record itself, so it is no longer valid than that record; the
    // handle returned through owner belongs to the same record.
    return &reference->mia;
}

// The values are matched to the members of zPhysicsObjectParams by position, so their order must
// follow that struct. Both powObjAsset and asset must be set, and collisionDisabled must already
// be decided, because it is copied into every body made from the result.
zPhysicsObjectParams POWBodyParams(const zPOWGroup& g) {
    const Zozu::PhysicsDataStruct& p = g.powObjAsset->PhysicsData;
    return {p.linearDamping.Get(),
            p.angularDamping.Get(),
            p.elasticity.Get(),
            p.friction.Get(),
            p.mass.Get(),
            p.settleTimer.Get() == 0.0f,
            static_cast<int8_t>(p.magnetic_Charge),
            g.collisionDisabled,
            g.asset->initialCollisionFilter.Get()};
}

} // namespace

void zPOWGroup_SetTriggerPointTest(zPOWTriggerPointTest test) { gTriggerPointTest = test; }
void zPOWGroup_SetDestructibleTest(zPOWDestructibleTest test) { gDestructibleTest = test; }

// Only the group itself is made here. powObjAsset stays null until Setup finds the object record,
// and the props are made by Activate after that.
zPOWGroup* zPOWGroup::Create(World::EntityHandleBase* handle, const Zozu::zPOWGroupAsset* record) {
    zPOWGroup* g = World::xOGEntityNew<zPOWGroup>(handle);
    if (!g) return nullptr;
    g->asset = nullptr;
    g->driver = nullptr;
    g->driveMode = false;
    g->powObjAsset = nullptr;
    g->Init(record);
    return g;
}

World::Entity* Zozu::zPOWGroupAsset::Create(World::EntityHandleBase* handle, zPOWGroupAsset* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    return zPOWGroup::Create(handle, record);
}

void zPOWGroup::Init(const Zozu::zPOWGroupAsset* record) {
    xBaseInit(this, &record->base);
    // Remembers the enabled state last acted on. Update compares it with the flag to notice a
    // group being switched off, and the enable event uses it to avoid building the props twice.
    wasEnabled = (record->base.baseFlags.Get() & kBaseEnabled) != 0;
    asset = record;
    eventFunc = POWGroupEventWrapper;
    linkArray = &record->EventLinksNew;
    // -1 means that no rebuild is pending; 0 would make the first update rebuild the bodies.
    countdownToActivation = -1;
    mat = POWIdentity();
    driveInfoMat = POWIdentity();
    numObjs = record->NumObj.Get() > 0 ? record->NumObj.Get() : 0;
    objPtrs = numObjs ? static_cast<zPhysicsObject**>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zPhysicsObject*) * numObjs, 0, eMemMgrTag_POW)) : nullptr;
    // Without the slot array the count drops to 0, so the loops over the slots never touch a null
    // array.
    if (numObjs && !objPtrs) numObjs = 0;
    triggers = nullptr;
    const uint32_t triggerCount = record->triggers.count.Get();
    if (triggerCount == 0) return;
    triggers = static_cast<xBase**>(xMemAlloc(Memory::GlobalHeapMain, sizeof(xBase*) * triggerCount, 0, eMemMgrTag_POW));
    const auto* ids = reinterpret_cast<const World::uid*>(record->triggers.data.Get());
    // An id that finds no object leaves a null entry, which Update skips. The entries keep the
    // record's order and count, since Update takes the count from the record again.
    for (uint32_t k = 0; triggers && ids && k < triggerCount; ++k) triggers[k] = zSceneFindObject(ids[k].Get());
}

// Sets the record and its blob together: when the record is not found the blob span is emptied as
// well, so the sound checks never see bytes of a former record.
void zPOWGroup::FindObjectAsset() {
    World::EntityManager* manager = World::GetEntityManager();
    const uint64_t uid = asset->POWObj.Get();
    powObjAsset = manager ? static_cast<const Zozu::zPOWObjectAsset*>(manager->FindRecord(uid, kPOWObjectTid, sizeof(Zozu::zPOWObjectAsset))) : nullptr;
    World::EntityHandleBase* handle = powObjAsset ? manager->FindHandle(uid) : nullptr;
    powObjBlob = handle ? World::BlobSpan::Of(handle) : World::BlobSpan();
}

// The object record and the destructible object must both be known before Activate, which takes
// the body values from the first and decides from the second whether the props start without
// collision.
void zPOWGroup::Setup() {
    FindObjectAsset();
    const uint64_t destId = asset->DestructibleObj.Get();
    xBase* dest = destId ? zSceneFindObject(destId) : nullptr;
    // An object of another type counts as none, so the group then collides from the start.
    destObj = xBaseIsA(dest, kSimpleObjTypeIndex) ? static_cast<zEntSimpleObj*>(dest) : nullptr;
    if (IsEnabled()) Activate();
}

// True only while all four conditions hold; a missing object, destructible part or registered test
// each gives false, which callers take as nothing hiding the props.
bool zPOWGroup::DestructibleActive() const { return destObj && destObj->destructible && gDestructibleTest && gDestructibleTest(destObj); }

// Fills every slot without looking at what it held, so former props must have been destroyed
// first, as DebugReset does. The steps depend on each other: props are allocated, then placed,
// then their places are saved as the original ones, and only then do bodies get created at those
// places.
void zPOWGroup::Activate() {
    if (!powObjAsset) {
        OSReport("zPOWGroup 0x%016llX: object record 0x%016llX is not loaded; the group stays empty\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(asset->POWObj.Get()));
        return;
    }
    collidedWithPlayer = 0;
    collidedWithPlayerHandled = 0;
    lifetimeSet = 0;
    infiniteLife = powObjAsset->InfiniteLife ? 1 : 0;
    autoSettleTimer = powObjAsset->PhysicsData.settleTimer.Get();
    // Must be settled before MakeBodies, which passes it on to each new body.
    collisionDisabled = DestructibleActive();
    int missing = 0;
    for (int32_t s = 0; s < numObjs; ++s) {
        void* objectMemory = zPOWManager::factory.AllocMem(sizeof(zPhysicsObject), kPOWObjectMemType);
        void* entityMemory = objectMemory ? zPOWManager::factory.AllocMem(sizeof(zPhysicsObjectEntity), kPOWEntityMemType) : nullptr;
        // A prop needs both blocks. When the second one fails the first goes back to the factory
        // and the slot stays null, so a slot holds either a complete prop or nothing.
        if (!entityMemory) {
            zPOWManager::factory.DeallocMem(objectMemory);
            objPtrs[s] = nullptr;
            ++missing;
            continue;
        }
        // The factory hands out raw memory, so the objects are constructed in place;
        // DestroyObjects calls the prop's destructor by hand for the same reason.
        auto* object = new (objectMemory) zPhysicsObject();
        auto* entity = new (entityMemory) zPhysicsObjectEntity();
        object->id = asset->POWObj.Get();
        object->baseType = kPOWPropBaseType;
        object->typeID = kPOWPropBaseType;
        object->handle = handle;
        object->owner = this;
        // Keeps only the locked bit from what the constructor set and turns on updating and
        // drawing, so water contact starts out cleared.
        object->flags = static_cast<uint8_t>((object->flags & kPhysObjLocked) | kPhysObjUpdate | kPhysObjVisible);
        entity->matrix = POWIdentity();
        entity->alpha = 1.0f;
        object->entity = entity;
        objPtrs[s] = object;
    }
    if (missing) {
        OSReport("zPOWGroup 0x%016llX: the object factory is full; %d of %d objects are not made\n", static_cast<unsigned long long>(id), missing,
                 static_cast<int>(numObjs));
    }
    SetMatrix();
    UpdatePositions(CurrentPosition, nullptr);
    for (int32_t s = 0; s < numObjs; ++s)
        if (objPtrs[s]) objPtrs[s]->entity->origPos = objPtrs[s]->entity->matrix.pos;
    // Runs after SetMatrix because the driver offset is computed from mat.
    SetupDrivenBy();
    MakeBodies(true);
    // Cancels a pending rebuild, such as the one DebugReset starts through Reset, since the bodies
    // have just been made.
    countdownToActivation = -1;
}

// With fresh set, the props are new and also get their sounds and model. Otherwise they keep both,
// only the alpha is restored, and just the body is made anew. The entity matrices must already
// hold the wanted positions.
void zPOWGroup::MakeBodies(bool fresh) {
    const World::EntityHandleBase* owner = nullptr;
    const World::ModelInstanceAsset* model = POWModelRecord(powObjAsset, &owner);
    const zPhysicsObjectParams params = POWBodyParams(*this);
    for (int32_t s = 0; s < numObjs; ++s) {
        zPhysicsObject* object = objPtrs[s];
        if (!object || !object->entity) continue;
        object->owner = this;
        if (fresh) {
            TakeSounds(object);
            object->entity->LoadModel(model, owner);
        } else {
            object->entity->alpha = 1.0f;
        }
        object->CreatePhysicsObject(object->entity->matrix.pos, params);
    }
    // A second pass with a zero time step, run once all the bodies exist, so that no prop is
    // updated while later ones still lack theirs.
    for (int32_t s = 0; s < numObjs; ++s)
        if (objPtrs[s]) objPtrs[s]->Update(0.0f);
}

// A prop sounds with an instance of the physics-sound pool when its record names a sound; with the
// pool all in use it stays silent.
void zPOWGroup::TakeSounds(zPhysicsObject* object) const {
    const Zozu::SoundSourcesPhysics& sounds = powObjAsset->PhysicsData.SoundsPhysics;
    // Checked before an instance is requested, so a prop without valid sounds takes none from the
    // pool.
    if (!zSoundSourcesPhysics::ValidateAssets(sounds, powObjBlob)) return;
    object->soundSourcesPhysics = zSoundSourcesPhysics::GetInstance();
    if (object->soundSourcesPhysics) object->soundSourcesPhysics->Init(sounds, powObjBlob);
}

void zPOWGroup::Unactivate() { DestroyObjects(); }

void zPOWGroup::SetMatrix() {
    if (numObjs == 0) return;
    const BE<float>* v = asset->volume;
    switch (asset->VolumeType) {
    case Zozu::zPOWGroupAsset::Box:
        mat = POWIdentity();
        // The box is stored as three rows of four floats: each axis is a column, and the fourth
        // column, v[3], v[7] and v[11], is the centre.
        mat.right = {v[0].Get(), v[4].Get(), v[8].Get()};
        mat.up = {v[1].Get(), v[5].Get(), v[9].Get()};
        mat.at = {v[2].Get(), v[6].Get(), v[10].Get()};
        mat.pos = {v[3].Get(), v[7].Get(), v[11].Get()};
        break;
    case Zozu::zPOWGroupAsset::Sphere:
    case Zozu::zPOWGroupAsset::Point:
        mat = POWIdentity();
        // A sphere or a point stores its centre in the first three floats, and the axes stay at
        // unit length whatever the radius is.
        mat.pos = {v[0].Get(), v[1].Get(), v[2].Get()};
        break;
    default:
        break;
    }
}

// A given frame replaces mat for good, not just for this call. The destination chooses between the
// live matrix position and the saved original one; any other value stops after the frame has been
// stored.
void zPOWGroup::UpdatePositions(int destination, const xMat4x3* frame) {
    if (frame) mat = *frame;
    if (destination != CurrentPosition && destination != OriginalPosition) return;
    int32_t slot = 0;
    auto place = [&](const xVec3& p) {
        if (zPhysicsObject* object = objPtrs[slot]) {
            if (object->entity) (destination == CurrentPosition ? object->entity->matrix.pos : object->entity->origPos) = p;
        }
        // Advances even when the slot is empty, so a missing prop leaves a gap and the others keep
        // the places they would have had.
        ++slot;
    };
    const xVec3& X = mat.right;
    const xVec3& Y = mat.up;
    const xVec3& Z = mat.at;
    // Half of each axis back from the centre: with unit axes and a centre at the origin the corner
    // is (-0.5, -0.5, -0.5). Grid offsets are counted from here.
    const xVec3 corner = xVec3Sum(mat.pos, xVec3Scaled(xVec3Sum(xVec3Sum(X, Y), Z), -0.5f));
    // Fills the slots along Y first, then Z, then X, and stops once the slots run out, so a grid
    // larger than the count leaves its last cells empty.
    auto grid = [&](int nx, int ny, int nz, float sx, float sy, float sz, bool sphere) {
        for (int ia = 0; ia < nx && slot < numObjs; ++ia) {
            const float a = ia * sx;
            for (int ic = 0; ic < nz && slot < numObjs; ++ic) {
                const float c = ic * sz;
                for (int ib = 0; ib < ny && slot < numObjs; ++ib) {
                    const float b = ib * sy;
                    // The offsets run from 0 to 1, so this keeps points within 0.5 of the middle.
                    // A skipped point uses up no slot.
                    if (sphere && (a - 0.5f) * (a - 0.5f) + (c - 0.5f) * (c - 0.5f) + (b - 0.5f) * (b - 0.5f) > 0.25f) continue;
                    place(xVec3Sum(xVec3Sum(xVec3Sum(corner, xVec3Scaled(X, a)), xVec3Scaled(Z, c)), xVec3Scaled(Y, b)));
                }
            }
        }
    };
    switch (asset->VolumeType) {
    case Zozu::zPOWGroupAsset::Box: {
        int nx = asset->NumX.Get(), ny = asset->NumY.Get(), nz = asset->NumZ.Get();
        // Counts of 1, 1 and 1 would place a single object, so for larger groups they are replaced
        // by a cube: 10 objects get side 3. Other counts are used as they stand.
        if (nx == 1 && ny == 1 && nz == 1 && numObjs != 1) nx = ny = nz = POWBoxSide(numObjs);
        // The step spreads the grid over two box lengths from the corner, as the placed levels expect.
        auto step = [](int n) { return n > 1 ? 2.0f / static_cast<float>(n - 1) : 0.0f; };
        // Three objects along an axis get step 1 and stand at offsets 0, 1 and 2; a single one
        // gets step 0 and stays at the corner.
        grid(nx, ny, nz, step(nx), step(ny), step(nz), false);
        break;
    }
    case Zozu::zPOWGroupAsset::Sphere: {
        if (numObjs == 1) {
            // The general path would divide the lattice from a corner and not start at the centre,
            // so a single object is placed directly.
            place(mat.pos);
            break;
        }
        const int n = POWSphereSide(numObjs);
        const float s = 1.0f / static_cast<float>(n - 1);
        grid(n, n, n, s, s, s, true);
        const float radius = asset->volume[3].Get();
        // Objects left over after the lattice are scattered around the centre. With draws from 0
        // to 1 each coordinate moves by at most radius, so they fill a cube and not a ball.
        while (slot < numObjs) {
            xVec3 p = mat.pos;
            p.x += radius * 2.0f * (xurand() - 0.5f);
            p.y += radius * 2.0f * (xurand() - 0.5f);
            p.z += radius * 2.0f * (xurand() - 0.5f);
            place(p);
        }
        break;
    }
    case Zozu::zPOWGroupAsset::Point:
        while (slot < numObjs) place(mat.pos);
        break;
    default:
        break;
    }
}

// Reads the record and not mat, so a frame passed to UpdatePositions does not move the result.
void zPOWGroup::GetBoundSphere(xVec3& centre, float& radius) const {
    const BE<float>* v = asset->volume;
    switch (asset->VolumeType) {
    case Zozu::zPOWGroupAsset::Box: {
        centre = {v[3].Get(), v[7].Get(), v[11].Get()};
        float longest = 0.0f;
        for (int axis = 0; axis < 3; ++axis) {
            const float x = v[axis].Get(), y = v[4 + axis].Get(), z = v[8 + axis].Get();
            longest = std::fmax(longest, std::sqrt(x * x + y * y + z * z));
        }
        // Half of the longest axis: axes of length 2, 4 and 6 give a radius of 3.
        radius = 0.5f * longest;
        break;
    }
    case Zozu::zPOWGroupAsset::Sphere:
        centre = {v[0].Get(), v[1].Get(), v[2].Get()};
        radius = v[3].Get();
        break;
    default:
        centre = {v[0].Get(), v[1].Get(), v[2].Get()};
        // A point has no extent of its own and gets a fixed radius.
        radius = 0.5f;
        break;
    }
}

void zPOWGroup::Combat(const xVec3& position, float squaredRadius) {
    // Props still hidden in a whole destructible are not pushed, so Update clears this flag before
    // it calls here.
    if (collisionDisabled) return;
    const zPlayer* player = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    for (int32_t s = 0; s < numObjs; ++s) {
        zPhysicsObject* object = objPtrs[s];
        const xVec3* at = object ? object->GetPos() : nullptr;
        if (!at) continue;
        const float dx = at->x - position.x, dy = at->y - position.y, dz = at->z - position.z;
        if (dx * dx + dy * dy + dz * dz >= squaredRadius) continue;
        // Straight above the player, or with no player to push from, the prop only jumps up.
        float hx = 0.0f, hz = 0.0f;
        if (player) {
            hx = at->x - player->position[0];
            hz = at->z - player->position[2];
        }
        const float length = std::sqrt(hx * hx + hz * hz);
        const float scale = length > 0.0f ? kPOWKnockHorizontal / length : 0.0f;
        // A prop 3 units away in x and 4 in z has length 5 and scale 100, so it gets (300, 250,
        // 400). The upward part does not depend on the direction.
        xHavok_ApplyLinearImpulse(object->Body(), {hx * scale, kPOWKnockUp, hz * scale});
        // One pushed prop marks the whole group; Update then gives every remaining prop a
        // lifetime, unless the record makes them live forever.
        collidedWithPlayer = 1;
    }
}

void zPOWGroup::Settle() {
    for (int32_t s = 0; s < numObjs; ++s) {
        PhysicsKit::PhysicsBody* body = objPtrs[s] ? objPtrs[s]->Body() : nullptr;
        if (body && body->isActive()) body->deactivate();
    }
}

void zPOWGroup::Wake() {
    for (int32_t s = 0; s < numObjs; ++s) {
        PhysicsKit::PhysicsBody* body = objPtrs[s] ? objPtrs[s]->Body() : nullptr;
        if (body && !body->isActive()) body->activate();
    }
}

void zPOWGroup::SetupDrivenBy() {
    driveInfoMat = POWIdentity();
    if (!linkArray) return;
    const auto* links = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(linkArray->EventLinksArray.data.Get());
    for (uint32_t i = 0; links && i < linkArray->EventLinksArray.count.Get(); ++i) {
        const Zozu::LinkAssetBaseNew& l = links[i];
        // Only links that are enabled and carry the attach event name a driver. The loop does not
        // stop at the first, so the last usable link wins.
        if (l.disabled || static_cast<unsigned int>(l.dstEvent.type.Get()) != kEventPOWDriveAttach) continue;
        xBase* candidate = zSceneFindObject(l.dstAssetID.Get());
        if (!candidate) continue;
        // Only a live entity can carry the group; a record without one (or a logic object) cannot.
        if (!(candidate->baseFlags & kBaseIsEntity)) {
            OSReport("zPOWGroup 0x%016llX: driver 0x%016llX is not a live entity; the link is ignored\n", static_cast<unsigned long long>(id),
                     static_cast<unsigned long long>(l.dstAssetID.Get()));
            continue;
        }
        driver = static_cast<xEnt*>(candidate);
        const unsigned char* srcParams = l.srcEvent.v.Get();
        // The first parameter byte of the link's source event selects the mode; without parameters
        // it is false.
        driveMode = srcParams && srcParams[0] != 0;
        if (driver->frame) {
            xMat4x3 inverse{};
            xMat4x3Invert(&inverse, &driver->frame->mat);
            // Combines the group's matrix with the inverse of the driver's, which gives the
            // group's placement relative to the driver at this moment. A driver without a frame
            // leaves the identity, or the offset of an earlier link.
            xMat4x3Mul(&driveInfoMat, &mat, &inverse);
        }
    }
}

// Only empties the slot and frees nothing; a prop that is not in the group changes nothing.
void zPOWGroup::ForgetObject(const zPhysicsObject* object) {
    for (int32_t s = 0; s < numObjs; ++s) {
        if (objPtrs[s] == object) {
            objPtrs[s] = nullptr;
            return;
        }
    }
}

void zPOWGroup::DestroyObjects() {
    for (int32_t s = 0; s < numObjs; ++s) {
        zPhysicsObject* object = objPtrs[s];
        if (!object) continue;
        // The slot is emptied before the teardown, so nothing that walks the slots meanwhile can
        // reach a half-destroyed prop. This also makes a second call harmless.
        objPtrs[s] = nullptr;
        if (zPhysicsObjectEntity* entity = object->entity) {
            // The body goes first, while the entity still exists; the render data is released
            // next, and only then does the entity's memory go back.
            object->RemoveBody();
            if (entity->modelRenderData) entity->modelRenderData->DeferDestroy();
            entity->modelRenderData = nullptr;
            entity->modelInstanceAsset = nullptr;
            zPOWManager::factory.DeallocMem(entity);
            object->entity = nullptr;
        }
        object->ReleaseSounds();
        object->~zPhysicsObject();
        zPOWManager::factory.DeallocMem(object);
    }
}

// Takes the bodies away at once but leaves the props in their slots. Update makes the new bodies
// when the countdown runs out, and until then it neither moves nor draws the props.
void zPOWGroup::Reset() {
    xBaseReset(this, &asset->base);
    for (int32_t s = 0; s < numObjs; ++s)
        if (objPtrs[s] && objPtrs[s]->entity) objPtrs[s]->RemoveBody();
    countdownToActivation = kPOWResetCountdown;
    autoSettleTimer = powObjAsset ? powObjAsset->PhysicsData.settleTimer.Get() : 0.0f;
}

// Second half of a reset, called by Update. It lays the surviving props out again from the record
// and gives them new bodies, keeping their models and sounds; slots that have become empty stay
// empty.
void zPOWGroup::ResetPhysObj() {
    SetMatrix();
    UpdatePositions(CurrentPosition, nullptr);
    for (int32_t s = 0; s < numObjs; ++s)
        if (objPtrs[s] && objPtrs[s]->entity) objPtrs[s]->entity->origPos = objPtrs[s]->entity->matrix.pos;
    collidedWithPlayer = 0;
    collidedWithPlayerHandled = 0;
    lifetimeSet = 0;
    if (!powObjAsset) return;
    infiniteLife = powObjAsset->InfiniteLife ? 1 : 0;
    // Asked again before the bodies are made, because the destructible may have changed state
    // since the last activation.
    collisionDisabled = DestructibleActive();
    MakeBodies(false);
}

// Picks up the group and object records afresh and rebuilds every prop, so changed counts, volumes
// or models take effect, unlike with a plain reset.
void zPOWGroup::DebugReset() {
    World::EntityManager* manager = World::GetEntityManager();
    if (const auto* record = manager ? static_cast<const Zozu::zPOWGroupAsset*>(manager->FindAsset(id)) : nullptr) {
        asset = record;
        linkArray = &record->EventLinksNew;
    }
    FindObjectAsset();
    Reset();
    // Must run while numObjs still has the old count, or a smaller new count would leave props
    // behind in the slots past it.
    DestroyObjects();
    const int32_t wanted = asset->NumObj.Get() > 0 ? asset->NumObj.Get() : 0;
    if (wanted > numObjs) {
        auto* grown = static_cast<zPhysicsObject**>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zPhysicsObject*) * wanted, 0, eMemMgrTag_POW));
        if (grown) {
            objPtrs = grown;
            // The count rises only together with the larger array; if the allocation fails, the
            // group goes on with its old count.
            numObjs = wanted;
        }
    } else {
        numObjs = wanted;
    }
    // The new array holds no props yet, and Activate returns without filling the slots when the
    // object record is missing.
    for (int32_t s = 0; s < numObjs; ++s) objPtrs[s] = nullptr;
    Activate();
}

void zPOWGroup::Update(float dt) {
    if (!IsEnabled()) {
        // Acts once, on the first update after the flag was cleared; later updates of a disabled
        // group return straight away.
        if (wasEnabled) {
            wasEnabled = false;
            Unactivate();
        }
        return;
    }
    if (countdownToActivation > -1) {
        // The rebuild takes the whole update: the countdown then drops to -1, and normal updating
        // starts with the next call.
        if (countdownToActivation == 0) ResetPhysObj();
        --countdownToActivation;
        return;
    }
    // True once, in the update where the destructible is first found broken; the flag is then
    // cleared and the block is not entered again until a reset or activation sets it.
    if (collisionDisabled && destObj && destObj->destructible && !DestructibleActive()) {
        collisionDisabled = false;
        for (int32_t s = 0; s < numObjs; ++s) {
            zPhysicsObject* object = objPtrs[s];
            if (!object) continue;
            // The bodies were made with collision off, so each is moved to the prop layer now,
            // before Combat pushes it.
            xHavok_SetCollisionFilterInfo(object->Body(), kPOWLayer);
            if (object->entity) object->entity->EnableShadow();
        }
        xVec3 centre;
        float radius;
        GetBoundSphere(centre, radius);
        Combat(centre, kPOWBurstSquaredRadius);
    }
    if (autoSettleTimer > 0.0f) {
        autoSettleTimer -= dt;
        // Settles the bodies once as the timer crosses zero. Storing exactly 0 keeps this block
        // closed until a reset or activation loads the timer again.
        if (autoSettleTimer <= 0.0f) {
            autoSettleTimer = 0.0f;
            Settle();
        }
    }
    // Decided once before the loop, so that all props get a lifetime in the same update;
    // lifetimeSet follows after the loop and keeps later updates from renewing it.
    const bool giveLifetime = collidedWithPlayer && !lifetimeSet && !infiniteLife;
    const uint32_t triggerCount = triggers ? asset->triggers.count.Get() : 0;
    for (int32_t s = 0; s < numObjs; ++s) {
        zPhysicsObject* object = objPtrs[s];
        if (!object) continue;
        const xVec3* at = object->GetPos();
        const xVec3 before = at ? *at : xVec3{0.0f, 0.0f, 0.0f};
        // False means the prop is finished: its slot is emptied and the pointer is not used again.
        if (!object->Update(dt)) {
            objPtrs[s] = nullptr;
            continue;
        }
        xVec3 after = object->GetPos() ? *object->GetPos() : before;
        PhysicsKit::PhysicsBody* body = object->Body();
        // A body found fixed is made dynamic and put back at its saved place with no velocity. The
        // position is read again so that the trigger test sees where the prop really ended up.
        if (body && body->motionType() == PhysicsKit::MotionType::Fixed && object->entity) {
            body->setMotionType(PhysicsKit::MotionType::Dynamic);
            body->setAngularVelocity({0.0f, 0.0f, 0.0f});
            body->setLinearVelocity({0.0f, 0.0f, 0.0f});
            object->SetPos(object->entity->origPos, dt);
            after = *object->GetPos();
        }
        for (uint32_t k = 0; gTriggerPointTest && k < triggerCount; ++k) {
            if (!triggers[k]) continue;
            const bool was = gTriggerPointTest(triggers[k], before);
            const bool is = gTriggerPointTest(triggers[k], after);
            // Compares only the positions before and after this update, so a prop that stays
            // inside or outside sends nothing.
            if (!was && is) zEntEvent(triggers[k], kEventPOWEnterAny, nullptr);
            else if (was && !is) zEntEvent(triggers[k], kEventPOWExitAny, nullptr);
        }
        // A draw of 0 gives 18 and a draw of 1 would give 22, so the props of a group do not all
        // vanish together.
        if (giveLifetime) object->SetLifetime(kPOWHitLifetime + kPOWHitLifetimeSpread * (xurand() - 0.5f));
        // Comes after the hit lifetime so that the short water lifetime wins when both fall in one
        // update. The handled bit keeps later updates from starting it over, which would stop the
        // prop from ever expiring.
        if ((object->flags & kPhysObjCollidedWithWater) && !(object->flags & kPhysObjCollidedWithWaterHandled)) {
            object->SetLifetime(kPOWWaterLifetime);
            object->flags |= kPhysObjCollidedWithWaterHandled;
        }
        object->Render();
    }
    if (giveLifetime) lifetimeSet = 1;
}

void zPOWGroup::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    switch (event) {
    case kEventPOWDebugReset: DebugReset(); break;
    case kEventPOWReset: Reset(); break;
    case kEventPOWEnable:
        // Ignored while the group already counts as enabled, since Activate would overwrite slots
        // that still hold props.
        if (!wasEnabled) {
            wasEnabled = true;
            baseFlags |= kBaseEnabled;
            Activate();
        }
        break;
    // Leaves the group enabled with empty slots; updates go on but find nothing to do for the
    // props.
    case kEventPOWDestroy: DestroyObjects(); break;
    case kEventPOWWake: Wake(); break;
    case kEventPOWSettle: Settle(); break;
    default: break;
    }
}

void zPOWGroup::SceneExit() { DestroyObjects(); }

void POWGroupEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The cast is unchecked, so this function may only be the event function of a group, as Init
    // installs it.
    static_cast<zPOWGroup*>(to)->HandleEvent(from, event, params);
}
