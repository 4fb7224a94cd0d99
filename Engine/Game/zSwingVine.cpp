/*
 * Runs a swinging vine: a simulated rope that a human in the air can catch, climb, swing on and
 * leave. Init takes the layout from the record, Setup builds the rope, axis, leaves and scene
 * links, and TimeStep moves the rope and redraws the leaves. ContextCheckForPresence points the
 * player's vine at this one and Start sets attachedPlayer; TimeStep releases the holder once the
 * two disagree. The player's place is playerPosOnRope, a rest arc length from the top, which
 * climbing changes and pushes and hand placement read. Pushes combine swingDir and
 * currentForceMag, both cleared by ReleasePlayer.
 */
#include "Engine/Game/zSwingVine.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNHumanPlayerActionVineSwing.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Platform/Console/OS/OS.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kVinePi = 3.14159265f;
constexpr float kVineSetupAngleLimit = 15.0f;
constexpr float kVineResetAngleLimit = 30.0f;
constexpr float kVineOsricHangDrop = 1.3f;
constexpr float kVineOtherHangDrop = 1.4f;
constexpr float kVineLandingRise = 3.0f;
// Reverse's single push is a small part of the built-up force: at the full 200 it is 200 × 0.016 =
// 3.2.
constexpr float kVineReverseScale = 0.016f;
constexpr float kVineRealLeafSpacingFactor = 2.0f;
constexpr float kVineShortDirection = 0.00001f;
constexpr float kVineLeafEndMargin = 0.1f;
constexpr float kVineLeafTilt = 0.7f;
constexpr const char* kVineLeafModel = "VineLeaf_reference";
constexpr const char* kVineLeafModelSingle = "VineLeaf_referenceSingle";

// The fast normaliser: one Newton step on the reciprocal square root, never dividing by zero.
xVec3 VineNormalizeFast(const xVec3& v) {
    // The floor keeps the root above zero, so a zero vector comes back as zero instead of NaN.
    // Callers therefore can't count on a unit result.
    const float squared = std::max(xVec3Dot(v, v), 1e-24f);
    float r = 1.0f / std::sqrt(squared);
    r = r * (1.5f - 0.5f * squared * r * r);
    return xVec3Scaled(v, r);
}

// A horizontal v keeps its length and turns a quarter circle: (1, 0, 0) gives (0, 0, 1). Any
// height in v is dropped.
xVec3 VineCrossUp(const xVec3& v) { return {-v.z, 0.0f, v.x}; } // v × (0, 1, 0)

bool IsOsric(const zPlayer* p) { return p && p->eName == PLAYER_OSRIC; }

constexpr uint32_t kVineTypeDirection = 86;
constexpr uint32_t kVineTypeSwingVine = 0x6E;

xVec3 VineVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// What keeps the record from making a vine: too short, a rope of no vertex or more than it holds, or
// a number placing or swinging the rope that is not finite.
Util::RecordFault VineRecordFault(const World::EntityHandleBase* handle, const Zozu::zSwingVineAsset* r) {
    // The size test has to come first, since the tests below read fields that a shorter record
    // would not contain. The stops and landings are arrays outside these fields and are checked
    // where they are taken up.
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a swing vine's record"};
    const int nodes = r->vineSpringAsset.numNodes;
    if (nodes < 1 || nodes > zVyrnRope::kMaxVertices) return {"numNodes", "not 1 to 20"};
    const Zozu::VyrnSpringAsset& rope = r->vineSpringAsset;
    if (Util::RecordFault fault = zRecordNotFinite("posEndA", rope.posEndA)) return fault;
    if (Util::RecordFault fault = zRecordNotFinite("posEndB", rope.posEndB)) return fault;
    if (Util::RecordFault fault = zRecordNotFinite("swingDir", r->swingDir)) return fault;
    return Util::NotFinite("maxAngle", {r->maxAngle.Get()});
}

} // namespace

