/*
 * Runs an area in which an object lies hidden at one of several candidate spots until `bosk`,
 * while in the sniff action, turns a flat triangular cone on them. Init resolves the trigger and
 * the effect template, then Setup hides the object, builds the spot array and draws the real spot.
 * TimeStep moves the spots between hidden and revealed, and the context checks and DigUpObject
 * read those states to offer and carry out the dig. The `alive` flag gates the stepping and the
 * offers: a dig at the real spot clears it, and Reset or an event can set it again.
 */
#include "Engine/Game/zSniff.h"

#include "Engine/Game/zFloatingCollectible.h"
#include "Engine/Game/zPolygonalVolume.h"
#include "Engine/Game/zTrigger.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t kSniffEnabled = 0x1;
// TimeStep compares this with the action manager's current action; the cone reveals spots only
// while the two match.
constexpr uint32_t kSniffAction = 0x29;
constexpr const char* kSniffIconPicture = "use_bosk_reference";
constexpr float kSniffIconRise = 2.5f, kSniffIconScale = 1.5f, kSniffIconOuterRadius = 10.0f, kSniffIconInnerRadius = 2.0f;
constexpr const char* kSniffRevealPool = "Snifflist";
constexpr float kSniffRevealAgeRate = 3.0f;
// A spot's reveal time after set-up, and after the first step has hidden the object.
constexpr float kSniffSetupExposure = 0.01f;
// Not above zero, so a spot that has just been hidden passes the `exposureTime <= 0` test and the
// cone can reveal it within the same step.
constexpr float kSniffHiddenExposure = -0.04f;
constexpr float kSniffDegreesToRadians = 0.01745329f;

bool SniffFits(const World::EntityHandleBase* handle, const Zozu::zSniffAsset* asset) {
    return zInteractionRecordFitsWithIds(handle, asset, asset->ItemList);
}

// The loaded object of the id when it is of the type (or derives from it), else null.
xBase* SniffObjectOfType(uint64_t id, const char* typeName) {
    // An id of 0 skips the lookup. Null also stands for an id without a handle, a handle without
    // an entity and an entity of another type, so callers need a single null test.
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && id ? manager->FindHandle(id) : nullptr;
    World::Entity* entity = handle ? handle->entity : nullptr;
    // The type test has to come before the cast, as static_cast checks nothing at run time.
    return entity && Util::RTTID_DerivesFrom(entity->typeID, Util::RTTID_IndexOfName(typeName)) ? static_cast<xBase*>(entity) : nullptr;
}

// The area's player trigger, when the id names one.
xEnt* SniffTriggerOf(uint64_t id) { return static_cast<xEnt*>(SniffObjectOfType(id, "TriggerOG")); }

// The buried object of the record's kind: an entity (kind 1) or a floating collectible (kind 0).
// Kinds other than 0 and 1 bury nothing.
xEnt* SniffBuriedObjectOf(const Zozu::zSniffAsset* asset) {
    // Each of the two lookups accepts its own kind, so one record yields at most one of the two
    // pointers.
    if (asset->Type != zSniff::kBuriedEntity) return nullptr;
    return static_cast<xEnt*>(SniffObjectOfType(asset->Object.Get(), "xEnt"));
}

zFloatingCollectible* SniffBuriedCollectibleOf(const Zozu::zSniffAsset* asset) {
    if (asset->Type != zSniff::kBuriedCollectible) return nullptr;
    return static_cast<zFloatingCollectible*>(SniffObjectOfType(asset->Object.Get(), "FloatingCollectible"));
}

// The buried object of either kind, as the receiver of the area's events.
xBase* SniffBuriedTargetOf(const zSniff* sniff) {
    return sniff->buriedObject ? static_cast<xBase*>(sniff->buriedObject) : static_cast<xBase*>(sniff->buriedCollectible);
}

xVec3 SniffProxyPosition(const zPlayer* dog) { return zSlopeTestPosition(dog); }

void SniffSetBodyFilter(PhysicsKit::PhysicsBody* body, uint32_t info) {
    // The filter is stored first and the world is then asked to update for it; a body that is in
    // no world just keeps the value.
    body->setFilterInfo(info);
    if (body->world()) body->world()->updateCollisionFilter(body);
}

} // namespace

