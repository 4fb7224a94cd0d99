/*
 * Runs a placed box that ties the bird to it and turns landings on his back into bounce requests.
 * Setup copies the box, heights and animation packages out of the record; the presence check then
 * links a bird that qualifies through his sbLink. From there checkPlayer writes the wanted bounce
 * into quibReady, which the bird's own action reads and answers, and sends the matching events to
 * the device. Reset undoes the link and puts the handshake back to waiting, and the activate and
 * deactivate events both go through it before setting Alive.
 */
#include "Engine/Game/zQuibSpringboard.h"

#include "Engine/Core/Wii/iMath3.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <cmath>

namespace {

constexpr uint32_t kEventActivate = 0x12428240;
constexpr uint32_t kEventDeactivate = 0x2F6B24D5;
constexpr uint16_t kOfferedFlag = 0x1;
constexpr uint32_t kPlayerBaseType = 0x48;
// The boy's icon: left of the box and above it after Setup, high over the player while one uses it.
constexpr const char* kJoryIconPicture = "use_jory_reference";
// These shifts are along the world's axes, not the box's, so turning the box does not swing the
// icon around it.
constexpr float kIconLeft = 4.0f;
constexpr float kIconRise = 2.5f;
constexpr float kIconOverPlayer = 3.75f;
constexpr float kIconScale = 1.5f;
constexpr float kIconOuterRadius = 10.0f;
constexpr float kIconInnerRadius = 2.0f;

float Dot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Both creation and the debug reset ask this before the record's fields are used.
bool RecordHolds(const World::EntityHandleBase* handle, const Zozu::zQuibSpringboardAsset* record) {
    return World::xOGEntityRecordFits(handle, record);
}

xVec3 IconOffset(const Zozu::zQuibSpringboardAsset& record) {
    return {record.base.IconOffset[0].Get(), record.base.IconOffset[1].Get(), record.base.IconOffset[2].Get()};
}

// Prefers the physics proxy's position, then the frame's, then the entity's own. Only the box test
// uses it; the position stored on linking comes from the frame.
xVec3 ProxyPosition(zPlayer* p) {
    if (p->pCharacterProxy) {
        const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
        return {at.x, at.y, at.z};
    }
    return p->frame ? p->frame->mat.pos : p->Position();
}

// The actions from which a landing on the bird bounces: jump and fall, for the boy also those with
// the bugle or the bug net.
bool BouncesFrom(const zPlayer* p, uint32_t action) {
    // The boy's own action ids are compared only after the name test, so they cannot match another
    // player's action.
    if (action == zCommonActionID::Jump || action == zCommonActionID::Fall) return true;
    return p->eName == PLAYER_JORY && (action == zJoryActionID::BugleJump || action == zJoryActionID::BugleFall ||
                                      action == zJoryActionID::NetJump || action == zJoryActionID::NetFall);
}

bool StandsOnBird(const zPlayer* p) {
    // The floor pointer is untyped, so each test clears the way for the next cast: first that it
    // is an entity, then that the entity is a player, and only then is the name read.
    if (p->floor_object.type != FLOOR_XENT || !p->floor_object.pointer) return false;
    const auto* under = static_cast<const xEnt*>(p->floor_object.pointer);
    return xBaseIsA(under, kPlayerBaseType) && static_cast<const zPlayer*>(under)->eName == PLAYER_QUIB;
}

} // namespace

World::Entity* Zozu::zQuibSpringboardAsset::Create(World::EntityHandleBase* handle, zQuibSpringboardAsset* asset) {
    return World::xOGEntityCreate<zQuibSpringboard>(handle, asset, RecordHolds(handle, asset), "the bird springboard record is short");
}

void zQuibSpringboard::Init(const Zozu::zQuibSpringboardAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    TakeRecord(record);
}

// Both pointers lead into the record itself, so it must outlive the device or be replaced through
// this call.
void zQuibSpringboard::TakeRecord(const Zozu::zQuibSpringboardAsset* record) {
    asset = record;
    linkArray = &record->EventLinksNew;
}

