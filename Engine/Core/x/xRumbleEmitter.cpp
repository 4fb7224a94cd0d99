/*
 * Turns rumble records into scene objects and the events sent to them into calls on the rumble
 * manager. The Create functions build an object and its Init ties it to its record, its event
 * links and EventCB; an effect plays the asset inside its own record, while the two emitters
 * borrow the asset of a separate Rumble record. EventCB picks the pads and hands the object to the
 * manager, which keeps only the pointer. From then on Manager::Update asks the object's
 * GetIntensity for the strength at the player's position, so object and records must stay in place
 * while a slot refers to them.
 */
#include "Engine/Core/x/xRumbleEmitter.h"

#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace xRumble {

namespace {

// Set on a player once its object is initialised: only such a second player stands in for the first.
constexpr uint32_t kRumblePlayerInitialised = 0x40000;
// The half-width of the band around the sphere centre's height, as a fraction of the player's height.
constexpr float kRumbleHeightBand = 0.1f;

// The player whose footing a floor-only emitter asks for.
zPlayer* FloorPlayer() {
    // With two or more players the second answers, provided it is initialised, alive and visible;
    // otherwise the question falls back to the first. Without players the result is null.
    const zPlayerContainer& players = globals.players;
    if (players.numPlayers > 1) {
        zPlayer* second = players.playerArray[1];
        if (second && (second->zPlayerFlags & kRumblePlayerInitialised) && !second->IsDead() && !second->hidden) return second;
    }
    return players.numPlayers > 0 ? players.playerArray[0] : nullptr;
}

// No player counts as not on the floor, so a floor-only sphere is then not felt.
bool FloorPlayerOnFloor() {
    zPlayer* p = FloorPlayer();
    return p && p->IsFloorColliding();
}

// Fills the object's base from its record; every rumble object answers the same events.
template <typename Record>
void InitRumbleBase(emitterBase* e, Record* record) {
    // The links are a pointer into the record, not a copy, so the record has to stay in place as
    // long as the object.
    xBaseInit(e, &record->base);
    e->linkArray = &record->EventLinksNew;
    e->eventFunc = &EventCB;
}

// The effect record an emitter plays, or null when its id names no whole rumble effect.
effectAsset* FindPlayedEffect(uint64_t effectId) {
    // The result points into the record that FindRecord returned, so SetIntensity through an
    // emitter writes into that Rumble record.
    const World::EntityManager* manager = World::GetEntityManager();
    if (!manager) return nullptr;
    void* record = manager->FindRecord(effectId, Util::RTTID_IndexOfName("Rumble"), sizeof(Zozu::Rumble));
    return record ? &static_cast<Zozu::Rumble*>(record)->effect : nullptr;
}

// Matches the player's own playerIndex, not its place in the array. ForEach runs on after a match,
// so the !found test is what keeps the first one.
zPlayer* PlayerOfIndex(int index) {
    zPlayer* found = nullptr;
    globals.players.ForEach([&found, index](zPlayer* p) {
        if (!found && p->playerIndex == index) found = p;
    });
    return found;
}

// focusType 0 means the players of the viewport; 1 to kMaxPlayers names one player counted from 1,
// so 2 looks for playerIndex 1. For a named player the viewport only decides which camera takes
// the shake. A larger value starts nothing.
void StartInViewport(emitterBase* e, int viewport) {
    const uint8_t focus = e->pEffectAsset->focusType;
    if (focus == 0) {
        // Passing -1 asks for the viewport's first player; each answer is passed back to get the
        // next, until a negative one ends the walk.
        for (int at = zViewportGetNextPlayer(viewport, -1); at >= 0; at = zViewportGetNextPlayer(viewport, at)) {
            zPlayer* p = at < kMaxPlayers ? globals.players.playerArray[at] : nullptr;
            zPlayerInput* input = p ? p->playerInput : nullptr;
            if (!input || input->IsPadDisabled() || input->GetOwnerType() == zPlayerInputNS::OWNER_AI || p->hidden) continue;
            Manager::Get()->Add(static_cast<unsigned int>(viewport), input, e);
        }
    } else if (focus <= kMaxPlayers) {
        zPlayer* p = PlayerOfIndex(focus - 1);
        if (p && p->playerInput) Manager::Get()->Add(static_cast<unsigned int>(viewport), p->playerInput, e);
    }
}

// With every slot busy the manager drops an effect but still starts its shake, so the shake is
// ended here whether or not Stop found a slot.
void StopOnInput(emitterBase* e, zPlayerInput* input, int viewport) {
    const uint32_t port = zPlayerInputNS::GetGamePort(input);
    if (port >= static_cast<uint32_t>(kRumblePorts)) return;
    Manager::Get()->Stop(static_cast<int>(port), e->pEffectAsset);
    if (e->pEffectAsset->HasShake()) StopShake(static_cast<unsigned int>(viewport));
}

// Chooses players by the same focusType rule as StartInViewport. Hidden players are not skipped,
// so one who hid after the start still has the effect ended.
void StopInViewport(emitterBase* e, int viewport) {
    const uint8_t focus = e->pEffectAsset->focusType;
    if (focus == 0) {
        for (int at = zViewportGetNextPlayer(viewport, -1); at >= 0; at = zViewportGetNextPlayer(viewport, at)) {
            zPlayer* p = at < kMaxPlayers ? globals.players.playerArray[at] : nullptr;
            if (p && p->pad && !p->pad->IsPadDisabled()) StopOnInput(e, p->pad, viewport);
        }
    } else if (focus <= kMaxPlayers) {
        zPlayer* p = PlayerOfIndex(focus - 1);
        if (p && p->playerInput) StopOnInput(e, p->playerInput, viewport);
    }
}

// Only an effect with focusType 0 can be sent to a chosen player. The first port mapped to that
// player settles it: if its pad is missing or disabled, no later port is tried. The viewport for
// the shake comes from the pad.
void StartOnPlayerPad(emitterBase* e, int playerIndex) {
    if (e->pEffectAsset->focusType != 0) return;
    for (uint32_t port = 0; port < static_cast<uint32_t>(kTRCPadSlots); ++port) {
        if (gTrcPortPlayerMap[port] != playerIndex) continue;
        zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(port);
        if (!pad || pad->IsPadDisabled()) return;
        Manager::Get()->Add(static_cast<unsigned int>(pad->GetViewportIndex()), pad, e);
        return;
    }
}

} // namespace