World::Entity* Zozu::zSniffAsset::Create(World::EntityHandleBase* handle, zSniffAsset* asset) {
    return World::xOGEntityCreate<zSniff>(handle, asset, SniffFits(handle, asset), "the sniff area record and its spot ids do not fit its blob");
}

zSniff::~zSniff() { FreeSpots(); }

// Clears `objects` and the count along with the block, so that loops over the spots find none.
// SceneExit has to run before this, since it reaches the pooled effects through the array.
void zSniff::FreeSpots() {
    if (!ownedObjects_) return;
    Memory::FreeGlobalHeap(ownedObjects_, Memory::GlobalHeapMain);
    if (objects == ownedObjects_) objects = nullptr, objectCount = 0;
    ownedObjects_ = nullptr;
}

// Setup and Reset read `asset` and do not look up the trigger or the template again, so Init has
// to come before both.
void zSniff::Init(Zozu::zSniffAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    type = kInteractionType;
    asset = record;
    fxSpawnPtReveal_Asset = zFXScriptSpawnPtMgr::FindTemplate(record->VFXRevealSpawn.Get());
    trigger = SniffTriggerOf(record->trigger.Get());
}

void zSniff::Setup() {
    alive = asset->Alive != 0;
    bosk = zBoskPlayer::GetInstance();
    if (!bosk) alive = false;
    matrix = xMat4x3{};
    // A quarter turn about the vertical axis: forward is +x and right is -z, which keeps right x
    // up equal to forward. TimeStep passes the matrix to each reveal effect it starts.
    matrix.right = {0.0f, 0.0f, -1.0f};
    matrix.up = {0.0f, 1.0f, 0.0f};
    matrix.at = {1.0f, 0.0f, 0.0f};
    boskAnimSniff = zAnimPackageFindPackage(asset->BoskSniffAnim.Get());
    buriedObject = SniffBuriedObjectOf(asset);
    buriedCollectible = SniffBuriedCollectibleOf(asset);
    if (buriedCollectible) {
        // SetupSpots gives this position to the first spot when the first id of the list names no
        // marker.
        const xVec3 fallback = buriedCollectible->position;
        HideBuriedObject();
        SetupSpots(fallback);
        return;
    }
    if (!buriedObject) {
        OSReport("sniff area 0x%016llX: its buried object 0x%016llX (kind %u) is missing; the area stays off\n", static_cast<unsigned long long>(id),
                 static_cast<unsigned long long>(asset->Object.Get()), asset->Type);
        alive = false;
        return;
    }
    // The frame's position is preferred, then the object's own matrix, and the origin if it has
    // neither.
    const xVec3 fallback = buriedObject->frame ? buriedObject->frame->mat.pos : (buriedObject->GetMat() ? buriedObject->GetMat()->pos : xVec3{});
    HideBuriedObject();
    if (PhysicsKit::PhysicsBody* body = buriedObject->physicsObject.GetRigidBody(0)) {
        collType = body->filterInfo();
        buriedObject->physicsObject.SetCollisionFilter(eNoCollisionLayer);
    }
    SetupSpots(fallback);
}