float zSwingVine::LeafArcLength(int i, bool realVine) {
    return kLeafSpacing * (realVine ? kVineRealLeafSpacingFactor : 1.0f) * static_cast<float>(i);
}

// Adds up the turn leaf by leaf, taking off a full circle when it passes 360: leaves 0 to 3 stand
// at 0, 137.5, 275 and 412.5 − 360 = 52.5 degrees. One subtraction is enough because a step is
// shorter than a circle.
float zSwingVine::LeafTurnDegrees(int i) {
    float phase = 0.0f;
    for (int k = 0; k < i; ++k) {
        phase += kLeafTurnDegrees;
        if (phase > 360.0f) phase -= 360.0f;
    }
    return phase;
}

// With a rest length of 5 the limit is 4.9. On the real vine leaf 6 at 4.44 shows and leaf 7 at
// 5.18 does not; at the single spacing leaf 13 at 4.81 is the last one shown.
bool zSwingVine::LeafShown(int i, float restLength, bool realVine) { return !(LeafArcLength(i, realVine) > restLength - kVineLeafEndMargin); }

zSwingVine::~zSwingVine() {
    StopSounds();
    for (World::xOGModel*& leaf : leaves) {
        if (leaf) leaf->DeferDestroy();
        leaf = nullptr;
    }
}

void zSwingVine::StopSounds() {
    for (zSoundAsset* sound : {&soundGrab, &soundRelease, &soundSwing, &soundLower}) sound->Stop(true);
}

void zSwingVine::CreateLeaves() {
    const World::EntityHandleBase* owner = nullptr;
    const World::ModelInstanceAsset* model = xUIDMgrFindModelInstanceAsset(xStrHash(globals.realVine ? kVineLeafModel : kVineLeafModelSingle), &owner);
    // Without the model the array stays null, which DrawLeaves and the destructor both skip, so
    // the vine still works bare.
    if (!model) return;
    for (World::xOGModel*& leaf : leaves) {
        // Setup may run again; leaves made earlier are kept, and only empty places are filled.
        if (leaf) continue;
        leaf = World::xOGModel::Create(*model, World::ModelInstanceArticle::eDontCastShadow, owner);
        if (!leaf) continue;
        // The vine itself places and renders its leaves in DrawLeaves, so they go to the updater
        // that does nothing.
        leaf->MoveToUpdater(&World::g_modelUpdateNone);
        xMat4x3* m = xModelMat(leaf);
        *m = xMat4x3{};
        m->right = {1.0f, 0.0f, 0.0f};
        m->up = {0.0f, 1.0f, 0.0f};
        m->at = {0.0f, 0.0f, 1.0f};
        m->pos = settings.posEndA;
    }
}

void zSwingVine::DrawLeaves() {
    const float restLength = rope.GetInitialLength();
    for (int i = 0; i < kLeafCount; ++i) {
        World::xOGModel* leaf = leaves[i];
        if (!leaf) continue;
        if (!LeafShown(i, restLength, globals.realVine)) {
            leaf->Hide();
            continue;
        }
        xMat4x3* m = xModelMat(leaf);
        // The stored matrix is the unrotated base that CreateLeaves wrote. It is put back after
        // rendering, because otherwise each frame would turn the leaf further from where the last
        // frame left it.
        const xMat4x3 stored = *m;
        xMat3x3 turned = stored;
        if (!globals.realVine) {
            xMat3x3 tilt;
            xMat3x3Euler(&tilt, 0.0f, kVineLeafTilt, 0.0f);
            xMat3x3Mul(&turned, &stored, &tilt);
        }
        xMat3x3LMulRotY(&turned, &turned, LeafTurnDegrees(i) * kVinePi / 180.0f);
        // Only the rotation part is assigned; the position is set separately from the rope, at the
        // leaf's rest arc length, so leaves follow the rope as it bends.
        static_cast<xMat3x3&>(*m) = turned;
        rope.GetPositionOnRope(LeafArcLength(i, globals.realVine), m->pos);
        leaf->Show();
        leaf->UpdateRender();
        *m = stored;
    }
}

