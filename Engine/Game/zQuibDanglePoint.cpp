/*
 * Runs a placed point that a character in the air can catch and hang or swing from, together with
 * free helper functions for its geometry and checks. Init attaches the record and must come before
 * Setup, which derives position, direction, landing places, animations and the icon from it; Reset
 * goes through Setup again. ContextCheckForPresence asks CanStart, which narrows from state to
 * action to distance, and the start position and direction then depend on whether the character is
 * the bird. Events switch the point and its icon, while TimeStep runs the cooldown down.
 */
#include "Engine/Game/zQuibDanglePoint.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionVyrnWithIcons.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Console/OS/OS.h"

namespace {

constexpr uint32_t kQuibDangleEnable = 0xE4AA5B49;
constexpr uint32_t kQuibDangleDisable = 0xA0B68ADA;
constexpr float kQuarterTurn = 1.5707963f;
// The bird reaches up for the branch: his test point lies ahead of him and well above his head.
constexpr float kQuibReachAhead = 0.8f;
constexpr float kQuibReachUp = 3.8f;
// He hangs back along the branch and below it.
constexpr float kQuibHangBack = 1.8f;
constexpr float kQuibHangBelow = 4.0f;
// The boy's picture over both kinds of point, calling him over.
constexpr const char* kDangleIconPicture = "use_jory_reference";
constexpr float kDangleIconRise = 2.5f;
constexpr float kDangleIconScale = 1.5f;
constexpr float kDangleIconOuterRadius = 10.0f;
constexpr float kDangleIconInnerRadius = 2.0f;

// Guards both creation and the debug reset, the two places where a record is taken from outside.
bool QuibDangleRecordHolds(const World::EntityHandleBase* handle, const Zozu::QuibDanglePoint* record) {
    return World::xOGEntityRecordFits(handle, record);
}

xVec3 QuibDangleVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

} // namespace

// Goes through the whole list even after a miss, so the landings that exist are still written; the
// output of a missing one is left as it was. Only the first missing id is reported.
bool zDangleLandings(const char* kind, uint64_t device, std::initializer_list<zDangleLanding> landings) {
    const zDangleLanding* missing = nullptr;
    for (const zDangleLanding& landing : landings) {
        if (zDirection* d = zDirectionOf(zSceneFindObject(landing.id))) d->GetLocation(landing.out);
        else if (!missing) missing = &landing;
    }
    if (!missing) return true;
    OSReport("%s 0x%016llX: its landing object 0x%016llX is missing; it takes nobody\n", kind, static_cast<unsigned long long>(device),
             static_cast<unsigned long long>(missing->id));
    return false;
}

// Distances are compared squared, so catchSq must be a squared radius; a point exactly on the
// radius counts as caught.
bool zDangleCatches(const xVec3& pos, const xVec3& dir, const xVec3& testPos, float catchSq) {
    xVec3 catches[3];
    zDangleCatchPoints(pos, dir, catches);
    for (const xVec3& c : catches) {
        const xVec3 d = xVec3Difference(c, testPos);
        if (d.x * d.x + d.y * d.y + d.z * d.z <= catchSq) return true;
    }
    return false;
}

// Gives the point itself and one to either side, level with it. The sideways distance is the
// horizontal length of dir: (0, 0, 1) puts them 1 away, (0, 0.8, 0.6) only 0.6, and a vertical dir
// brings all three together.
void zDangleCatchPoints(const xVec3& pos, const xVec3& dir, xVec3 (&out)[3]) {
    const xVec3 flat{dir.x, 0.0f, dir.z};
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 side;
    xVec3RotateOnAxis(&side, &flat, &up, kQuarterTurn);
    out[0] = pos;
    out[1] = xVec3Difference(pos, side);
    out[2] = xVec3Sum(pos, side);
}

xVec3 zDangleDirection(float yaw, float pitch, float roll) {
    xMat3x3 m;
    xMat3x3Euler(&m, yaw, pitch, roll);
    return m.at;
}