// Builds the array anew from the record's id list. An empty list leaves null and a count of 0, and
// `fallback` then goes unused.
void zSniff::SetupSpots(const xVec3& fallback) {
    FreeSpots();
    objects = nullptr;
    objectCount = 0;
    const uint32_t count = asset->ItemList.count.Get();
    if (count > 0) {
        void* memory = Memory::AllocGlobalHeap(count * sizeof(buried), Memory::GlobalHeapMain, alignof(buried), eMemMgrTag_Physics, false);
        if (!memory) {
            OSReport("sniff area 0x%016llX: no room for its %u spots; the area stays off\n", static_cast<unsigned long long>(id), count);
            alive = false;
            return;
        }
        // No constructor runs on this memory. Zeroing makes each effect pointer null, which later
        // calls rely on, and gives the status buried_firstReveal, so spots left unfilled by the
        // early `break` below still hold defined values.
        std::memset(memory, 0, count * sizeof(buried));
        ownedObjects_ = objects = static_cast<buried*>(memory);
        objectCount = count;
    }
    const auto* ids = reinterpret_cast<const Zozu::uid*>(asset->ItemList.data.Get());
    for (uint32_t i = 0; i < objectCount; ++i) {
        buried& spot = objects[i];
        if (const zDirection* marker = zDirectionOf(zSceneFindObject(ids[i].Get()))) {
            marker->GetLocation(&spot.pos);
        } else if (i == 0) {
            // Just the first spot may do without a marker; a gap further down the list switches
            // the area off.
            spot.pos = fallback;
        } else {
            OSReport("sniff area 0x%016llX: the marker 0x%016llX of spot %u is missing; the area stays off\n", static_cast<unsigned long long>(id),
                     static_cast<unsigned long long>(ids[i].Get()), i);
            alive = false;
            break;
        }
        spot.real = false;
        spot.status = buried_firstReveal;
        spot.exposureTime = kSniffSetupExposure;
    }
    // With one spot, index 0 is taken without drawing a random number. With 5 spots a draw of 13
    // picks index 13 % 5 = 3.
    if (objectCount > 0) objects[objectCount > 1 ? xrand_GenRandInt32() % objectCount : 0].real = true;
    SetupIcons();
}

void zSniff::SetupIcons() {
    zInteractionVYRNWithIcons::SetupIcons();
    xVec3 at{0.0f, 0.0f, 0.0f};
    const zTrigger* zone = zTriggerOf(trigger);
    if (zone && zone->ShapeKind() == kPlayerTriggerPolygon) {
        // A polygon trigger is centred on the midpoint of its bounds: corners at x 2 and x 6 put
        // the icon at x 4. Other shapes use the trigger's frame, and without either the icon is
        // placed relative to the origin.
        if (zone->polygonBounds) at = xVec3Scaled(xVec3Sum(zone->polygonBounds->upper, zone->polygonBounds->lower), 0.5f);
    } else if (trigger && trigger->frame) {
        at = trigger->frame->mat.pos;
    }
    const Zozu::InteractionVyrnWithIcons& record = asset->base;
    // The fixed rise is added to the record's own offset: a trigger at height 1 with an offset of
    // 0.5 puts the icon at 1 + 0.5 + 2.5 = 4.
    at = {at.x + record.IconOffset[0].Get(), at.y + record.IconOffset[1].Get() + kSniffIconRise, at.z + record.IconOffset[2].Get()};
    icon.Setup(xStrHash(kSniffIconPicture), &at, kSniffIconScale, kSniffIconOuterRadius, kSniffIconInnerRadius);
}

// May be called repeatedly, as Setup, Reset, the first step after them and the bury event do. At
// most one of the two pointers is set by Setup, so one half does nothing.
void zSniff::HideBuriedObject() {
    if (buriedCollectible && buriedCollectible->visible) buriedCollectible->SetVisible(false, false);
    if (!buriedObject) return;
    xEntHide(buriedObject);
    if (buriedObject->physicsObject.GetRigidBody(0)) buriedObject->physicsObject.SetCollisionFilter(eNoCollisionLayer);
}

void zSniff::ShowBuriedObject() {
    if (buriedCollectible) buriedCollectible->SetVisible(true, false);
    if (!buriedObject) return;
    xEntShow(buriedObject);
    if (PhysicsKit::PhysicsBody* body = buriedObject->physicsObject.GetRigidBody(0)) SniffSetBodyFilter(body, collType);
}

void zSniff::ChooseRealSpot() {
    for (uint32_t i = 0; i < objectCount; ++i) {
        buried& spot = objects[i];
        // The effect goes back to the pool before its pointer is cleared; otherwise the pool would
        // lose it.
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spot.fxSpawnPtReveal);
        spot.fxSpawnPtReveal = nullptr;
        spot.exposureTime = kSniffSetupExposure;
        // Also brings unearthed spots back into play: the next TimeStep hides the object again and
        // moves each of these spots to buried_hidden.
        spot.status = buried_firstReveal;
        spot.real = false;
    }
    if (objectCount > 0) objects[xrand_GenRandInt32() % objectCount].real = true;
}

