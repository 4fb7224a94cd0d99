/*
 * Lends balloons out of one fixed array by searching for the first inactive cluster in the group's
 * range. GetInstance builds the pool, Setup gives the clusters their bodies, and
 * ActivateNextAvailable and DeactivateBalloon then switch them on and off without creating
 * anything. The isActive flag decides what is free; the three counters only follow it. Destroy
 * ends the pool, after which pointers to it or its clusters must not be used.
 */
#include "Engine/Game/zBalloonGenerator.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Platform/Host/Harness.h"

#include <new>

namespace {

// The owner kind the balloon bodies carry.
constexpr int VYRN_RPM_OWNER_FLOAT_BALLOON = static_cast<int>(0x80000003u);

constexpr int kBalloonFirstFaintCluster = 10;
constexpr int kBalloonFirstBridgeCluster = 18;

// The generator lives in place here: made at first use, ended at scene exit, never on a heap.
alignas(zBalloonGenerator) unsigned char gBalloonGeneratorStorage[sizeof(zBalloonGenerator)];
zBalloonGenerator* gBalloonGenerator = nullptr;

} // namespace

// Each cluster knows its place from the start: a generator never set up still counts its ranges right.
zBalloonGenerator::zBalloonGenerator() {
    for (int i = 0; i < kClusterCount; ++i) balloons[i].index = static_cast<uint8_t>(i);
}

zBalloonGenerator* zBalloonGenerator::GetInstance() {
    // Placement new builds the pool in the static storage, so Destroy has to call the destructor
    // by hand and there is nothing to free.
    if (!gBalloonGenerator) gBalloonGenerator = new (gBalloonGeneratorStorage) zBalloonGenerator;
    return gBalloonGenerator;
}

void zBalloonGenerator::Setup(const World::ModelInstanceAsset* model, const xVec3& position, const World::ModelInstanceAsset*, const xVec3& position2,
                              const World::ModelInstanceAsset*, const xVec3& position3) {
    if (wasSetup) return;
    wasSetup = true;
    PhysicsKit::BodyInfo info;
    // One body description, built from the first model, is passed for all twenty clusters,
    // whichever model each one shows.
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, model, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    // Keyframed bodies go where they are put and are not pushed by forces, which suits a balloon
    // placed by its cord.
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    const World::EntityHandleBase* clusterOwner = nullptr;
    const World::EntityHandleBase* bridgeOwner = nullptr;
    // These two models are looked up by name, and the second and third model arguments are not
    // read. Each lookup also yields the owner handle that is passed on with its model.
    const World::ModelInstanceAsset* clusterModel = xUIDMgrFindModelInstanceAsset(xStrHash("BalloonCluster"), &clusterOwner);
    const World::ModelInstanceAsset* bridgeModel = xUIDMgrFindModelInstanceAsset(xStrHash("BalloonBridge"), &bridgeOwner);
    for (int i = 0; i < kClusterCount; ++i) {
        zBalloonCluster& c = balloons[i];
        const bool faint = i >= kBalloonFirstFaintCluster && i < kBalloonFirstBridgeCluster;
        const bool bridge = i >= kBalloonFirstBridgeCluster;
        const World::ModelInstanceAsset* m = bridge ? bridgeModel : faint ? clusterModel : model;
        // The cluster's own address goes along with the owner kind as its identifier. It stays
        // valid because the array never moves while the pool lives.
        c.rpModel.Setup(m, info, VYRN_RPM_OWNER_FLOAT_BALLOON, reinterpret_cast<uintptr_t>(&c), false, World::ModelInstanceArticle::eCastShadow,
                        bridge ? bridgeOwner : faint ? clusterOwner : nullptr);
        c.localAttachPoint = bridge ? position3 : faint ? position2 : position;
        c.rpModel.RenderOff();
    }
}

// Returns a reference so that callers can count up or down in place. The range is chosen by index
// and not by group: a fainted player holding cluster 18 is counted in firstInactiveC.
uint8_t& zBalloonGenerator::CounterOf(int index) {
    if (index < kBalloonFirstFaintCluster) return firstInactiveA;
    return index < kBalloonFirstBridgeCluster ? firstInactiveB : firstInactiveC;
}

zBalloonCluster* zBalloonGenerator::ActivateNextAvailable(zBalloonCluster::AttachedObject* owner, const xVec3& position, float lifeSpan,
                                                          unsigned int group) {
    // Group 0 searches 0 to 9, group 1 searches 10 to 19 and so reaches the bridge clusters once
    // its own are taken, and any other group searches 18 to 19.
    const int first = group == 0 ? 0 : group == 1 ? kBalloonFirstFaintCluster : kBalloonFirstBridgeCluster;
    const int end = group == 0 ? kBalloonFirstFaintCluster : kClusterCount;
    for (int i = first; i < end; ++i) {
        zBalloonCluster& c = balloons[i];
        if (c.isActive) continue;
        ++CounterOf(i);
        c.isActive = true;
        c.die = false;
        c.lifeTimer = 0.0f;
        c.lifeSpan = lifeSpan;
        c.attachedTo = owner;
        c.group = group;
        // Placed before physics and rendering come on, so the balloon does not appear where its
        // last holder left it.
        c.SetPosition(position);
        c.rpModel.PhysicsOn();
        // Clusters 0 to 9 are lent to group 0 alone, so a body put on the no-collision layer never
        // has to be put back for a floating object.
        if (group != 0 && c.rpModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(c.rpModel.physicsRigidBody, eNoCollisionLayer);
        c.rpModel.RenderOn();
        Trace(c, true);
        return &c;
    }
    return nullptr;
}

void zBalloonGenerator::DeactivateBalloon(zBalloonCluster* cluster) {
    // Giving back one not handed out would wrap its range's count.
    if (!cluster || !cluster->isActive) return;
    // The holder is told while the cluster is still active. It must not give the same cluster back
    // from inside this notice, because the guard above would let the call through again. It must
    // also outlive the call, since the trace at the end reads its id.
    if (cluster->attachedTo) cluster->attachedTo->Notify_BalloonDeactivated();
    cluster->isActive = false;
    cluster->die = false;
    cluster->rpModel.PhysicsOff();
    cluster->rpModel.RenderOff();
    --CounterOf(cluster->index);
    Trace(*cluster, false);
}

void zBalloonGenerator::Destroy() {
    if (!gBalloonGenerator) return;
    // Bodies and models are released before the pool's destructor runs. Holders get no notice
    // here, so they must have let go of their clusters beforehand.
    for (zBalloonCluster& c : gBalloonGenerator->balloons) c.rpModel.Destroy();
    gBalloonGenerator->wasSetup = false;
    gBalloonGenerator->~zBalloonGenerator();
    gBalloonGenerator = nullptr;
}

void zBalloonGenerator::Trace(const zBalloonCluster& cluster, bool on) const {
    if (!Host::TraceOn(Host::Trace::Device)) return;
    const uint64_t id = cluster.attachedTo ? cluster.attachedTo->ownerId : 0;
    Host::TracePrint(Host::Trace::Device, "device 0x%016llX balloon %d %s group=%u", static_cast<unsigned long long>(id), cluster.index, on ? "on" : "off",
                     cluster.group);
}