// Needs TakeRecord first, since the record is read without a null test.
void zQuibSpringboard::Setup() {
    canBigBounce = true;
    Alive = asset->Alive != 0;
    quibSpringboardAnim = zAnimPackageFindPackage(asset->QuibSpringboardAnim.Get());
    boskSpringboardAnim = zAnimPackageFindPackage(asset->BoskSpringboardAnim.Get());
    osricSpringboardAnim = zAnimPackageFindPackage(asset->OsricSpringboardAnim.Get());
    jorySpringboardAnim = zAnimPackageFindPackage(asset->JorySpringboardAnim.Get());
    // The record keeps the matrix by rows, so an axis is gathered down a column: right is
    // field[0][0], field[1][0], field[2][0], and column 3 is the centre.
    auto column = [this](int c) { return xVec3{asset->field[0][c].Get(), asset->field[1][c].Get(), asset->field[2][c].Get()}; };
    frame.mat.right = column(0);
    frame.mat.up = column(1);
    frame.mat.at = column(2);
    frame.mat.pos = column(3);
    // Taking a point into the box divides by each edge's squared length.
    boxUsable = true;
    for (const xVec3* edge : {&frame.mat.right, &frame.mat.up, &frame.mat.at}) {
        // Written as a negated comparison so that a NaN length fails too; the second test catches
        // infinity.
        const float length2 = Dot(*edge, *edge);
        if (!(length2 > 0.0f) || !std::isfinite(length2)) boxUsable = false;
    }
    if (!boxUsable) OSReport("bird springboard 0x%016llX: its box has an edge of no length; it offers nothing\n", static_cast<unsigned long long>(id));
    quibReady = kWaiting;
    bounceHeight = asset->BounceHeight.Get();
    bigBounceHeight = asset->BigBounceHeight.Get();
    drawJoryIcon = false;
    const xVec3 offset = IconOffset(*asset);
    const xVec3 at{frame.mat.pos.x + offset.x - kIconLeft, frame.mat.pos.y + offset.y + kIconRise, frame.mat.pos.z + offset.z};
    iconJory.Setup(xStrHash(kJoryIconPicture), &at, kIconScale, kIconOuterRadius, kIconInnerRadius);
}

// Restores the running state only. The box, the heights, canBigBounce and drawJoryIcon stay as
// they are; without a record the device ends up not alive.
void zQuibSpringboard::Reset() {
    zInteractionVYRN::Reset();
    Alive = asset && asset->Alive != 0;
    if (asset) xBaseReset(this, &asset->base.base);
    quibReady = kWaiting;
    // Only the birds linked to this device let go; another springboard keeps its bird.
    globals.players.ForEach([this](zPlayer* p) {
        if (p->eName != PLAYER_QUIB) return;
        auto* bird = static_cast<zQuibPlayer*>(p);
        if (bird->sbLink == this) bird->sbLink = nullptr;
    });
    iconJory.Reset();
}

void zQuibSpringboard::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    drawJoryIcon = true;
    const xVec3 at = p->frame ? p->frame->mat.pos : p->Position();
    const xVec3 offset = asset ? IconOffset(*asset) : xVec3{0.0f, 0.0f, 0.0f};
    // Worked out once per start, and TimeStep does not recompute it. With the player at height 2
    // and no record offset, the icon sits at 5.75.
    iconJory.pos = {at.x + offset.x, at.y + offset.y + kIconOverPlayer, at.z + offset.z};
}

void zQuibSpringboard::Stop(zPlayer* p) {
    zInteractionVYRN::Stop(p);
    drawJoryIcon = false;
}

bool zQuibSpringboard::InBox(const xVec3& point) const {
    if (!boxUsable) return false;
    const xVec3 d = xVec3Difference(point, frame.mat.pos);
    // The axes are whole edges, not unit vectors, so dividing by the squared length gives a
    // fraction of the edge measured from the centre. On an edge 4 long, a point 1 along it gives 4
    // / 16 = 0.25, inside the 0.5 limit; a point 3 along gives 0.75, outside.
    const xVec3 local{Dot(d, frame.mat.right) / Dot(frame.mat.right, frame.mat.right), Dot(d, frame.mat.up) / Dot(frame.mat.up, frame.mat.up),
                      Dot(d, frame.mat.at) / Dot(frame.mat.at, frame.mat.at)};
    const xBox unit{.upper = {0.5f, 0.5f, 0.5f}, .lower = {-0.5f, -0.5f, -0.5f}};
    xIsect isect{};
    iBoxIsectVec(&unit, &local, &isect);
    return isect.penned <= 0.0f;
}

