/*
 * Links players who enter a slope's triggers and carries them down along its curves. Init stores
 * the record, then Setup sizes the trigger table and resolves animations, triggers and curves. The
 * presence check stores the slope in the player's slideSurface once any cooldown has run out.
 * MovePlayerDownSlope then adds one step of movement to the player's frame, with the speed kept in
 * the player's slide action and adjusted to where the partner is. The reload event repeats the
 * setup from a freshly found record, but only if that record fits.
 */
#include "Engine/Game/zSlope.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zDeviceTriggerTable.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

#include <algorithm>

namespace {

constexpr uint32_t kEventDeactivateSlope = 0x15E9C9EB;
constexpr uint32_t kEventSetSlideSpeed = 0x30B74A1C;
constexpr uint32_t kEventAssetReload = 0x389E01C0;
constexpr uint32_t kEventActivateSlope = 0xAB54D968;
// The record's enabled bit.
constexpr uint16_t kSlopeEnabled = 0x1;

// Between 4 and 8 units apart both sliders keep the slope's speed; further apart or closer the
// distance's square sets how much the one behind and the one in front gain or lose.
constexpr float kTogetherFarSq = 64.0f;
constexpr float kTogetherNearSq = 16.0f;
constexpr float kTogetherFarScale = 256.0f;
constexpr float kTogetherNearScale = 64.0f;
// The one who slows down keeps at least half the slope's speed.
constexpr float kSlowestShare = 0.5f;
// Ground steeper than about 37 degrees is followed along the curve, not along the floor.
constexpr float kFlatEnoughNormalY = 0.8f;
// Compared with a squared length: the cross product shrinks to nothing when the player's right row
// is parallel to the floor normal.
constexpr float kNoDirectionSq = 1e-10f;
constexpr float kNoFacing = 0.00001f;
// Units per second the slider sinks toward the ground.
constexpr float kSinkSpeed = 2.0f;
constexpr float kFaceTurnRate = 5.0f;
// The curve search: no guess, no range.
constexpr float kProjectWhole = -1.0f;

xVec3 FromMath(const Math::Vector3& v) { return {v.x, v.y, v.z}; }

bool SlopeFits(const World::EntityHandleBase* handle, const Zozu::zSlopeAsset* asset) {
    return zInteractionRecordFitsWithIds(handle, asset, asset->triggers);
}

// The loaded object of the id when it is of the type (or derives from it), else null.
World::Entity* ObjectOfType(uint64_t id, const char* typeName) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && id ? manager->FindHandle(id) : nullptr;
    World::Entity* entity = handle ? handle->entity : nullptr;
    return entity && Util::RTTID_DerivesFrom(entity->typeID, Util::RTTID_IndexOfName(typeName)) ? entity : nullptr;
}

// The cast holds only because the type was checked by name first; a missing or different object
// gives null.
World::CurveEntity* CurveOf(const Zozu::uid& id) { return static_cast<World::CurveEntity*>(ObjectOfType(id.Get(), "Curve")); }

// The slope's player trigger, when the id names one.
xEnt* TriggerOf(const Zozu::uid& id) {
    return static_cast<xEnt*>(static_cast<xBase*>(ObjectOfType(id.Get(), "TriggerOG")));
}

xVec3 FramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// The speed the slope asks of the slider, from where its partner (the first listed player of
// another character) is.
float TogetherSpeed(const zVYRNPlayer* p, float slideSpeed) {
    const zPlayer* other = nullptr;
    globals.players.ForEach([&](zPlayer* q) {
        if (!other && q->eName != p->eName) other = q;
    });
    // With nobody else to keep up with, the slider simply gets the slope's speed.
    if (!other) return slideSpeed;
    const xVec3 vec = xVec3Difference(FramePos(other), FramePos(p));
    const float s2 = vec.length2();
    // Positive when the partner is ahead of this player's facing, negative when behind. Exactly 0
    // falls into the slowing case of both branches below.
    const float front = xVec3Dot(vec, p->frame ? p->frame->mat.at : xVec3{0.0f, 0.0f, 1.0f});
    const float slowest = kSlowestShare * slideSpeed;
    if (s2 > kTogetherFarSq) {
        // At 10 units apart this is (100 - 64) / 256 = 0.14, so with a slope speed of 10 the one
        // behind is asked for about 11.4 and the one ahead for 8.6. At 16 units it is 0.75, and
        // the one ahead is held at the floor of 5. The gain has no upper limit.
        const float f = (s2 - kTogetherFarSq) / kTogetherFarScale;
        return front > 0.0f ? slideSpeed * (1.0f + f) : std::max(slideSpeed * (1.0f - f), slowest);
    }
    if (s2 < kTogetherNearSq) {
        // The roles swap when close: the one in front speeds up. At 2 units apart this is (4 + 16)
        // / 64 = 0.3125, so a slope speed of 10 becomes 13.125 in front and 6.875 behind.
        const float f = (s2 + kTogetherNearSq) / kTogetherNearScale;
        return front < 0.0f ? slideSpeed * (1.0f + f) : std::max(slideSpeed * (1.0f - f), slowest);
    }
    return slideSpeed;
}

} // namespace