// Calls zInteractionVYRN::Reset directly, so the icons get their own ResetIcons call at the end.
// An area without a buried object is switched off before any spot is drawn.
void zSniff::Reset() {
    zInteractionVYRN::Reset();
    alive = asset->Alive != 0;
    bosk = zBoskPlayer::GetInstance();
    if (!bosk) alive = false;
    xBaseReset(this, &asset->base.base);
    if (!buriedObject && !buriedCollectible) {
        alive = false;
        return;
    }
    HideBuriedObject();
    ChooseRealSpot();
    ResetIcons();
}

void zSniff::SceneExit() {
    for (uint32_t i = 0; i < objectCount; ++i) {
        buried& spot = objects[i];
        if (!spot.fxSpawnPtReveal) continue;
        spot.fxSpawnPtReveal->Stop();
        zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spot.fxSpawnPtReveal);
        // Cleared so that a second call, or a later ChooseRealSpot, does not hand the same effect
        // back twice.
        spot.fxSpawnPtReveal = nullptr;
    }
}

bool zSniff::CanStart(zPlayer* p) {
    if (!zInteractionVYRN::CanStart(p)) return false;
    const uint32_t action = p->actionManager.GetCurrentActionID();
    if (action != zCommonActionID::Idle && action != zCommonActionID::Walk && action != zCommonActionID::Run && action != zCommonActionID::Land)
        return false;
    if (!bosk) return false;
    // The place tested is that of `bosk`, whichever player `p` is. inBox also refuses when the
    // area is not alive or its enabled flag is off.
    if (!inBox(bosk->frame ? bosk->frame->mat.pos : bosk->Position())) return false;
    return p->eName != PLAYER_BOSK || !(static_cast<zBoskPlayer*>(p)->balloonTimeLeft < 0.0f);
}

void zSniff::ContextCheckForPresence(zPlayer* p) {
    if (!CanStart(p)) {
        // The icon shows while the sniff cannot be started and goes off once it can. While
        // `starting` is set, the refusal leaves the icon as it was.
        if (!starting) iconEnabled = true;
        return;
    }
    iconEnabled = false;
    zVyrnContextAction* offer = p->actionManager.contextManager.GetFreePresence(p);
    // No free presence slot means no offer from this call; the icon has already been switched off.
    if (!offer) return;
    offer->uniqueActionId = static_cast<uint8_t>(GetContextID());
    offer->volumeType = eContextVolume_None;
    offer->vyrnInteraction = this;
    if (p->eName == PLAYER_BOSK) static_cast<zBoskPlayer*>(p)->sniffSet = this;
}

// Returns the first match in list order, not the nearest. Both the offer and the dig use it, so
// they agree on the spot as long as nothing has moved between them.
buried* zSniff::RevealedSpotInReach() const {
    if (!bosk) return nullptr;
    const xVec3 nose = SniffProxyPosition(bosk);
    for (uint32_t i = 0; i < objectCount; ++i) {
        buried& spot = objects[i];
        if (spot.status != buried_revealed) continue;
        const xVec3 d = xVec3Difference(spot.pos, nose);
        // Height counts too. A spot 1.5 away and 1 below gives 2.25 + 1 = 3.25 and is in reach; at
        // 1.2 below, 2.25 + 1.44 = 3.69 is not. The reach is about 1.84 units.
        if (xVec3Dot(d, d) < kDigReachSq) return &spot;
    }
    return nullptr;
}

void zSniff::ContextCheckForActivity(zPlayer* p) {
    // RevealedSpotInReach does not look at `alive`, so it is tested here; a finished area may
    // still have revealed spots.
    if (!alive || objectCount == 0 || !RevealedSpotInReach()) return;
    p->actionManager.contextManager.OfferActivity(p, kDigContextID, nullptr);
}

bool zSniff::inBox(const xVec3& point) const {
    if (!alive || !asset || !(asset->base.base.baseFlags.Get() & kSniffEnabled) || !trigger) return false;
    return zPlayerTriggerPointIntersects(trigger, {point.x, point.y + kInBoxRise, point.z});
}

