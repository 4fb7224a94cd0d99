// A swarm's life: its members made hidden at creation, its spawn schedule at each activation, the
// per-frame update and the three ways a new member is placed (pop, copy, emit).
#include "Engine/Game/zNPCGenericSwarm.h"
#include "Engine/Game/zNPCTemplateRecord.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zDecal.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBTClient.h"
#include "Engine/Game/zNPCEntity_ModelUpdater.h"
#include "Engine/Game/zNPCFX.h"
#include "Engine/Game/zNPCLogic.h"
#include "Engine/Game/zNPCManager.h"
#include "Engine/Game/zNPCRegistry.h"
#include "Engine/Game/zRandDist.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundFX.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr uint16_t kSwarmBaseFlagNoShow = 0x200;
// Places tried inside the wall net before a popped member falls back to the centre.
constexpr int kSwarmPopAttempts = 4;
constexpr float kSwarmTinyLength = 0.00001f;
// The full width of the emit cone, about 0.5 radians, so a member leaves at most about 0.25 to
// either side of the target.
constexpr float kSwarmEmitSpread = 0.16f * 3.14159265f;
constexpr float kSwarmTwoPi = 6.28318531f;

uint32_t SwarmLoopFXName() {
    // Hashed on the first call and kept, since each spawn asks for it.
    static const uint32_t name = xStrHash("ActivateFXLoop");
    return name;
}

/// Hides a member: out of the physics world, its model hidden, its animation pairs gone.
void HideSwarmMember(zNPCEntity* body) {
    if (body && body->enabled) body->DisableCollision();
}

/// Shows a member: its model shown (unless the body asks not to be), its collision built.
void ShowSwarmMember(zNPCEntity* body) {
    // A body already enabled is left alone, so its collision is not built twice.
    if (!body || body->enabled) return;
    if (!body->visible && !(body->flags & kEntVisible)) {
        body->flags |= kEntVisible;
        // A body with the no-show flag keeps its model hidden but still gets its collision and
        // counts as enabled.
        if (!(body->baseFlags & kSwarmBaseFlagNoShow) && body->ogModel) body->ogModel->Show();
    }
    body->visible = true;
    body->baseFlags |= kBaseEnabled;
    body->EnableCollision();
    body->enabled = true;
}

/// Whether the point lies inside a bound's vertex loop, by the even-odd rule in XZ.
bool SwarmInsideBoundXZ(const zWallNet& net, int bound, const xVec3& p) {
    const zWallNetBound& b = net.Bound(bound);
    bool inside = false;
    // `j` trails `i` and starts at the last vertex, which closes the loop.
    for (int i = 0, j = b.verticesNum - 1; i < b.verticesNum; j = i++) {
        const xVec3 a = net.Vertex(b.firstVertex + j), c = net.Vertex(b.firstVertex + i);
        // Each edge owns just one of its two ends in z, so a vertex shared by two edges is not
        // counted twice. Edges of constant z fail both tests, which also keeps the division below
        // from being by zero.
        if ((a.z <= p.z && p.z < c.z) || (c.z <= p.z && p.z < a.z)) {
            const float x = a.x + (p.z - a.z) * (c.x - a.x) / (c.z - a.z);
            // Counts edges crossed towards +X. In a square from 0 to 10, the point (5, 5) crosses
            // just the edge at x = 10 and is inside; (-1, 5) crosses two and is outside.
            if (p.x <= x) inside = !inside;
        }
    }
    return inside;
}

/// Inside the outer bound and outside every hole.
bool SwarmInsideWallNet(const zWallNet& net, const xVec3& p) {
    // Bound 0 is the outer one and the rest are holes. A net without bounds contains no point.
    const int bounds = net.NumBounds();
    if (bounds == 0 || !SwarmInsideBoundXZ(net, 0, p)) return false;
    for (int hole = 1; hole < bounds; ++hole)
        if (SwarmInsideBoundXZ(net, hole, p)) return false;
    return true;
}

// A vector too short to normalise becomes +X, so callers get a unit direction for it and no
// division by nearly zero.
xVec3 SwarmNormalisedOrX(xVec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < kSwarmTinyLength ? xVec3{1.0f, 0.0f, 0.0f} : xVec3Scaled(v, 1.0f / length);
}

/// A frame at rest: the matrix also as the old one, no motion.
void SwarmPlaceAtRest(xEntFrame& frame, const xMat4x3& mat) {
    frame.mat = mat;
    frame.oldmat = mat;
    frame.dpos = {0.0f, 0.0f, 0.0f};
    frame.dvel = {0.0f, 0.0f, 0.0f};
    frame.vel = {0.0f, 0.0f, 0.0f};
    frame.oldvel = {0.0f, 0.0f, 0.0f};
}

} // namespace