World::Entity* Zozu::zSwingVineAsset::Create(World::EntityHandleBase* handle, zSwingVineAsset* asset) {
    return World::xOGEntityCreate<zSwingVine>(handle, asset, "swing vine", VineRecordFault(handle, asset));
}

void zSwingVine::Init(const Zozu::zSwingVineAsset* record) {
    xBaseInit(this, &record->base);
    eventFunc = zInteractionEventCB;
    asset = record;
    const Zozu::VyrnSpringAsset& r = record->vineSpringAsset;
    settings.posEndA = VineVec(r.posEndA);
    settings.posEndB = VineVec(r.posEndB);
    settings.doFixedEndB = r.doFixedEndB != 0;
    settings.numNodes = r.numNodes;
    settings.swingDir = VineVec(record->swingDir);
    settings.maxAngle = record->maxAngle.Get();
    zSoundAssetInitFromSource(soundGrab, record->SoundGrab, handle);
    zSoundAssetInitFromSource(soundLower, record->SoundLower, handle);
    zSoundAssetInitFromSource(soundSwing, record->SoundSwing, handle);
    zSoundAssetInitFromSource(soundRelease, record->SoundRelease, handle);
    // The stops stay in the record's own big-endian storage and are converted as ClimbRope reads
    // them, so the record must outlive the vine. If the range check fails, stopCount keeps its 0
    // and ClimbRope's loop finds no stops.
    const auto* stops = reinterpret_cast<const BE<float>*>(record->Stops.data.Get());
    const uint32_t stopCount = record->Stops.count.Get();
    if (World::BlobSpan::Of(handle).Holds(stops, stopCount, sizeof(float))) {
        settings.stops = stops;
        settings.stopCount = stopCount;
    } else {
        OSReport("swing vine 0x%016llX: its stops run past the record; climbing down never stops\n", static_cast<unsigned long long>(id));
    }
}

void zSwingVine::FindRecordObjects() {
    settings.neighborA = settings.neighborB = nullptr;
    // An id of 0 means no neighbour, and an object of another type is turned down before the cast,
    // so each neighbour is either a swing vine or null.
    auto vine = [](uint64_t other) -> zSwingVine* {
        xBase* found = other ? zSceneFindObject(other) : nullptr;
        return xBaseIsA(found, kVineTypeSwingVine) ? static_cast<zSwingVine*>(found) : nullptr;
    };
    settings.neighborA = vine(asset->neighborA.Get());
    settings.neighborB = vine(asset->neighborB.Get());
    const auto* ids = reinterpret_cast<const BE<uint64_t>*>(asset->Landings.data.Get());
    const uint32_t count = asset->Landings.count.Get();
    // Cleared before the early returns below, so an empty list, a bad range or a failed allocation
    // leaves no landings rather than those of an earlier Setup.
    settings.landingPositions = nullptr;
    settings.landingCount = 0;
    if (count == 0) return;
    if (!World::BlobSpan::Of(handle).Holds(ids, count, sizeof(uint64_t))) {
        OSReport("swing vine 0x%016llX: its landings run past the record; the vine has none\n", static_cast<unsigned long long>(id));
        return;
    }
    auto* positions = static_cast<xVec3*>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xVec3), 4, eMemMgrTag_Rope));
    if (!positions) return;
    for (uint32_t i = 0; i < count; ++i) {
        xBase* marker = zSceneFindObject(ids[i].Get());
        if (xBaseIsA(marker, kVineTypeDirection)) static_cast<zDirection*>(marker)->GetLocation(&positions[i]);
    }
    // The array is published only after the loop has run, and its order is that of the record's
    // ids.
    settings.landingPositions = positions;
    settings.landingCount = count;
}