// Acts only when the sphere's edge is crossed, so `inside` must be kept by the caller between
// calls. Entering clears the floor flag and takes the character out of collision; the first call
// that finds it outside again restores the player layer.
bool zDangleNearSphere(zPlayer* p, const xVec3& pos, const xVec3& testPos, float nearSq, bool& inside) {
    const xVec3 d = xVec3Difference(pos, testPos);
    if (d.x * d.x + d.y * d.y + d.z * d.z > nearSq) {
        if (inside) {
            inside = false;
            p->SetProxyLayer(ePlayerLayer);
        }
        return false;
    }
    if (!inside) {
        inside = true;
        p->zPlayerFlags &= ~kPlayerFlagFloorReady;
        p->SetProxyLayer(eNoCollisionLayer);
    }
    return true;
}

// Limits catching to characters already airborne; any other action leaves the point alone.
bool zDangleFromAction(uint32_t id) {
    return id == zCommonActionID::Jump || id == zCommonActionID::Fall || id == zVYRNActionID::LeverLaunch || id == zVYRNActionID::AIJump;
}

void zDanglePlaceIcon(zInWorldIcon& icon, const xVec3& pos, const Zozu::InteractionVyrnWithIcons& record) {
    // The fixed rise comes on top of the record's own offset: a point at height 10 with an offset
    // of 0.5 shows its icon at 13.
    const xVec3 at{pos.x + record.IconOffset[0].Get(), pos.y + record.IconOffset[1].Get() + kDangleIconRise, pos.z + record.IconOffset[2].Get()};
    icon.Setup(xStrHash(kDangleIconPicture), &at, kDangleIconScale, kDangleIconOuterRadius, kDangleIconInnerRadius);
}

// The cross product with up drops the vertical part of dir, and the quarter turn brings the result
// back in line with it. The two signs give opposite headings, so the bird and the others face each
// other's way reversed.
xVec3 zDangleStartDirection(const xVec3& dir, bool own) {
    const xVec3 up{0.0f, 1.0f, 0.0f};
    xVec3 across;
    across.cross(dir, up);
    xVec3 out;
    xVec3RotateOnAxis(&out, &across, &up, own ? kQuarterTurn : -kQuarterTurn);
    return out;
}

World::Entity* Zozu::QuibDanglePoint::Create(World::EntityHandleBase* handle, QuibDanglePoint* asset) {
    return World::xOGEntityCreate<zQuibDanglePoint>(handle, asset, QuibDangleRecordHolds(handle, asset), "the bird dangle point record is short");
}

void zQuibDanglePoint::Init(const Zozu::QuibDanglePoint* record) {
    xBaseInit(this, &record->base.base);
    eventFunc = zInteractionEventCB;
    TakeRecord(record);
}

// Kept apart from Init so a debug reset can swap the record without initializing the base again.
// The links lie inside the record, so both pointers must change together.
void zQuibDanglePoint::TakeRecord(const Zozu::QuibDanglePoint* record) {
    asset = record;
    linkArray = &record->EventLinksNew;
}

void zQuibDanglePoint::Setup() {
    inBigSphere = false;
    alive = asset->alive != 0;
    pos = QuibDangleVec(asset->Position);
    dir = zDangleDirection(asset->Rotation.yaw.Get(), asset->Rotation.pitch.Get(), asset->Rotation.roll.Get());
    // Has to follow the reading of `alive`, because a single missing landing turns the point off
    // even when the record enables it.
    if (!zDangleLandings("bird dangle point", id,
                         {{asset->OsricLandingPosition.Get(), &OsricLandingPos},
                          {asset->JoryLandingPosition.Get(), &JoryLandingPos},
                          {asset->QuibLandingPosition.Get(), &QuibLandingPos}}))
        alive = false;
    quibBranchAnim = zAnimPackageFindPackage(asset->QuibBranchAnim.Get());
    osricSwingAnim = zAnimPackageFindPackage(asset->OsricSwingAnim.Get());
    jorySwingAnim = zAnimPackageFindPackage(asset->JorySwingAnim.Get());
    cooldownTime = 0.0f;
    quibAttached = false;
    zDanglePlaceIcon(iconJory, pos, asset->base);
}