// Sinking surfaces use this too, so both kinds of device test the same point. The physics proxy's
// position wins over the frame's when there is a proxy.
xVec3 zSlopeTestPosition(const zPlayer* p) {
    if (p->pCharacterProxy) {
        const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
        return {at.x, at.y, at.z};
    }
    return FramePos(p);
}

World::Entity* Zozu::zSlopeAsset::Create(World::EntityHandleBase* handle, zSlopeAsset* asset) {
    return World::xOGEntityCreate<zSlope>(handle, asset, SlopeFits(handle, asset), "the slope record and its trigger ids do not fit its blob");
}

zSlope::~zSlope() { FreeTriggerTable(); }

void zSlope::Init(Zozu::zSlopeAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

void zSlope::Setup() {
    // The table comes first because loading writes into it; a slope without a record gets a count
    // of 0.
    MakeTriggerTable(asset ? asset->triggers.count.Get() : 0);
    LoadValuesFromAsset();
}

void zSlope::MakeTriggerTable(uint32_t count) {
    FreeTriggerTable();
    triggers = zDeviceTriggerTableAlloc(count, "slope", id);
    // The count is 0 whenever the table is null, which is why the loops over triggerCount need no
    // null test of their own.
    triggerCount = triggers ? count : 0;
}

void zSlope::FreeTriggerTable() {
    zDeviceTriggerTableFree(triggers);
    // Pointer and count are cleared together, so that a failed new allocation cannot leave
    // Contains walking a freed table.
    triggers = nullptr;
    triggerCount = 0;
}

void zSlope::LoadValuesFromAsset() {
    if (!asset) return;
    boskAnimSlide = zAnimPackageFindPackage(asset->BoskSlideAnim.Get());
    joryAnimSlide = zAnimPackageFindPackage(asset->JorySlideAnim.Get());
    osricAnimSlide = zAnimPackageFindPackage(asset->OsricSlideAnim.Get());
    quibAnimSlide = zAnimPackageFindPackage(asset->QuibSlideAnim.Get());
    const auto* ids = reinterpret_cast<const Zozu::uid*>(asset->triggers.data.Get());
    // Ids that resolve to no trigger stay as null entries and are skipped by Contains.
    for (uint32_t i = 0; i < triggerCount; ++i) triggers[i] = ids ? TriggerOf(ids[i]) : nullptr;
    Alive = asset->Alive != 0;
    // The speed event may overwrite this later. A plain reset does not bring the record's speed
    // back; loading the values again does.
    SlideSpeed = asset->SlideSpeed.Get();
    MoveLRSpeed = asset->MoveSpeed.Get();
    MoveLRAccel = asset->MoveAccel.Get();
    SlopeCurve = CurveOf(asset->SlopeCurve);
    AICurve = CurveOf(asset->AICurve);
    // Without its curves the slope cannot carry anybody: it links nobody.
    if (!SlopeCurve || !AICurve) OSReport("slope 0x%016llX: a curve is missing; nobody slides on it\n", static_cast<unsigned long long>(id));
}

void zSlope::Reset() {
    if (!asset) return;
    xBaseReset(this, &asset->base);
    Alive = asset->Alive != 0;
}

void zSlope::HandleEvent(xBase*, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventDeactivateSlope: Alive = false; break;
    case kEventSetSlideSpeed:
        // An event without parameters leaves the speed as it is.
        if (parameters) SlideSpeed = static_cast<const Zozu::EventActionOneFloat*>(parameters)->param0.Get();
        break;
    case kEventAssetReload: {
        const World::EntityManager* manager = World::GetEntityManager();
        World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
        auto* record = handle ? reinterpret_cast<Zozu::zSlopeAsset*>(handle->Record().data) : nullptr;
        // Everything below replaces state, so a record that does not fit has to be turned away
        // before this point.
        if (!handle || !SlopeFits(handle, record)) {
            OSReport("slope 0x%016llX: its record cannot be taken again; the old one stays\n", static_cast<unsigned long long>(id));
            break;
        }
        asset = record;
        // The links are part of the record and must change with it.
        linkArray = &record->EventLinksNew;
        MakeTriggerTable(record->triggers.count.Get());
        xBaseReset(this, &record->base);
        LoadValuesFromAsset();
        break;
    }
    case kEventReset: Reset(); break;
    // Goes back to the record's flag and does not force the slope on: one whose record says it is
    // not alive stays off.
    case kEventActivateSlope: Alive = asset && asset->Alive != 0; break;
    default: break;
    }
}