int zSwingVine::GetContextID() { return Zozu::eContextActionID_VineSwing; }

void zSwingVine::SetupAxis() {
    // Height is left out so the axis is level: a top at (5, 10, 0) and a point at (2, 0, 0) give
    // the axis (1, 0, 0). A point straight below the top gives a zero axis, and then
    // ApplySwingForce pushes with zero force.
    const xVec3 flat{settings.posEndA.x - settings.swingDir.x, 0.0f, settings.posEndA.z - settings.swingDir.z};
    axis = VineNormalizeFast(flat);
    rightVector = VineCrossUp(axis);
}

void zSwingVine::Setup() {
    reverseDelay = 0.0f;
    SetupAxis();
    targetNode = -1;
    // Setup and Reset clamp the angle to different limits; both are kept as designed.
    maxAngle = std::min(settings.maxAngle, kVineSetupAngleLimit) * kVinePi / 360.0f;
    enableTimerInactive = false;
    timerInactive = 0.0f;
    rope.isAVine = true;
    // Vertices count from 0 at the top, so the bottom is numNodes − 1. The rope gets −1 in its
    // place when the bottom is to hang free.
    const int last = settings.numNodes - 1;
    // A vine whose settings were filled in without a record skips this and keeps the neighbours
    // and landings it was given.
    if (asset) FindRecordObjects();
    CreateLeaves();
    if (!rope.Setup(settings.posEndA, settings.posEndB, settings.numNodes, true, 0, settings.doFixedEndB ? last : -1))
        OSReport("swing vine 0x%016llX: %d rope vertices, not 1 to 20; the vine has no rope\n", static_cast<unsigned long long>(id),
                 settings.numNodes);
}

void zSwingVine::Reset() {
    zInteractionVYRN::Reset();
    rope.ResetValuesFromAsset(nullptr);
    StopSounds();
    enableTimerInactive = false;
    // The holder is dropped directly and not through ReleasePlayer, so these lines send no release
    // event and start no refusal second.
    attachedPlayer = nullptr;
    timerInactive = 0.0f;
    currentForceMag = 0.0f;
    SetupAxis();
    targetNode = -1;
    // Dividing by 360 instead of 180 also halves the angle: a record of 40 degrees is cut to 30
    // and stored as about 0.262 radians, which is 15 degrees.
    maxAngle = std::min(settings.maxAngle, kVineResetAngleLimit) * kVinePi / 360.0f;
    reverseDelay = 0.0f;
}

void zSwingVine::TimeStep(float dt) {
    if (reverseDelay > 0.0f) reverseDelay -= dt;
    if (enableTimerInactive) {
        timerInactive += dt;
        if (timerInactive >= kInactiveAfterRelease) {
            timerInactive = 0.0f;
            enableTimerInactive = false;
        }
    }
    // The player's side can end the hold just by changing his vine pointer; this is where the vine
    // notices. It comes before the rope update so that the push ReleasePlayer gives the rope
    // counts in this step, and after the timer so that the refusal second starts counting in the
    // next one.
    if (attachedPlayer && static_cast<zVYRNHumanPlayer*>(attachedPlayer)->vine != this) ReleasePlayer();
    rope.Update(dt);
    // Drawn after the rope has moved, so the leaves sit on this step's positions.
    DrawLeaves();
}

bool zSwingVine::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p) || enableTimerInactive) return false;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    bool inAir = action == zCommonActionID::Jump || action == zCommonActionID::Fall || action == zVYRNActionID::LeverLaunch ||
                 action == zVYRNActionID::AIJump;
    // A player still in the vine-swing action counts as in the air once its animation has reached
    // the released phase, which lets him pass from one vine to the next without a jump action
    // between.
    if (action == zVYRNHumanActionID::VineSwing) {
        const xAnimState* state = p->CurrentAnimState();
        inAir = state && (state->UserFlags & zVYRNHumanPlayer_VineSwing::kReleasedPhase) != 0;
    }
    if (!inAir) return false;
    const float reach = p->IsAI() ? kGrabRangeAI : kGrabRange;
    const xVec3 at = p->Position();
    for (int i = 0; i < rope.numberOfVertices; ++i) {
        const xVec3 d = xVec3Difference(rope.m_aRopeVertices[i].m_Position, at);
        // Squares are compared to avoid a root: 1.5 becomes 2.25, and the AI's 2.25 becomes about
        // 5.06. Only vertices are measured, not the stretches between them, and a rope without
        // vertices can't be caught.
        if (xVec3Dot(d, d) <= reach * reach) return true;
    }
    return false;
}

