// Currents and whirlpools: the pushes every swimmer feels, whichever water volume it swims in.
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

// These are the same two values that switch a water volume's own current on and off, so one event
// works on either kind of device.
constexpr uint32_t kEventCurrentAlive = 0xFC4CAC8A, kEventCurrentDead = 0xB67B6A25;
constexpr uint32_t kEventWhirlAlive = 0xF5E4D537, kEventWhirlDead = 0xBD2910AA;
constexpr uint32_t kEventWhirlToggle = 0x43F0381C, kEventWhirlClockwise = 0xDEB6D04C, kEventWhirlAnticlockwise = 0xF6015A28;
// The spin a swimmer gains is the whirlpool's spin speed slowed by this.
constexpr float kWhirlSpinDivisor = 5.0f;

bool CurrentRecordFits(const World::EntityHandleBase* handle, const Zozu::zCurrentAsset* asset) {
    return zInteractionRecordFitsWithIds(handle, asset, asset->triggers);
}

// Null when there is no entity manager or it knows no such id; both reload paths test for that.
const World::EntityHandleBase* CurrentOwnHandle(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    return manager ? manager->FindHandle(id) : nullptr;
}

// A swimmer the pushes may move: in some water, seen and not flying the cheat.
zVYRNPlayer* CurrentSwimmer(zPlayer* player) {
    auto* p = static_cast<zVYRNPlayer*>(player);
    // A player returned from here has a frame, so the step loops use `p->frame` without testing it
    // again.
    return p && p->bodyOfWater && !p->hidden && !p->cheatMode && p->frame ? p : nullptr;
}

} // namespace

World::Entity* Zozu::zCurrentAsset::Create(World::EntityHandleBase* handle, zCurrentAsset* asset) {
    return World::xOGEntityCreate<zCurrent>(handle, asset, CurrentRecordFits(handle, asset), "the current record and its trigger ids do not fit its blob");
}

void zCurrent::Init(const Zozu::zCurrentAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

// Also the last step of Reload, so everything taken from the record has to be read here or through
// `asset` at the time of use.
void zCurrent::Setup() {
    triggers.Build(asset->triggers);
    direction = zDirectionOf(zSceneFindObject(asset->DirID.Get()));
    directionVec = zWaterPushDirection(direction, false);
    Alive = asset->Alive != 0;
}

void zCurrent::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    // Uses the marker that Setup found, so Setup has to run before the first Reset.
    directionVec = zWaterPushDirection(direction, true);
    Alive = asset->Alive != 0;
}

void zCurrent::Reload() {
    const World::EntityHandleBase* handle = CurrentOwnHandle(id);
    const auto* record = handle ? reinterpret_cast<const Zozu::zCurrentAsset*>(handle->Record().data) : nullptr;
    // The record and its trigger ids are checked before `asset` moves; a refusal leaves the
    // current running on its old record.
    if (!handle || !CurrentRecordFits(handle, record)) {
        OSReport("current 0x%016llX: its record cannot be taken again; the old one stays\n", static_cast<unsigned long long>(id));
        return;
    }
    asset = record;
    linkArray = &record->EventLinksNew;
    // Builds the triggers and finds the marker again from the new record. The record's switch also
    // replaces whatever the events had set.
    Setup();
}

void zCurrent::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventDebugReset: Reload(); break;
    case kEventCurrentAlive: Alive = true; break;
    case kEventCurrentDead: Alive = false; break;
    default: zInteractionVYRN::HandleEvent(sender, event, parameters); break;
    }
}

void zCurrent::TimeStep(float dt) {
    if (!Alive || !(asset->base.baseFlags.Get() & kBaseEnabled)) return;
    // The push runs against the marker's facing, as the levels were laid out with it.
    const xVec3 push = xVec3Scaled(directionVec, asset->Strength.Get() * dt);
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        if (!player) continue;
        // Comes before the swimmer tests, so a player who is not in water can still end the step
        // for those after him.
        if (zWaterStopsPushes(player)) return;
        zVYRNPlayer* p = CurrentSwimmer(player);
        // CurrentSwimmer has to come first, as its null result guards the reads that follow. Which
        // water volume the player swims in does not matter, only that a trigger of this current
        // holds him.
        if (!p || p->balloonTimeLeft < 0.0f || !triggers.Hold(p->frame->mat.pos)) continue;
        // The position is changed in place, so overlapping currents add up, and a later one tests
        // its triggers against the moved position. The height is left alone.
        p->frame->mat.pos.x -= push.x;
        p->frame->mat.pos.z -= push.z;
    }
}

