// The water volume: who may enter it, the context actions it offers its swimmers, its own current,
// its events and the characters' animation packages.
#include "Engine/Game/zSwim.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr uint32_t kTypePlayerTrigger = 80;
constexpr uint32_t kEventWaterAlive = 0xF013A69C, kEventWaterDead = 0x5AA8971F;
constexpr uint32_t kEventCurrentOn = 0xFC4CAC8A, kEventCurrentOff = 0xB67B6A25;
// A state whose user flags carry this holds every water push off for the frame.
constexpr uint32_t kStateNoWaterPush = 0x4000;
// The player's timeInWater while a swim is forced on it, and how near counts as equal.
constexpr float kForcedSwim = -2.0f;
constexpr float kForcedSwimTolerance = 0.00001f;
// The value timeInWater starts from when a player first touches the water.
constexpr float kSwimContactTime = 0.2f;

// The data is cast without a size check, so the result has to go through WaterRecordFits before
// its fields are used.
const Zozu::zWaterAsset* WaterRecordOf(const World::EntityHandleBase* handle) {
    return handle ? reinterpret_cast<const Zozu::zWaterAsset*>(handle->Record().data) : nullptr;
}

bool WaterRecordFits(const World::EntityHandleBase* handle, const Zozu::zWaterAsset* asset) {
    return zInteractionRecordFitsWithIds(handle, asset, asset->triggers);
}

xVec3 WaterFramePos(const zPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// Where the character proxy stands; the frame's place for a player without one.
xVec3 WaterProxyPos(const zPlayer* p) {
    if (!p->pCharacterProxy) return WaterFramePos(p);
    const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
    return {at.x, at.y, at.z};
}

// The tolerance is relative: -2 gives a ratio of 1 and passes, and values within about 0.00002 of
// it do too. An ordinary 0.2 gives -0.1, which is 1.1 away from 1.
bool WaterForcedIn(float timeInWater) { return std::fabs(timeInWater / kForcedSwim - 1.0f) <= kForcedSwimTolerance; }

} // namespace

bool zWaterStopsPushes(const zPlayer* p) {
    const xAnimState* state = p->CurrentAnimState();
    return state && (state->UserFlags & kStateNoWaterPush);
}

// The ids are resolved against the scene at this moment. An object that cannot be found yet leaves
// its slot null until the next Build.
void zWaterTriggers::Build(const World::ArrayMember& ids) {
    slots = nullptr;
    count = ids.count.Get();
    if (!count) return;
    slots = static_cast<xEnt**>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(xEnt*), alignof(xEnt*), eMemMgrTag_POW));
    if (!slots) {
        // With the count at zero Hold finds no triggers, instead of reading through a null array.
        count = 0;
        return;
    }
    const auto* id = reinterpret_cast<const Zozu::uid*>(ids.data.Get());
    for (uint32_t i = 0; i < count; ++i) {
        xBase* object = zSceneFindObject(id[i].Get());
        // The type is tested before the cast; a null slot keeps the slots in step with the ids,
        // and Hold skips it.
        slots[i] = xBaseIsA(object, kTypePlayerTrigger) ? static_cast<xEnt*>(object) : nullptr;
    }
}

bool zWaterTriggers::Hold(const xVec3& point) const {
    for (uint32_t i = 0; i < count; ++i)
        if (slots[i] && zPlayerTriggerPointIntersects(slots[i], point)) return true;
    return false;
}

World::Entity* Zozu::zWaterAsset::Create(World::EntityHandleBase* handle, zWaterAsset* asset) {
    return World::xOGEntityCreate<zSwim>(handle, asset, WaterRecordFits(handle, asset), "the water record and its trigger ids do not fit its blob");
}

void zSwim::Init(const Zozu::zWaterAsset* record) {
    InitDevice(record->base, record->EventLinksNew);
    asset = record;
}

// Reads the flags in the record, not those of the live object, so a change to the object's own
// flags does not show here.
bool zSwim::RecordEnabled() const { return asset && (asset->base.baseFlags.Get() & kBaseEnabled); }

void zSwim::Setup() {
    triggers.Build(asset->triggers);
    LoadValuesFromAsset();
}

xVec3 zWaterPushDirection(zDirection* marker, bool reset) {
    xVec3 dir{0.0f, 0.0f, 0.0f};
    if (!marker) return dir;
    // The marker has to be put back before it is read, or the direction would be the one it had
    // before the reset.
    if (reset) marker->Reset();
    marker->GetDirection(&dir);
    return dir;
}

void zSwim::LoadValuesFromAsset() {
    boskAnimSwim = zAnimPackageFindPackage(asset->BoskSwimAnim.Get());
    joryAnimSwim = zAnimPackageFindPackage(asset->JorySwimAnim.Get());
    osricAnimSwim = zAnimPackageFindPackage(asset->OsricSwimAnim.Get());
    direction = zDirectionOf(zSceneFindObject(asset->DirID.Get()));
    // The marker is read as it stands here; only Reset puts it back.
    directionVec = zWaterPushDirection(direction, false);
    Current = asset->Current != 0;
    Alive = asset->Alive != 0;
    // The target is horizontal: the second component holds z, and the height is dropped.
    targetForOsric = {asset->middle.x.Get(), asset->middle.z.Get()};
}