// The angle is measured from +z towards +x, like the yaw in TimeStep. An amount of 0.5 at angle 0
// moves the frame 0.5 x 1.3 = 0.65 along z; the height stays as it is. The result is true even
// when nothing moves.
bool zSniff::movePlayer(float amount, float angle, zPlayer* dog) {
    if (amount == 0.0f || !dog || !dog->frame) return true;
    const float step = amount * kSniffSpeed;
    dog->frame->mat.pos.x += step * xTrig::Sin(angle);
    dog->frame->mat.pos.z += step * xTrig::Cos(angle);
    return true;
}

bool zSniff::GetNextObjectPos(xVec3& out) const {
    for (uint32_t i = 0; i < objectCount; ++i) {
        const buried& spot = objects[i];
        // A spot still in buried_firstReveal does not count, so there is no answer between a reset
        // and the next step, nor once the real spot is unearthed.
        if (!spot.real || (spot.status != buried_hidden && spot.status != buried_revealed)) continue;
        out = spot.pos;
        return true;
    }
    return false;
}

// Solves q - p = u(b - p) + v(a - p) in the x-z plane; q is inside when u and v are positive and
// add up to less than 1. With p at the origin, a (-3, 5.2), b (3, 5.2) and q (0, 2), u and v are
// both about 0.19, so q is inside.
bool zSniff::inTri(const xVec3& p, const xVec3& a, const xVec3& b, const xVec3& q) {
    const float ex = b.x - p.x, ez = b.z - p.z;
    const float fx = a.x - p.x, fz = a.z - p.z;
    const float gx = q.x - p.x, gz = q.z - p.z;
    const float ee = ex * ex + ez * ez, ef = ex * fx + ez * fz, eg = ex * gx + ez * gz;
    const float ff = fx * fx + fz * fz, fg = fx * gx + fz * gz;
    const float det = ee * ff - ef * ef;
    // A cone without width holds nothing.
    if (det == 0.0f) return false;
    const float inv = 1.0f / det;
    const float u = (ff * eg - ef * fg) * inv;
    const float v = (ee * fg - ef * eg) * inv;
    return u > 0.0f && v > 0.0f && u + v < 1.0f && std::fabs(p.y - q.y) < kSniffHeight;
}

void zSniff::TimeStep(float dt) {
    if (!alive) return;
    UpdateIcons(dt);
    if (!bosk) return;
    const xVec3 p = SniffProxyPosition(bosk);
    const float h = kSniffAngle * 0.5f * kSniffDegreesToRadians;
    const xVec3 at = bosk->frame ? bosk->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    // The yaw is 0 when facing +z and grows towards +x, which is why the corners below take the
    // sine for x and the cosine for z.
    float yaw = xAngleClampFast(std::atan2(at.x, at.z));
    if (yaw < 0.0f) yaw += kTwoPi;
    else if (yaw >= kTwoPi) yaw -= kTwoPi;
    // The corners lie 30 degrees to either side at 6 units. The far edge joining them is straight,
    // so directly ahead the cone reaches only 6 x cos 30 = about 5.2 units.
    const xVec3 a{p.x + kSniffLength * std::sin(yaw - h), p.y, p.z + kSniffLength * std::cos(yaw - h)};
    const xVec3 b{p.x + kSniffLength * std::sin(yaw + h), p.y, p.z + kSniffLength * std::cos(yaw + h)};

    // Set-up and reset put all spots into buried_firstReveal together, so the first one speaks for
    // the rest. This must stand before the loop, which moves them on to buried_hidden.
    if (objectCount > 0 && objects[0].status == buried_firstReveal) HideBuriedObject();
    const bool sniffing = bosk->actionManager.GetCurrentActionID() == kSniffAction;
    for (uint32_t i = 0; i < objectCount; ++i) {
        buried& spot = objects[i];
        if (spot.status == buried_firstReveal) {
            spot.status = buried_hidden;
            spot.exposureTime = kSniffHiddenExposure;
        }
        // Only revealed spots run down. With 1 second left and steps of 0.25, the fourth step
        // outside the cone hides the spot and stops its effect.
        if (spot.exposureTime > 0.0f && spot.status == buried_revealed) {
            spot.exposureTime -= dt;
            if (spot.exposureTime <= 0.0f) {
                spot.status = buried_hidden;
                if (spot.fxSpawnPtReveal) spot.fxSpawnPtReveal->Stop();
            }
        }
        if (!sniffing || spot.status == buried_showing || !inTri(p, a, b, spot.pos)) continue;
        if (spot.exposureTime <= 0.0f && spot.status == buried_hidden) {
            spot.status = buried_revealed;
            if (fxSpawnPtReveal_Asset) {
                // The effect of an earlier reveal was stopped but is still held, so it goes back
                // before a new one is taken. If the pool has none to give, the spot is revealed
                // all the same, without an effect.
                zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(spot.fxSpawnPtReveal);
                spot.fxSpawnPtReveal = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(kSniffRevealPool);
                if (spot.fxSpawnPtReveal) {
                    spot.fxSpawnPtReveal->Init(fxSpawnPtReveal_Asset, nullptr, nullptr, -1, &spot.pos, nullptr, nullptr, &matrix, false);
                    spot.fxSpawnPtReveal->SetForcedAgeRate(kSniffRevealAgeRate);
                }
            }
        }
        // Renewed on each step that finds the spot in the cone, so the time starts to run down
        // once the spot leaves it or the sniffing ends.
        spot.exposureTime = asset->exposure.Get();
    }
}