const zNPCHitReactionTable sGenericSwarmCombatReactionTable[2] = {{eHitSourceDEATHPLANE, eNPCHitReaction_InstaDeath},
                                                                 {eHitSourceEVENT_KILL, eNPCHitReaction_InstaDeath}};

zNPCEntityParams zNPCGenericSwarm::sEntParams = {};
zNPCCombatParams zNPCGenericSwarm::sCombatParams = {};

zNPCGenericSwarm::zNPCGenericSwarm() { typeID = Util::RTTID_IndexOfName("GenericSwarm"); }

namespace zNPCGenericSwarmNS {
// Shared by all swarms: each SceneSetup looks both up again under the same two names.
zDecal* defaultDecalGenerator = nullptr;
zSoundFX* defaultSplatSound = nullptr;
} // namespace zNPCGenericSwarmNS

const Zozu::GenericSwarm* zNPCGenericSwarm::SwarmRecord() const { return reinterpret_cast<const Zozu::GenericSwarm*>(npcAsset); }

xVec3 zNPCGenericSwarm::PlacedPosition() const {
    // Without an asset the swarm counts as placed at the world origin.
    if (!npcAsset) return {0.0f, 0.0f, 0.0f};
    const auto& pos = npcAsset->EntAsset.Pos;
    return {pos[0].Get(), pos[1].Get(), pos[2].Get()};
}

// The check covers the slot range alone: a body is returned for a slot whose member is dead as
// well.
zNPCEntity* zNPCGenericSwarm::GetChild(int i) const { return i >= 0 && i < numberOfSwarmers ? entities[i] : nullptr; }

const xVec3* zNPCGenericSwarm::MemberPosition(int slot) const {
    const zNPCEntity* body = GetChild(slot);
    return body ? body->GetPosition() : nullptr;
}

// Reports the one placed position, not the average of the members, and needs room for a single
// vector.
int zNPCGenericSwarm::GetNPCLODPositions(xVec3* out) {
    *out = PlacedPosition();
    return 1;
}

// Builds all bodies and effects up front, hidden and with status 0; later spawns reuse these slots
// and allocate no bodies. As in the generic NPC, a template that cannot be made leaves ownTemplate
// null.
void zNPCGenericSwarm::Initialize(const zNPCStatus*) {
    const Zozu::GenericSwarm* record = SwarmRecord();
    const Zozu::NPCTemplate* templateRecord = npcAsset ? zNPCTemplateRecordFind(id, npcAsset->NPCTemplate) : nullptr;
    if (templateRecord) {
        void* block = zNPCManager::factory.AllocMem(sizeof(zNPCTemplate), kNPCFactoryMemTemplate);
        if (!block) {
            OSReport("zNPCGenericSwarm 0x%016llX: no room for its template; it has none\n", static_cast<unsigned long long>(id));
        } else {
            ownTemplate = new (block) zNPCTemplate();
            ownTemplate->Setup(templateRecord, this);
            npcTemplate = ownTemplate;
        }
    }
    // The member arrays hold 32 slots: a count outside them is refused as far as it goes.
    const int32_t wanted = record ? record->MemberNumber.Get() : 0;
    // A record asking for 40 members gets 32 and one asking for -1 gets none; either case is
    // reported.
    numberOfSwarmers = std::clamp(wanted, 0, kMaxMembers);
    if (numberOfSwarmers != wanted)
        OSReport("zNPCGenericSwarm 0x%016llX: MemberNumber %d is outside [0, %d]; it has %d members\n", static_cast<unsigned long long>(id), wanted,
                 kMaxMembers, numberOfSwarmers);
    for (int i = 0; i < numberOfSwarmers; ++i) {
        void* bodyBlock = xMemAlloc(Memory::GlobalHeapMain, sizeof(zNPCEntity), alignof(zNPCEntity), eMemMgrTag_Components);
        void* fxBlock = xMemAlloc(Memory::GlobalHeapMain, sizeof(zNPCFX), alignof(zNPCFX), eMemMgrTag_Components);
        if (!bodyBlock || !fxBlock) {
            OSReport("zNPCGenericSwarm 0x%016llX: no memory for member %d; it has %d members\n", static_cast<unsigned long long>(id), i, i);
            // Members made before the failure are kept. Cutting the count here means that slots 0
            // to i - 1 are complete and no loop reaches a half-made one.
            numberOfSwarmers = i;
            break;
        }
        auto* body = new (bodyBlock) zNPCEntity();
        // Handle, parameters and owner are in place before the attach calls, which may then rely
        // on them.
        body->handle = handle;
        body->SetParameters(&sEntParams);
        body->owner = this;
        body->Attached(nullptr);
        body->AllAttached();
        HideSwarmMember(body);
        auto* fx = new (fxBlock) zNPCFX();
        fx->owner = this;
        fx->Attached(nullptr);
        fx->AllAttached();
        // Ties the effects to this member's body, so each member has effects of its own.
        fx->customEnt = body;
        // The swarm draws its members itself.
        if (body->ogModel) {
            // Taken off the usual updaters, the model is drawn through Render alone, which skips
            // slots whose status is not above 0.
            zNPCEntity_ModelUpdater::Forget(body);
            body->ogModel->MoveToUpdater(&World::g_modelUpdateNone);
        }
        entities[i] = body;
        entFXs[i] = fx;
        memberStatus[i] = 0;
    }
    numberOfKilledMembers = 0;
    killedMembers = 0;
    averagePos = {0.0f, 0.0f, 0.0f};
}