void zSwingVine::ContextCheckForPresence(zPlayer* p) {
    if (enableTimerInactive || !CanStart(p)) return;
    // Frees whoever still holds the vine. Even with nobody on it this starts the refusal second,
    // so later calls return at the first test until TimeStep has run the second out.
    ReleasePlayer();
    auto* human = static_cast<zVYRNHumanPlayer*>(p);
    if (human->vine == this) return;
    // Leaving the old vine starts its refusal second too. The pointer is cleared here as well
    // because the old vine clears it only for a player attached to it, not for one who was merely
    // offered it.
    if (human->vine) {
        human->vine->ReleasePlayer();
        human->vine = nullptr;
    }
    zVyrnContextAction* offer = p->actionManager.contextManager.GetFreePresence(p);
    if (!offer) return;
    offer->volumeType = eContextVolume_None;
    offer->uniqueActionId = Zozu::eContextActionID_VineSwing;
    offer->vyrnInteraction = this;
    playerFinishedAttached = false;
    setPlayerDest = false;
    // Must be set by the time Start attaches the player, or the next TimeStep sees a holder whose
    // vine is not this one and releases him.
    human->vine = this;
}

void zSwingVine::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (event == kEventReset || event == kEventDebugReset) Reset();
    else if (event == kEventReleaseBottom) ReleaseBottomPin();
}

void zSwingVine::ReleaseBottomPin() {
    const int last = rope.numberOfVertices - 1;
    // Either pivot may hold the bottom. If it is the first, the second moves up into its place, so
    // the top pin survives: pivots 9 and 0 on a ten-vertex rope become 0 and none.
    if (rope.m_PivotOne.m_PivotId == last) {
        rope.m_PivotOne = rope.m_PivotTwo;
        rope.m_PivotTwo = PivotPoint{};
    }
    if (rope.m_PivotTwo.m_PivotId == last) rope.m_PivotTwo = PivotPoint{};
}

// The lower clamp gives exactly 0 when the force is used up, which Reverse's comparison with 0
// relies on.
void zSwingVine::AddForce(float f) { currentForceMag = std::clamp(currentForceMag + f, 0.0f, kMaxForceMag); }

void zSwingVine::AttachPlayerToRope(int node) {
    if (node < 0 || node >= rope.numberOfVertices) return;
    // The distance is the vertex's rest length from the top, not its present stretched one, to
    // match what SegmentAt, ClimbRope and the stops measure in.
    playerPosOnRope = std::max(rope.m_aRopeVertices[node].m_InitialDeltaLength, kMinPosOnRope);
}

bool zSwingVine::GetNodePosition(int index, xVec3& out) const {
    if (index < 0 || index >= rope.numberOfVertices) return false;
    out = rope.m_aRopeVertices[index].m_Position;
    return true;
}