bool emitterBase::GetIntensity(const xVec3&, float& intensity) const {
    intensity = pEffectAsset ? pEffectAsset->intensity.Get() : 0.0f;
    return pEffectAsset != nullptr;
}

// Const because only the asset behind the pointer changes. The manager reads the strength anew at
// each update, so an effect already playing follows.
void emitterBase::SetIntensity(float intensity) const {
    if (pEffectAsset) pEffectAsset->intensity = intensity;
}

void effect::Init(Zozu::Rumble* record) {
    InitRumbleBase(this, record);
    pEffectAsset = &record->effect;
}

// The squared radius is taken once, here: 5 gives 25. GetIntensity tests the edge against it but
// reads the record's radius for the fall-off, so a radius changed later needs another Init.
void sphericalEmitter::Init(Zozu::Rumble_Spherical_Emitter* record, effectAsset* played) {
    InitRumbleBase(this, record);
    pAsset = record;
    pEffectAsset = played;
    const float radius = record->radius.Get();
    radiusSqrd = radius * radius;
}

// With radius 10, nominal strength 0.8, fall-off on and the player 5 away, the result is 0.8 * (1
// - 5 / 10) = 0.4. Exactly on the edge the answer is still true, with strength 0. In the height
// test a player at height 10 allows the centre to lie from 9 to 11.
bool sphericalEmitter::GetIntensity(const xVec3& playerPos, float& intensity) const {
    intensity = 0.0f;
    const xVec3 centre{pAsset->position[0].Get(), pAsset->position[1].Get(), pAsset->position[2].Get()};
    const float dx = playerPos.x - centre.x, dy = playerPos.y - centre.y, dz = playerPos.z - centre.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > radiusSqrd) return false;
    // |centre / player - 1| above the band, multiplied out so that a player at height 0 divides nothing.
    if (pAsset->onlyRumbleOnY && std::fabs(centre.y - playerPos.y) > kRumbleHeightBand * std::fabs(playerPos.y)) return false;
    if (pAsset->onlyOnFloor && !FloorPlayerOnFloor()) return false;
    const float nominal = pEffectAsset->intensity.Get();
    const float radius = pAsset->radius.Get();
    // A sphere of no size has no edge to fall off towards.
    intensity = pAsset->fallOff && radius > 0.0f ? nominal * (1.0f - std::sqrt(d2) / radius) : nominal;
    return true;
}