// Says whether the swarm can run at all, and as a side effect resolves the wall net that bounds
// popped members.
bool zNPCGenericSwarm::CheckSceneSetupValidity() {
    if (!CheckWallNetValidity(true)) return false;
    const uint64_t netId = npcAsset ? npcAsset->WallNet.Get() : 0;
    // An id of 0 means a swarm without a net and is accepted; an id that does not lead to a wall
    // net fails the check.
    if (netId) {
        xBase* net = zRecordObject("generic swarm", id, "WallNet", netId, kWallNetTypeIndex, "wall net");
        if (!net) return false;
        wallNet = static_cast<zWallNet*>(net);
    }
    return characterAsset && characterAsset->ModelInstance.modelPrototypeID.Get() != 0 && modelAsset;
}

void zNPCGenericSwarm::SceneSetup() {
    if (ownTemplate) {
        const Zozu::NPCTemplate* record = ownTemplate->templateRecord;
        zNPCBTClient* client = zNPCBTMakeClient<zNPCBTClient, eBT_NPC_FAMILY>(this, zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kActionSet),
                                                                             zNPCTemplateRecordValue<uint64_t>(record, zNPCTemplateField::kBehaviorSet));
        if (client) btClient = client;
        else OSReport("zNPCGenericSwarm 0x%016llX: no memory for its behaviour client; it does not think\n", static_cast<unsigned long long>(id));
    }
    zNPCGenericSwarmNS::defaultDecalGenerator = zDecal::Find(xUIDMgrFindUID(xStrHash("VyrnBugSplatDecalRef")));
    xBase* sound = zSceneFindObject(xUIDMgrFindUID(xStrHash("VyrnBugSplatSoundRef")));
    // The name could belong to an object of another type, so the type is tested before the cast.
    zNPCGenericSwarmNS::defaultSplatSound = xBaseIsA(sound, zSoundFX::kTypeIndex) ? static_cast<zSoundFX*>(sound) : nullptr;
}

// Schedules the members but places none: it resets the clock and the kill counts, and Update does
// the spawning.
bool zNPCGenericSwarm::Activate(const zNPCStatus*) {
    if (ownTemplate && ownTemplate->templateRecord) {
        const uint32_t flags = zNPCTemplateRecordValue<uint32_t>(ownTemplate->templateRecord, zNPCTemplateField::kFlags);
        flying = (flags & zNPCTemplateField::kFlagFlying) != 0;
        collectible = (flags & zNPCTemplateField::kFlagCollectible) != 0;
    }
    const Zozu::GenericSwarm* record = SwarmRecord();
    const uint64_t hide = record ? record->HidePoint.Get() : 0;
    constexpr uint32_t kSwarmDirectionType = Util::RTTID_IndexOfName("Direction");
    // Without a marker the hide point keeps the value it had.
    if (zDirection* marker = zDirectionOf(zRecordObject("generic swarm", id, "HidePoint", hide, kSwarmDirectionType, "direction marker")))
        marker->GetLocation(&hidePoint);
    memberSpawnTimeAcc = 0.0f;
    // With no record the mean is 0, and the whole swarm appears in the first update.
    avgMemberSpawnPeriod = record ? record->SpawnPeriod.Get() : 0.0f;
    // Drawn after the mean has been set, because NextSpawnPeriod reads it.
    nextMemberSpawnPeriod = NextSpawnPeriod();
    // One spawn per slot for each activation.
    remainingSpawns = numberOfSwarmers;
    numberOfKilledMembers = 0;
    killedMembers = 0;
    return true;
}