void zQuibDanglePoint::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base.base);
    // Everything is derived again from `asset`, so a record swapped in beforehand takes effect
    // here.
    Setup();
    iconJory.Reset();
}

// Not a pure query: the sphere test can change the character's collision layer. It therefore comes
// after the state and action checks.
bool zQuibDanglePoint::CanStart(zPlayer* p) {
    if (!alive || cooldownTime > 0.0f) return false;
    if (!zInteractionVYRN::CanStart(p)) return false;
    if (!zDangleFromAction(p->actionManager.GetCurrentActionID())) return false;
    const xMat4x3* m = p->frame ? &p->frame->mat : p->GetMat();
    xVec3 t = p->GetInteractionTestPos(kInteractionType);
    // The test point is moved ahead along the character's own facing and then up: from (0, 1, 0)
    // facing +z it becomes (0, 4.8, 0.8). Without a matrix only the upward part applies.
    if (m) t = xVec3Sum(t, xVec3Scaled(m->at, kQuibReachAhead));
    t.y += kQuibReachUp;
    // The wide sphere is tested first, and the three catch points matter only inside it.
    if (!zDangleNearSphere(p, pos, t, kNearSq, inBigSphere)) return false;
    return zDangleCatches(pos, dir, t, kCatchSq);
}

void zQuibDanglePoint::ContextCheckForPresence(zPlayer* p) {
    if (!CanStart(p) || !OfferPresence(p, kContextID)) return;
    // The name is checked before the cast, since only the bird's class carries this link.
    if (p->eName == PLAYER_QUIB) static_cast<zQuibPlayer*>(p)->dangleLink = this;
}

void zQuibDanglePoint::GetStartPosition(zPlayer* p, xVec3& out) {
    out = pos;
    if (p->eName != PLAYER_QUIB) return;
    // For a point at (0, 10, 0) with dir (0, 0, 1) the bird starts at (0, 6, -1.8); everyone else
    // starts at the point itself.
    out = xVec3Difference(out, xVec3Scaled(dir, kQuibHangBack));
    out.y -= kQuibHangBelow;
}

void zQuibDanglePoint::GetStartDirection(zPlayer* p, xVec3& out) { out = zDangleStartDirection(dir, p->eName == PLAYER_QUIB); }

void zQuibDanglePoint::TimeStep(float dt) {
    // A disabled point stands still entirely, so a running cooldown is held rather than counted
    // down.
    if (!alive) return;
    if (quibAttached) iconJory.UpdateAndRender(dt);
    // The skip lasts until that player touches the floor.
    if (thisPlayerSkipsMe && thisPlayerSkipsMe->IsFloorColliding()) thisPlayerSkipsMe = nullptr;
    // May end slightly below zero, which CanStart treats as finished.
    if (cooldownTime > 0.0f) cooldownTime -= dt;
}

zAnimPackage* zQuibDanglePoint::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_QUIB: return quibBranchAnim;
    case PLAYER_OSRIC: return osricSwingAnim;
    case PLAYER_JORY: return jorySwingAnim;
    default: return nullptr;
    }
}

void zQuibDanglePoint::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset: Reset(); break;
    case kEventDebugReset:
        // Reads the record afresh from the handle. With no handle, or a record that does not fit,
        // the old one stays in force and no reset happens.
        if (const auto* record = handle ? reinterpret_cast<Zozu::QuibDanglePoint*>(handle->Record().data) : nullptr;
            record && QuibDangleRecordHolds(handle, record)) {
            TakeRecord(record);
            Reset();
        }
        break;
    // Switching by event lasts until the next reset, which takes `alive` from the record again.
    case kQuibDangleDisable: alive = false; break;
    case kQuibDangleEnable: alive = true; break;
    case kEventQuibAttached: quibAttached = true; break;
    case kEventQuibDetached: quibAttached = false; break;
    default: break;
    }
}