zSwingVine* zSwingVine::GetNeighborInDirection(const xVec3& dir) const {
    if (rope.numberOfVertices <= 0) return nullptr;
    const xVec3& top = rope.m_aRopeVertices[0].m_Position;
    auto score = [&](const zSwingVine* n) {
        // A missing or ropeless neighbour scores 0, the same as one exactly sideways, and only
        // scores above 0 are chosen. On equal scores neighbour A wins. The length of dir doesn't
        // matter, as it scales both alike.
        if (!n || n->rope.numberOfVertices <= 0) return 0.0f;
        const xVec3& other = n->rope.m_aRopeVertices[0].m_Position;
        return (other.x - top.x) * dir.x + (other.z - top.z) * dir.z;
    };
    const float a = score(settings.neighborA);
    const float b = score(settings.neighborB);
    if (b > 0.0f && b > a) return settings.neighborB;
    if (a > 0.0f) return settings.neighborA;
    return nullptr;
}

int zSwingVine::StartVertex(const xVec3& at, const xVec3& offset) const {
    const int n = rope.numberOfVertices;
    if (n <= 0) return -1;
    const float d = at.y - settings.posEndA.y - offset.y;
    const float lastY = rope.m_aRopeVertices[n - 1].m_Position.y;
    // Searches from the bottom up for the first vertex at least d above the rope's end, with
    // vertex 0 as the fallback. With the end at height 0 and d = 2, that is the lowest vertex at
    // height 2 or more; with d at 0 or below, the bottom vertex passes at once.
    for (int i = n - 1; i > 0; --i)
        if (rope.m_aRopeVertices[i].m_Position.y - d >= lastY) return i;
    return 0;
}

int zSwingVine::SegmentAt(float distance) const {
    // A distance exactly on a vertex belongs to the segment that begins there: with rest lengths
    // 0, 1 and 2, a distance of 1 gives 1 and a distance of 2 gives the last vertex, 2.
    for (int c = 0; c + 1 < rope.numberOfVertices; ++c)
        if (rope.m_aRopeVertices[c].m_InitialDeltaLength <= distance && distance < rope.m_aRopeVertices[c + 1].m_InitialDeltaLength) return c;
    return rope.numberOfVertices - 1;
}

void zSwingVine::PushSegment(int c, const xVec3& force) {
    // The force goes on the vertex above c, so segment 0 has none to take it and gets no push. For
    // c = 4 the weight sits at node 4 and the force on vertex 3, replacing whatever force was set
    // there.
    if (c < 1) return;
    rope.deadWeight = true;
    rope.deadWeightNode = static_cast<float>(c);
    rope.m_aRopeVertices[c - 1].m_AddedForce = force;
}

void zSwingVine::ApplySwingForce(float scale) {
    if (swingDir == SWING_NONE || rope.numberOfVertices <= 0) return;
    xVec3 p{};
    rope.GetPositionOnRope(playerPosOnRope, p);
    const xVec3 u = VineNormalizeFast(xVec3Difference(settings.posEndA, p));
    // Takes out the part of the axis that lies along the rope, so the push turns the rope about
    // its top instead of stretching it. Hanging straight down, the whole axis remains; at 30
    // degrees along the axis about 0.87 of it does.
    const xVec3 s = xVec3Difference(axis, xVec3Scaled(u, xVec3Dot(u, axis)));
    const float sign = swingDir == SWING_POSITIVE ? 1.0f : -1.0f;
    rope.m_TimeSpeedLow = 0.0f;
    PushSegment(SegmentAt(playerPosOnRope), xVec3Scaled(s, sign * currentForceMag * scale));
}

void zSwingVine::FallFaster(float amount) {
    if (rope.numberOfVertices <= 0) return;
    rope.m_TimeSpeedLow = 0.0f;
    PushSegment(rope.numberOfVertices - 1, {0.0f, -amount, 0.0f});
}

void zSwingVine::Reverse() {
    if (currentForceMag == 0.0f) swingDir = SWING_NONE;
    else if (swingDir == SWING_POSITIVE) swingDir = SWING_NEGATIVE;
    else if (swingDir == SWING_NEGATIVE) swingDir = SWING_POSITIVE;
    // Pushed after the direction has changed, so the force already acts the new way; with
    // SWING_NONE the call does nothing.
    ApplySwingForce(kVineReverseScale);
}