float zNPCGenericSwarm::NextSpawnPeriod() const {
    const float mean = avgMemberSpawnPeriod;
    // A mean that is not above 0 (or not a number) spawns at once: the remaining spawns bound it.
    if (!(mean > 0.0f)) return 0.0f;
    const float drawn = mean * zRandDist_Gamma_Int(4) / 4.0f;
    // Keeps one extreme draw from stalling or bunching the swarm: with a mean of 2, periods lie
    // between 0.4 and 10.
    return std::clamp(drawn, mean / 5.0f, 5.0f * mean);
}

// Live members are pre-updated before the swarm's components and post-updated after them. Spawning
// sits in between, so a new member joins the second half of the same frame.
void zNPCGenericSwarm::Update(float dt) {
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (memberStatus[i] > 0) entities[i]->PreUpdate(dt);
    PreUpdateAllComponents(dt);
    if (remainingSpawns > 0) {
        memberSpawnTimeAcc += dt;
        // Catches up after a long frame. With 0.9 on the clock and periods of 0.4, two members
        // spawn and 0.1 carries over. When the period is 0, the falling remainder is what ends the
        // loop.
        while (memberSpawnTimeAcc - nextMemberSpawnPeriod >= 0.0f && remainingSpawns > 0) {
            SpawnNewMember();
            memberSpawnTimeAcc -= nextMemberSpawnPeriod;
            --remainingSpawns;
            nextMemberSpawnPeriod = NextSpawnPeriod();
        }
    }
    // Runs after the spawning, so the logic already sees this frame's new members.
    if (npcLogic) npcLogic->Update(dt);
    UpdateContextButtons();
    PostUpdateAllComponents(dt);
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (memberStatus[i] > 0) entities[i]->PostUpdate(dt);
    Render();
    // Comes last, once the members have finished moving for this frame.
    UpdateAveragePos();
}

void zNPCGenericSwarm::UpdateAveragePos() {
    xVec3 sum{0.0f, 0.0f, 0.0f};
    int live = 0;
    for (int i = 0; i < numberOfSwarmers; ++i) {
        const xVec3* at = memberStatus[i] > 0 ? MemberPosition(i) : nullptr;
        if (!at) continue;
        sum = xVec3Sum(sum, *at);
        ++live;
    }
    // With no live member the division is skipped and the placed position stands in. Members at x
    // = 2 and x = 6 average to 4, whatever a dead one's position is.
    averagePos = live ? xVec3Scaled(sum, 1.0f / static_cast<float>(live)) : PlacedPosition();
}

void zNPCGenericSwarm::Render() {
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (memberStatus[i] > 0) entities[i]->RenderModelInstance();
}

// Goes by slot and not by status, so the effects of a member that has died are paused too.
void zNPCGenericSwarm::Paused() {
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (entFXs[i]) entFXs[i]->Paused();
}

// Covers the same slots as Paused, so that each paused effect is resumed.
void zNPCGenericSwarm::Resumed() {
    for (int i = 0; i < numberOfSwarmers; ++i)
        if (entFXs[i]) entFXs[i]->Resumed();
}