void zQuibSpringboard::ContextCheckForPresence(zPlayer* p) {
    if (!asset || !(asset->base.base.baseFlags.Get() & kOfferedFlag) || !Alive) return;
    if (p->eName != PLAYER_QUIB) return;
    auto* bird = static_cast<zQuibPlayer*>(p);
    if (!bird->aiStartSpringboard || bird->actionManager.GetCurrentActionID() == zQuibActionID::Unsummon) return;
    if (!InBox(ProxyPosition(p))) return;
    // A bird already linked, to this springboard or another, is left alone, as is one with no
    // floor under him.
    if (bird->sbLink || !bird->floor_object.pointer) return;
    p->actionManager.contextManager.DisplayContextActionText(kContextID, p);
    if (!OfferPresence(p, kContextID)) return;
    // Linked only once the offer is accepted; the values below are a snapshot from this moment.
    bird->sbLink = this;
    quib = bird;
    quibHeight = bird->GetCapsuleHeight();
    quibPos = bird->frame ? bird->frame->mat.pos : bird->Position();
    quibDir = bird->frame ? bird->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
}

bool zQuibSpringboard::checkPlayer(zPlayer* p, bool bounce) {
    // One landing arms one bounce: until the value is back at kWaiting, further landings are
    // refused, and so are those after a stand-up request.
    if (quibReady != kWaiting) return false;
    if (!BouncesFrom(p, p->actionManager.GetCurrentActionID())) return false;
    if (!StandsOnBird(p)) return false;
    zEntEvent(nullptr, 0, this, kEventAnyBounce, nullptr, FE_YES);
    if (!bounce) return true;
    quibReady = kBounceDue;
    // Tested before the jump button, so the old man's landing does not spend the big bounce.
    if (p->eName == PLAYER_OSRIC) {
        quibReady = kOsricBounceDue;
        zEntEvent(nullptr, 0, this, kEventOsricBounce, nullptr, FE_YES);
    } else if (p->playerInput && p->playerInput->On(zPlayerInputNS::GAMEACTION_JUMP, false, true) && canBigBounce) {
        quibReady = kBigBounceDue;
        zEntEvent(nullptr, 0, this, kEventBigBounce, nullptr, FE_YES);
        // With jump held, the first landing asks for 2 and the next for 1, unless the big bounce
        // has been earned back in between.
        canBigBounce = false;
    } else {
        zEntEvent(nullptr, 0, this, kEventBounce, nullptr, FE_YES);
    }
    return true;
}

void zQuibSpringboard::TimeStep(float dt) {
    if (Alive && drawJoryIcon) iconJory.UpdateAndRender(dt);
}

zAnimPackage* zQuibSpringboard::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_QUIB: return quibSpringboardAnim;
    case PLAYER_BOSK: return boskSpringboardAnim;
    case PLAYER_OSRIC: return osricSpringboardAnim;
    case PLAYER_JORY: return jorySpringboardAnim;
    default: return nullptr;
    }
}

void zQuibSpringboard::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventReset: Reset(); break;
    case kEventDebugReset:
        // Fetches the record from the handle again; if there is none or it does not fit, the event
        // changes nothing.
        if (const auto* record = handle ? reinterpret_cast<Zozu::zQuibSpringboardAsset*>(handle->Record().data) : nullptr;
            record && RecordHolds(handle, record)) {
            TakeRecord(record);
            Setup();
            Reset();
        }
        break;
    case kEventActivate:
        Reset();
        // Must follow Reset, which sets Alive from the record; the same holds for deactivation.
        Alive = true;
        break;
    case kEventDeactivate:
        Reset();
        Alive = false;
        quibReady = kWaiting;
        break;
    // Overwrites a bounce that is still due, so standing up wins.
    case kEventCompanionRelease: quibReady = kStandUp; break;
    case kEventEnableIcons: drawJoryIcon = true; break;
    case kEventDisableIcons: drawJoryIcon = false; break;
    default: break;
    }
}