// Looks the spot up again rather than being told which one was offered, and does nothing if none
// is in reach any more.
void zSniff::DigUpObject() {
    if (objectCount == 0) return;
    buried* spot = RevealedSpotInReach();
    if (!spot) return;
    zEntEvent(this, 0, this, kEventUnearthed, nullptr, FE_YES);
    // This status takes the spot out of sniffing and digging until ChooseRealSpot resets it.
    spot->status = buried_showing;
    if (spot->fxSpawnPtReveal) spot->fxSpawnPtReveal->Stop();
    xBase* target = SniffBuriedTargetOf(this);
    if (target) zEntEvent(this, 0, target, kEventUnearthed, nullptr, FE_YES);
    // A decoy tells the buried object of the empty dig and returns before `alive` is cleared, so
    // the search goes on at the other spots.
    if (!spot->real) {
        if (target) zEntEvent(this, 0, target, kEventEmptyDig, nullptr, FE_YES);
        return;
    }
    if (buriedCollectible) {
        zEntEvent(this, 0, this, kEventFound, nullptr, FE_YES);
        // A collectible that was already collected is not shown again, yet the area has sent its
        // found event and still switches off below.
        if (!buriedCollectible->collected) {
            buriedCollectible->SetPosition(spot->pos);
            buriedCollectible->SetVisible(true, false);
        }
    }
    if (buriedObject && asset->Type == kBuriedEntity) {
        zEntEvent(this, 0, this, kEventFound, nullptr, FE_YES);
        xEntShow(buriedObject);
        // Frame, matrix and physics body each hold a position, so all that exist are set to the
        // spot.
        if (buriedObject->frame) buriedObject->frame->mat.pos = spot->pos;
        if (xMat4x3* mat = buriedObject->GetMat()) mat->pos = spot->pos;
        if (PhysicsKit::PhysicsBody* body = buriedObject->physicsObject.GetRigidBody(0)) {
            buriedObject->physicsObject.SetPosition({spot->pos.x, spot->pos.y, spot->pos.z});
            SniffSetBodyFilter(body, collType);
        }
    }
    // Stops TimeStep and, through inBox, further sniffs, until Reset or the activate event sets
    // the flag again.
    alive = false;
}

void zSniff::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventReset:
    case kEventDebugReset: Reset(); break;
    case kEventDeactivate: alive = false; break;
    // Sets the flag alone: the spots keep their states and the real spot stays where it was,
    // unlike after a reset.
    case kEventActivate: alive = true; break;
    case kEventBury:
        HideBuriedObject();
        for (uint32_t i = 0; i < objectCount; ++i) objects[i].exposureTime = 0.0f;
        break;
    case kEventReveal:
        for (uint32_t i = 0; i < objectCount; ++i) objects[i].exposureTime = asset->exposure.Get();
        ShowBuriedObject();
        break;
    default: break;
    }
    // The base class receives each event as well, after this class has acted on it.
    zInteractionVYRNWithIcons::HandleEvent(sender, event, parameters);
}