bool zSwingVine::ClimbRope(float delta) {
    const float step = kClimbSpeed * delta;
    playerPosOnRope += step;
    const float length = rope.GetInitialLength();
    // The rope's end is tested before the stops, so overshooting it ends the climb there whatever
    // the stops say.
    if (playerPosOnRope > length) {
        playerPosOnRope = length;
        return true;
    }
    for (uint32_t i = 0; i < settings.stopCount; ++i) {
        const float stop = settings.stops[i];
        // Looks one further step ahead and snaps to a stop that step would pass. With a step of
        // 0.1 and a stop at 3, moving from 2.85 to 2.95 lands on 3. The next move gives 3.1, so
        // the stop doesn't hold him twice. Climbing up has a negative step, which can't meet both
        // conditions, so stops act only on the way down.
        if (playerPosOnRope < stop && playerPosOnRope + step > stop) {
            playerPosOnRope = stop;
            return true;
        }
    }
    if (playerPosOnRope < kMinPosOnRope) {
        playerPosOnRope = kMinPosOnRope;
        return true;
    }
    return false;
}

xVec3 zSwingVine::GetPosOfPlayer(zPlayer* p) {
    xVec3 out{};
    // The point is taken higher up the rope than the player's own distance: at 4.0 it is 2.7 for
    // Osric and 2.6 for others. Near the top the argument falls below zero, as 1.0 − 1.3 = −0.3,
    // so the rope has to accept that.
    rope.GetPositionOnRope(playerPosOnRope - (IsOsric(p) ? kVineOsricHangDrop : kVineOtherHangDrop), out);
    return out;
}

void zSwingVine::PlaySwingSound(zPlayer* p) {
    soundSwing.Play(0, -1, nullptr);
    soundSwing.SetPosition(p->frame ? &p->frame->mat.pos : nullptr);
}

// Call this before ReleasePlayer, which clears swingDir; without a direction the search goes along
// the positive axis. The release sound plays even when no landing is found, and out is then left
// untouched.
bool zSwingVine::GetLanding(const xVec3& from, xVec3& out) {
    releaseSoundAt = from;
    soundRelease.Play(0, -1, nullptr);
    soundRelease.SetPosition(&releaseSoundAt);
    const xVec3 ahead = swingDir == SWING_NEGATIVE ? xVec3Scaled(axis, -1.0f) : axis;
    bool found = false;
    float best = 0.0f;
    for (uint32_t i = 0; i < settings.landingCount; ++i) {
        const xVec3& l = settings.landingPositions[i];
        // A landing must lie strictly ahead and less than 3 above the start: from height 5, one at
        // 7.9 counts and one at 8 does not. Being lower never rules one out.
        if (!(xVec3Dot(xVec3Difference(l, from), ahead) > 0.0f) || !(l.y < from.y + kVineLandingRise)) continue;
        const float dx = l.x - from.x, dz = l.z - from.z;
        // Nearness ignores height, and of two equally near landings the earlier in the list is
        // kept.
        const float d = dx * dx + dz * dz;
        if (!found || d < best) {
            found = true;
            best = d;
            out = l;
        }
    }
    return found;
}

void zSwingVine::GetStartPosition(zPlayer* p, xVec3& out) {
    const xVec3 offset = static_cast<zVYRNHumanPlayer*>(p)->GetVineAttachOffset();
    const int i = StartVertex(p->Position(), offset);
    if (i < 0) {
        out = p->Position();
        return;
    }
    // More than a query: this fixes where on the rope the player will hang, GetStartDirection sets
    // isFlipped, and playerDest is stored at the end.
    playerPosOnRope = std::max(rope.m_aRopeVertices[i].m_InitialDeltaLength, kMinPosOnRope);
    xVec3 dir{};
    GetStartDirection(p, dir);
    xVec3 at{};
    rope.GetPositionOnRope(playerPosOnRope - (IsOsric(p) ? kVineOsricHangDrop : kVineOtherHangDrop), at);
    // Works back from the hands to the player's own position. Facing (1, 0, 0) with an offset of
    // (0.2, 1.5, 0.4), he stands 0.4 along x, 1.5 below and 0.2 along z from the point on the
    // rope.
    at.y -= offset.y;
    at = xVec3Sum(at, xVec3Scaled(dir, offset.z));
    at = xVec3Sum(at, xVec3Scaled(VineCrossUp(dir), offset.x));
    out = playerDest = at;
}