World::Entity* Zozu::zWhirlpoolAsset::Create(World::EntityHandleBase* handle, zWhirlpoolAsset* asset) {
    return World::xOGEntityCreate<zWhirlpool>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the whirlpool record is short");
}

void zWhirlpool::Init(const Zozu::zWhirlpoolAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

void zWhirlpool::Setup() {
    Alive = asset->Alive != 0;
    clockwise = asset->Clockwise != 0;
}

void zWhirlpool::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    Alive = asset->Alive != 0;
    clockwise = asset->Clockwise != 0;
}

void zWhirlpool::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventDebugReset: {
        const World::EntityHandleBase* handle = CurrentOwnHandle(id);
        const auto* record = handle ? reinterpret_cast<const Zozu::zWhirlpoolAsset*>(handle->Record().data) : nullptr;
        // A record that does not fit is passed over without a message; the reset below then runs
        // on the old one.
        if (handle && World::xOGEntityRecordFits(handle, record)) {
            asset = record;
            linkArray = &record->EventLinksNew;
        }
        Reset();
        break;
    }
    case kEventWhirlAlive: Alive = true; break;
    case kEventWhirlDead: Alive = false; break;
    case kEventWhirlToggle: clockwise = !clockwise; break;
    case kEventWhirlClockwise: clockwise = true; break;
    case kEventWhirlAnticlockwise: clockwise = false; break;
    default: zInteractionVYRN::HandleEvent(sender, event, parameters); break;
    }
}

void zWhirlpool::GetCurrentVec(const xVec3& position, xVec3& out, float dt) const {
    const xVec3 centre{asset->WhirlPosition.x.Get(), asset->WhirlPosition.y.Get(), asset->WhirlPosition.z.Get()};
    xVec3 u{position.x - centre.x, 0.0f, position.z - centre.z};
    const float length = u.length();
    // Only the direction of the offset is kept, so the push is as strong at the rim as near the
    // centre. On the centre itself the zero vector avoids a division by zero and gives no push.
    u = length > 0.0f ? xVec3Scaled(u, 1.0f / length) : xVec3{0.0f, 0.0f, 0.0f};
    out = xVec3Scaled(u, asset->Strength.Get() * dt);
    const float spin = asset->SpinSpeed.Get();
    if (spin != 0.0f) {
        // A quarter turn about the vertical, one way or the other.
        const float s = clockwise ? 1.0f : -1.0f;
        const xVec3 around{u.z * s, 0.0f, -u.x * s};
        // With the swimmer 3 along x and 4 along z from the centre, u is (0.6, 0.8). Strength 10
        // over 0.1 gives an outward push of (0.6, 0.8); a clockwise spin of 5 adds 0.5 times (0.8,
        // -0.6), making (1.0, 0.5) in all.
        out = xVec3Sum(out, xVec3Scaled(around, spin * dt));
    }
    out.y = 0.0f;
}

void zWhirlpool::TimeStep(float dt) {
    if (!Alive || !(asset->base.baseFlags.Get() & kBaseEnabled)) return;
    const xVec3 centre{asset->WhirlPosition.x.Get(), asset->WhirlPosition.y.Get(), asset->WhirlPosition.z.Get()};
    const float radius = asset->Radius.Get();
    const float spin = asset->SpinSpeed.Get();
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* player = globals.players.playerArray[i];
        if (!player) continue;
        if (zWaterStopsPushes(player)) return;
        zVYRNPlayer* p = CurrentSwimmer(player);
        if (!p) continue;
        // A reference into the frame: the additions below move the player directly.
        xVec3& pos = p->frame->mat.pos;
        // The distance includes height, so a swimmer far above or below the centre is out of reach
        // even when he is close to it horizontally. The negated test also skips a NaN position.
        if (!(xVec3Difference(pos, centre).length() < radius)) continue;
        // The still zone is tested first: a swimmer on the centre has no way out to be pushed along.
        const float dx = pos.x - centre.x, dz = pos.z - centre.z;
        // The limit is a squared distance: 0.1 means about 0.32 units from the centre, measured
        // horizontally.
        if (!(dx * dx + dz * dz < kStillZoneSquared)) {
            xVec3 out;
            GetCurrentVec(pos, out, dt);
            pos.x += out.x;
            pos.z += out.z;
        }
        // Stands outside the still-zone test, so a swimmer at the centre keeps turning though he
        // is not moved. A spin of 10 over a step of 0.1 changes waterSpin by 0.2, downwards when
        // clockwise.
        if (spin != 0.0f) p->waterSpin += (clockwise ? -1.0f : 1.0f) * dt * spin / kWhirlSpinDivisor;
    }
}