void zSwim::Reset() {
    zInteractionVYRN::Reset();
    xBaseReset(this, &asset->base);
    directionVec = zWaterPushDirection(direction, true);
    Alive = asset->Alive != 0;
    Current = asset->Current != 0;
}

void zSwim::Reload() {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    const Zozu::zWaterAsset* record = WaterRecordOf(handle);
    // Nothing of the device has changed up to this point, so a refused record leaves the old
    // record, links and triggers working together.
    if (!handle || !WaterRecordFits(handle, record)) {
        OSReport("water 0x%016llX: its record cannot be taken again; the old one stays\n", static_cast<unsigned long long>(id));
        return;
    }
    asset = record;
    linkArray = &record->EventLinksNew;
    triggers.Build(asset->triggers);
    // Reset still uses the marker found earlier. LoadValuesFromAsset comes after it and looks up
    // the packages and the marker that the new record names.
    Reset();
    LoadValuesFromAsset();
}

void zSwim::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    switch (event) {
    case kEventDebugReset: Reload(); break;
    case kEventWaterAlive: Alive = true; break;
    case kEventWaterDead: Alive = false; break;
    case kEventCurrentOn: Current = true; break;
    case kEventCurrentOff: Current = false; break;
    default: zInteractionVYRN::HandleEvent(sender, event, parameters); break;
    }
}

bool zSwim::CanStart(zPlayer* player) {
    auto* p = static_cast<zVYRNPlayer*>(player);
    // `alive` and `Alive` are two separate switches: the first comes from the base device, the
    // second from this record and the water events. Both have to be on.
    if (p->balloonTimeLeft < 0.0f || !alive || p == thisPlayerSkipsMe || p->cheatMode) return false;
    if (p->actionManager.GetCurrentActionID() == zCommonActionID::Hit || !RecordEnabled() || !Alive) return false;
    // A forced swim skips the trigger test and may start while the player is already in a water
    // volume, but the refusals above still apply to it.
    if (WaterForcedIn(p->timeInWater)) return true;
    return !p->bodyOfWater && triggers.Hold(WaterProxyPos(p));
}

void zSwim::ContextCheckForPresence(zPlayer* player) {
    if (!CanStart(player)) return;
    auto* p = static_cast<zVYRNPlayer*>(player);
    zEntEvent(this, 0, p, kEventEnteredWater, nullptr, FE_NO);
    p->inWater = true;
    // Has to run before `bodyOfWater` is set, as it tests for the first contact. On that contact a
    // forced -2 is replaced by 0.2 too; a player already in water keeps his value.
    if (!p->bodyOfWater) p->timeInWater = kSwimContactTime;
    p->bodyOfWater = this;
    // The result is not used: the player is in the water whether or not the offer finds a place.
    OfferPresence(p, kContextSwim);
}

void zSwim::ContextCheckForActivity(zPlayer* player) {
    auto* p = static_cast<zVYRNPlayer*>(player);
    // Any water volume the player is in satisfies this test; it does not have to be this one.
    if (!RecordEnabled() || !Alive || p->cheatMode || !p->bodyOfWater) return;
    if (zVyrnContextAction* slot = p->actionManager.contextManager.GetFreeActivity(p, kContextSwim)) slot->volumeType = eContextVolume_None;
}

void zSwim::ContextCheckForNavigation(zPlayer* player) {
    auto* p = static_cast<zVYRNPlayer*>(player);
    if (!RecordEnabled() || !Alive || p->cheatMode || !p->bodyOfWater) return;
    p->actionManager.contextManager.DisplayContextActionText(kContextSwim, p);
    if (zVyrnContextAction* slot = p->actionManager.contextManager.GetFreeNavigation(p, kContextSwim)) slot->volumeType = eContextVolume_None;
}

zAnimPackage* zSwim::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return osricAnimSwim;
    case PLAYER_JORY: return joryAnimSwim;
    case PLAYER_BOSK: return boskAnimSwim;
    default: return nullptr;
    }
}

void zSwim::TimeStep(float dt) {
    if (!Current || !Alive) return;
    // A strength of 3 over a step of 0.5 along (1, 0, 0) gives a push of 1.5, which is taken off
    // the swimmer's x below.
    const xVec3 push = xVec3Scaled(directionVec, asset->Strength.Get() * dt);
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        auto* p = static_cast<zVYRNPlayer*>(globals.players.playerArray[i]);
        if (!p) continue;
        // Tested before anything else about the player, so even one on dry land ends the loop.
        // Players earlier in the array have already been pushed by then.
        if (zWaterStopsPushes(p)) return;
        // Each swimmer feels only the current of the volume he belongs to; zCurrent pushes without
        // that condition.
        if (p->bodyOfWater != this || !Alive || !RecordEnabled() || p->hidden || p->cheatMode || !p->frame) continue;
        // Tests the frame's position, the one that is moved below, whereas CanStart asks where the
        // character proxy stands.
        if (!triggers.Hold(p->frame->mat.pos)) continue;
        p->frame->mat.pos.x -= push.x;
        p->frame->mat.pos.z -= push.z;
    }
}