// Takes the lowest slot without a live member and returns false when all are taken.
bool zNPCGenericSwarm::SpawnNewMember() {
    int slot = 0;
    while (slot < numberOfSwarmers && memberStatus[slot] > 0) ++slot;
    if (slot >= numberOfSwarmers) return false;
    // Placing comes before showing, because ShowSwarmMember builds the collision and must find the
    // body at its new position.
    PlaceNewMember(slot);
    if (entFXs[slot]) entFXs[slot]->RunFX(SwarmLoopFXName());
    // Set after placing, so while a copy source is being picked this slot does not yet count as
    // live.
    memberStatus[slot] = 1;
    ShowSwarmMember(entities[slot]);
    if (Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX member %d spawn", static_cast<unsigned long long>(id), slot);
    return true;
}

void zNPCGenericSwarm::PlaceNewMember(int slot) {
    zNPCEntity* body = entities[slot];
    // A body without a frame has nowhere to store a position and is left as it is.
    if (!body || !body->frame) return;
    const uint32_t spawnType = npcAsset ? npcAsset->SpawnType.Get() : static_cast<uint32_t>(kSpawnSwarmPop);
    const xVec3 placed = PlacedPosition();
    xMat4x3 mat{};
    if (spawnType == kSpawnSwarmCopy) {
        // With no live member to copy, the new one starts at the placed position with a random
        // turn.
        const int source = GetRandomAliveChildNum();
        const zNPCEntity* other = source >= 0 ? entities[source] : nullptr;
        if (other && other->frame) {
            // The new member starts exactly where the old one is, moving as it moves.
            *body->frame = *other->frame;
            if (body->ogModel) *xModelMat(body->ogModel) = other->frame->mat;
            // Returns ahead of SwarmPlaceAtRest, which would wipe out the motion just copied.
            return;
        }
        xMat3x3Euler(&mat, kSwarmTwoPi * xurand(), 0.0f, 0.0f);
        mat.pos = placed;
    } else if (spawnType == kSpawnSwarmEmit) {
        // The same settings bytes are read by spawn type: a 64-bit move point id here, a float
        // range for a pop.
        const uint64_t toMP = npcAsset ? Shared::LoadBE<uint64_t>(npcAsset->spawnSettings) : 0;
        constexpr uint32_t kSwarmMovePointType = Util::RTTID_IndexOfName("MovePoint");
        const auto* target = static_cast<const xMovePoint*>(zRecordObject("generic swarm", id, "spawnSettings", toMP, kSwarmMovePointType, "move point"));
        // Without a target the members leave in any direction: the base direction is +Z and the
        // spread is a full circle.
        xVec3 direction{0.0f, 0.0f, 1.0f};
        float spread = kSwarmTwoPi;
        if (target) {
            // Height is ignored, so a target directly above or below has no direction and falls
            // back to +Z.
            const xVec3 d{target->pos.x - placed.x, 0.0f, target->pos.z - placed.z};
            const float length = std::sqrt(d.x * d.x + d.z * d.z);
            direction = length < kSwarmTinyLength ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(d, 1.0f / length);
            spread = kSwarmEmitSpread;
        }
        // Centred on 0, so the turn goes either way. With a target, a draw of 0.75 gives a quarter
        // of the spread, about 0.126 radians.
        const float yaw = (xurand() - 0.5f) * spread;
        const xVec3 up{0.0f, 1.0f, 0.0f};
        xMat3x3 look{};
        xMat3x3LookVec5(&look, direction.x, direction.y, direction.z, &up);
        const float lx = std::sin(yaw), lz = std::cos(yaw);
        // Turns the direction within the plane of the frame's right and forward axes; a yaw of 0
        // keeps the forward axis as it is.
        xVec3 heading = xVec3Sum(xVec3Scaled(look.right, lx), xVec3Scaled(look.at, lz));
        heading.y = 0.0f;
        heading = SwarmNormalisedOrX(heading);
        xMat3x3LookVec5(&mat, heading.x, 0.0f, heading.z, &up);
        mat.pos = placed;
    } else {
        const float range = npcAsset ? Shared::LoadBE<float>(npcAsset->spawnSettings) : 0.0f;
        CreateRandomPopSpawnMat(placed, range, mat, wallNet);
    }
    // Clears whatever motion the slot's previous member left in the frame.
    SwarmPlaceAtRest(*body->frame, mat);
    // The body takes its frame from its model at each update's start: a member spawned between
    // updates must not start where the slot's last member died.
    if (body->ogModel) *xModelMat(body->ogModel) = mat;
}

// Draws a place around the centre and keeps the first one inside the net. If every attempt lands
// outside, the centre itself is used, without being tested against the net.
void zNPCGenericSwarm::CreateRandomPopSpawnMat(const xVec3& center, float range, xMat4x3& out, const zWallNet* net) const {
    // A net without triangles bounds nothing: the first place is taken as without one.
    const zWallNet* bound = net && net->NumTriangles() > 0 ? net : nullptr;
    xVec3 position = center;
    for (int attempt = 0; attempt < kSwarmPopAttempts; ++attempt) {
        const float x = xrand_RandomBipolarUnitFloat();
        // Members that cannot fly stay at the centre's height.
        const float y = flying ? xrand_RandomBipolarUnitFloat() : 0.0f;
        const float z = xrand_RandomBipolarUnitFloat();
        const xVec3 direction = SwarmNormalisedOrX({x, y, z});
        const float u1 = xurand();
        const float u2 = xurand();
        // Multiplying two draws crowds the members towards the centre: with a range of 8 and both
        // draws at 0.5, the distance is 2, not 4.
        const xVec3 candidate = xVec3Sum(center, xVec3Scaled(direction, u2 * (u1 * range)));
        if (!bound || SwarmInsideWallNet(*bound, candidate)) {
            position = candidate;
            break;
        }
    }
    // Only the first angle is drawn; the other two stay 0.
    xMat3x3Euler(&out, kSwarmTwoPi * xurand(), 0.0f, 0.0f);
    out.pos = position;
}