void zSwingVine::GetStartDirection(zPlayer* p, xVec3& out) {
    const xVec3 offset = static_cast<zVYRNHumanPlayer*>(p)->GetVineAttachOffset();
    const int i = StartVertex(p->Position(), offset);
    xVec3 u = axis;
    if (i >= 0) {
        const xVec3 d = xVec3Difference(rope.m_aRopeVertices[i].m_Position, p->Position());
        const float length = std::sqrt(xVec3Dot(d, d));
        // A player practically on the vertex has no usable direction to it, so u stays the axis
        // and he faces along it unflipped.
        if (length >= kVineShortDirection) u = xVec3Scaled(d, 1.0f / length);
    }
    // He faces one way or the other along the axis, whichever is nearer to the direction of the
    // vertex; exactly sideways counts as unflipped.
    isFlipped = xVec3Dot(u, axis) < 0.0f;
    out = isFlipped ? xVec3Scaled(axis, -1.0f) : axis;
}

void zSwingVine::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    const xVec3 offset = static_cast<zVYRNHumanPlayer*>(p)->GetVineAttachOffset();
    const xVec3 at = p->Position();
    targetNode = rope.GetClosestNode({at.x + offset.x, at.y, at.z + offset.z});
    // A second Start while someone holds the vine keeps the first holder and repeats neither the
    // sounds nor the grab event, though targetNode has already been updated.
    if (attachedPlayer) return;
    const xVec3* where = p->frame ? &p->frame->mat.pos : nullptr;
    for (zSoundAsset* sound : {&soundGrab, &soundLower}) {
        sound->Play(0, -1, nullptr);
        sound->SetPosition(where);
    }
    attachedPlayer = p;
    swingDir = SWING_NONE;
    Trace(p, "grab");
    zEntEvent(this, 0, this, IsOsric(p) ? kEventOsricGrab : kEventJoryGrab, nullptr, FE_YES);
    // With its last vertex still pinned, the rope would be held at both ends and could not swing
    // freely under the player.
    ReleaseBottomPin();
}

void zSwingVine::ReleasePlayer() {
    // These steps run with or without a holder, so a repeated call pushes the rope and restarts
    // the refusal second again, but sends no second event because attachedPlayer is null by then.
    FallFaster(1.0f);
    timerInactive = 0.0f;
    enableTimerInactive = true;
    currentForceMag = 0.0f;
    swingDir = SWING_NONE;
    // The vine-swing action clears the player's vine before it lets the vine go: the player who
    // held this vine is released with his event all the same, and only his hold on this vine is cleared.
    auto* human = static_cast<zVYRNHumanPlayer*>(attachedPlayer);
    // A player whose pointer already names another vine fails this test, so his new hold is left
    // alone and no release event is sent from here.
    if (human && (human->vine == this || !human->vine)) {
        Trace(human, "release");
        zEntEvent(this, 0, this, IsOsric(human) ? kEventOsricRelease : kEventJoryRelease, nullptr, FE_YES);
        human->vine = nullptr;
    }
    attachedPlayer = nullptr;
}

// The player must not be null: his index is read whenever device tracing is on.
void zSwingVine::Trace(const zPlayer* p, const char* what) const {
    if (Host::TraceOn(Host::Trace::Device))
        Host::TracePrint(Host::Trace::Device, "device %d vine 0x%016llX %s", p->playerIndex, static_cast<unsigned long long>(id), what);
}