zAnimPackage* zSlope::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimSlide;
    case PLAYER_JORY: return joryAnimSlide;
    case PLAYER_BOSK: return boskAnimSlide;
    case PLAYER_QUIB: return quibAnimSlide;
    default: return nullptr;
    }
}

// Covers only what the slope needs in order to work; whether it is switched on is tested
// separately through Alive.
bool zSlope::Usable() const { return asset && (asset->base.baseFlags.Get() & kSlopeEnabled) && triggers && SlopeCurve && AICurve; }

bool zSlope::Contains(const xVec3& point) const {
    for (uint32_t i = 0; i < triggerCount; ++i)
        if (triggers[i] && zPlayerTriggerPointIntersects(triggers[i], point)) return true;
    return false;
}

void zSlope::ContextCheckForPresence(zPlayer* p) {
    if (!Usable() || !Alive || p->cheatMode) return;
    auto* player = static_cast<zVYRNPlayer*>(p);
    // A player already on a slope keeps that one and gets no second offer.
    if (player->slideSurface || !Contains(zSlopeTestPosition(player))) return;
    // The cooldown is counted down here, so this slope only shortens it while the player stands in
    // one of its triggers. The check that uses up the rest still returns: 0.03 seconds at 1/60 per
    // update goes to 0.013, then below 0, and the link is made on the third check.
    if (player->slideCooldown > 0.0f) {
        player->slideCooldown -= globals.update_dt;
        return;
    }
    player->slideSurface = this;
    OfferPresence(player, static_cast<uint8_t>(GetContextID()));
}

void zSlope::MovePlayerDownSlope(float dt, zVYRNPlayer* player, float slowDownRatio) {
    // The slide action holds the speed from one call to the next, so without a current one there
    // is nothing to move.
    zPlayerSlide* slide = zPlayerSlide::CurrentOf(player);
    if (!slide || !player->frame || !SlopeCurve || !AICurve) return;
    // The ratio can slow the slider but not push it beyond its own speed.
    const float ratio = std::min(slowDownRatio, 1.0f);
    const xVec3 at = player->frame->mat.pos;
    const World::CurveEntity* line = player->IsAI() ? AICurve : SlopeCurve;
    float u = 0.0f, distance = 0.0f;
    line->ProjectPoint({at.x, at.y, at.z}, &u, &distance, kProjectWhole, kProjectWhole, kProjectWhole);
    // For an AI the parameter was found on AICurve but is used here on SlopeCurve, so the two
    // curves have to run alike for the direction to match the place.
    const xVec3 curveDir = xVec3UnitOrSelf(FromMath(SlopeCurve->spline.GetVelocity(u)));

    const float desired = TogetherSpeed(player, SlideSpeed);
    const float step = slide->ForwardAcceleration * dt;
    // Moves towards the wanted speed without overshooting: from 5 towards 8 with an acceleration
    // of 10 and a dt of 0.1 it becomes 6, and from 7.5 it stops at 8.
    slide->ForwardSpeed = slide->ForwardSpeed < desired ? std::min(slide->ForwardSpeed + step, desired)
                                                        : std::max(slide->ForwardSpeed - step, desired);

    xVec3 dir = curveDir;
    if (player->zPlayerFlags & kPlayerFlagGroundSupport) {
        const xVec3 n = *player->GetFloorNormal();
        xVec3 along;
        // Gives the direction along the floor that the player faces: right (1, 0, 0) with normal
        // (0, 1, 0) yields (0, 0, 1). The curve's direction stays in use off the ground, on steep
        // floor or when this product vanishes.
        along.cross(player->frame->mat.right, n);
        if (along.length2() >= kNoDirectionSq && n.y >= kFlatEnoughNormalY) dir = xVec3UnitOrSelf(along);
    }
    xEntFrame* frame = player->frame;
    // Added to the frame's movement so that earlier contributions survive. The ratio scales only
    // this step and not the stored speed: 10 units per second with a dt of 0.02 and a ratio of 0.5
    // moves 0.1.
    frame->dpos = xVec3Sum(frame->dpos, xVec3Scaled(dir, slide->ForwardSpeed * dt * ratio));
    frame->dpos.y -= kSinkSpeed * dt;
    frame->mode |= kFrameDpos;

    // The turn follows the curve even when the movement follows the floor. Dropping the height
    // keeps the player upright, and a vertical curve, which leaves no level direction, falls back
    // to the world's Z axis.
    xVec3 face{curveDir.x, 0.0f, curveDir.z};
    face = face.length() < kNoFacing ? g_Z3 : xVec3UnitOrSelf(face);
    xEntTurnToFace(player, &face, kFaceTurnRate, dt);
}