// Writes the centre into the record, where the next GetIntensity reads it; radiusSqrd stays valid
// because the size does not change.
void sphericalEmitter::UpdatePosition(const xVec3& centre) const {
    pAsset->position[0] = centre.x;
    pAsset->position[1] = centre.y;
    pAsset->position[2] = centre.z;
}

void boxEmitter::Init(Zozu::Rumble_Box_Emitter* record, effectAsset* played) {
    InitRumbleBase(this, record);
    pAsset = record;
    pEffectAsset = played;
}

bool boxEmitter::GetIntensity(const xVec3& playerPos, float& intensity) const {
    intensity = 0.0f;
    // A floor-only box is felt by nobody, wherever the player stands.
    if (pAsset->onlyOnFloor) return false;
    // As an array the position can be tested axis by axis against the corners; one axis outside is
    // enough to feel nothing. Inside, the strength is the same everywhere.
    const float p[3] = {playerPos.x, playerPos.y, playerPos.z};
    for (int i = 0; i < 3; ++i)
        if (p[i] < pAsset->min_Corner[i].Get() || p[i] > pAsset->max_Corner[i].Get()) return false;
    intensity = pEffectAsset->intensity.Get();
    return true;
}

emitterBase* FindEmitter(uint64_t id) {
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    if (!object) return nullptr;
    // The registry's type of the object, not its record's claim: a record may name any base type.
    const uint32_t type = object->typeID;
    // The downcast relies on this test: the Create functions below make these three types as
    // classes derived from emitterBase.
    const bool rumble = type == Util::RTTID_IndexOfName("Rumble") || type == Util::RTTID_IndexOfName("Rumble_Spherical_Emitter") ||
                        type == Util::RTTID_IndexOfName("Rumble_Box_Emitter");
    return rumble ? static_cast<emitterBase*>(object) : nullptr;
}

// Other events are turned away before params is read as an EventActionPlay. The number counts from
// 1, so 1 becomes viewport or player 0, and anything outside 1 to kRumblePorts is ignored. After
// the filter, the default case can only be the start on a player's pad.
void EventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny* params) {
    auto* e = static_cast<emitterBase*>(to);
    if (!e || !e->pEffectAsset) return;
    if (toEvent != kEventStartRumbleEffect && toEvent != kEventStopRumbleEffect && toEvent != kEventStartRumbleOnPlayerPad) return;
    if (!params) return;
    const int n = static_cast<Zozu::EventActionPlay*>(params)->param0.Get();
    if (n < 1 || n > kRumblePorts) return;
    switch (toEvent) {
    case kEventStartRumbleEffect: StartInViewport(e, n - 1); break;
    case kEventStopRumbleEffect: StopInViewport(e, n - 1); break;
    default: StartOnPlayerPad(e, n - 1); break;
    }
}

} // namespace xRumble

World::Entity* Zozu::Rumble::Create(World::EntityHandleBase* handle, Rumble* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "Rumble record is short"));
    xRumble::effect* object = World::xOGEntityNew<xRumble::effect>(handle);
    if (object) object->Init(asset);
    return object;
}

namespace {

// An emitter whose effect id names no rumble effect has nothing to play: it is refused.
template <typename Emitter, typename Record>
World::Entity* CreateRumbleEmitter(World::EntityHandleBase* handle, Record* asset, const char* kind) {
    // The record's size is checked before its effect id is read, and the effect is found before
    // the object is made, so a refusal leaves no half-built emitter behind.
    if (!World::xOGEntityRecordFits(handle, asset)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s record is short", kind));
    xRumble::effectAsset* played = xRumble::FindPlayedEffect(asset->effect.Get());
    if (!played)
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s names no rumble effect 0x%016llx", kind,
                                                                static_cast<unsigned long long>(asset->effect.Get())));
    Emitter* object = World::xOGEntityNew<Emitter>(handle);
    if (object) object->Init(asset, played);
    return object;
}

} // namespace

World::Entity* Zozu::Rumble_Spherical_Emitter::Create(World::EntityHandleBase* handle, Rumble_Spherical_Emitter* asset) {
    return CreateRumbleEmitter<xRumble::sphericalEmitter>(handle, asset, "Rumble_Spherical_Emitter");
}

World::Entity* Zozu::Rumble_Box_Emitter::Create(World::EntityHandleBase* handle, Rumble_Box_Emitter* asset) {
    return CreateRumbleEmitter<xRumble::boxEmitter>(handle, asset, "Rumble_Box_Emitter");
}
