// The trigger sweep: the player's path of this frame, from where the last sweep ended to where the
// frame's movement takes it, against every enabled player trigger of the scene. Each trigger keeps
// the mask of the players inside; entering and leaving send the events that level logic hangs on,
// for the player, for anyone, and for the whole party or its parts.
#include "Engine/Game/zPlayerTrigger.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xRayHitsTrigger.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"

#include <bit>
#include <cmath>

zPlayerTriggerServices gPlayerTriggerServices;

namespace {

// A path longer than this (squared) in one frame is a teleport, not a movement through the level.
constexpr float kTrigTeleportSq = 400.0f;
// A path this short (squared) has no direction of its own.
constexpr float kTrigStillSq = 1e-10f;
// The bit of a player outside the party's four slots; slot n has 0x8 << n.
constexpr uint32_t kTrigOutsideSlotBit = 0x1;
constexpr uint32_t kTrigSlotBits = 0x78;

constexpr unsigned int kTrigEnterSlot[kMaxPlayers] = {0x22475DE5, 0x22475DE6, 0x22475DE7, 0x22475DE8}; // "Enter P1".."Enter P4"
constexpr unsigned int kTrigExitSlot[kMaxPlayers] = {0xDD3D4B1F, 0xDD3D4B20, 0xDD3D4B21, 0xDD3D4B22};  // "Exit P1".."Exit P4"
constexpr unsigned int kTrigEnterAny = 0x8A812DD8;
constexpr unsigned int kTrigEnterOne = 0x8A84D842;
constexpr unsigned int kTrigEnterAll = 0x8A812CC5;
constexpr unsigned int kTrigEnterAllVisible = 0x395F3819;
constexpr unsigned int kTrigEnterAllAI = 0xAD424379;
constexpr unsigned int kTrigEnterAllNonAI = 0xB090E14C;
constexpr unsigned int kTrigExitAny = 0x36599286;
constexpr unsigned int kTrigExitOne = 0x365D3CF0;
constexpr unsigned int kTrigExitAllVisible = 0x81D40B93;
constexpr unsigned int kTrigExitAllAI = 0x5A375797;
constexpr unsigned int kTrigExitAllNonAI = 0xCBFD1576;
constexpr unsigned int kTrigExitAll = 0x36599173;

// Two players together: "Enter Px Py" once both are in, "Exit Px Py" as one leaves without the other.
struct TrigPair {
    uint32_t mask;
    unsigned int enter, exit;
};
constexpr TrigPair kTrigPairs[] = {
    {0x18, 0xE215652F, 0xD1D0EA39}, {0x28, 0xE2156530, 0xD1D0EA3A}, {0x48, 0xE2156531, 0xD1D0EA3B},
    {0x30, 0xE215A839, 0xD1D12D43}, {0x50, 0xE215A83A, 0xD1D12D44}, {0x60, 0xE215EB43, 0xD1D1704D},
};

bool TrigSlotValid(int index) { return index >= 0 && index < kMaxPlayers; }

uint32_t TrigPlayerBit(int index) { return TrigSlotValid(index) ? 0x8u << index : kTrigOutsideSlotBit; }

// The party as the trigger events count it.
struct TrigPartyMasks {
    uint32_t all = 0;
    uint32_t visible = 0;
    uint32_t ai = 0;     ///< AI players that are not hidden
    uint32_t others = 0; ///< every player the AI mask leaves out
};

TrigPartyMasks TrigParty() {
    TrigPartyMasks m;
    globals.players.ForEach([&](zPlayer* p) {
        const uint32_t bit = TrigPlayerBit(p->playerIndex);
        m.all |= bit;
        if (!p->hidden) m.visible |= bit;
        if (p->IsAI() && !p->hidden) m.ai |= bit;
    });
    m.others = m.all & ~m.ai;
    return m;
}

// The party's entry at the player's slot, which the group events ask about.
const zPlayer* TrigSlotPlayer(const zPlayer* p) {
    return TrigSlotValid(p->playerIndex) ? globals.players.playerArray[p->playerIndex] : nullptr;
}

// The sphere of `radius` around `centre` against the path: whether the path touches it, and whether
// its end lies in it.
bool TrigSphereHit(const zPlayer_CollideTrigger_CB& cb, const xVec3& centre, float radius, bool& inside) {
    const auto within = [&](const xVec3& q) { return xVec3Difference(q, centre).length() - radius <= 0.0f; };
    inside = within(cb.end_pos);
    if (inside || within(cb.start_pos)) return true;
    const xVec3 toCentre = xVec3Difference(centre, cb.start_pos);
    const float along = xVec3Dot(toCentre, cb.frame_dir);
    if (along < 0.0f || along > cb.frame_dist) return false;
    return within(xVec3Sum(cb.start_pos, xVec3Scaled(cb.frame_dir, along)));
}

// Whether the path touches the trigger by its shape, and whether its end lies in it. Cylinders and
// circles are for other tests than the players' paths.
bool TrigShapeHit(const zPlayer_CollideTrigger_CB& cb, const xEnt* trigger, bool& inside) {
    const zPlayerTriggerServices& services = gPlayerTriggerServices;
    inside = false;
    switch (trigger->subType) {
    case kPlayerTriggerBox:
        return trigger->frame && xRayHitsTrigger(cb.start_pos, cb.end_pos, trigger->frame->mat, inside);
    case kPlayerTriggerSphere:
        return trigger->frame && services.sphereRadius &&
               TrigSphereHit(cb, trigger->frame->mat.pos, services.sphereRadius(trigger), inside);
    case kPlayerTriggerPolygon:
        return services.polygonRayHits && services.polygonRayHits(trigger, cb.start_pos, cb.end_pos, inside);
    default:
        return false;
    }
}

void TrigSend(zPlayer* p, xEnt* trigger, unsigned int event) {
    zEntEvent(p, 0, trigger, event, nullptr, FE_NO);
}

void TrigEnter(zPlayer* p, xEnt* trigger, uint32_t bit, uint32_t* entered) {
    const TrigPartyMasks party = TrigParty();
    const zPlayer* slot = TrigSlotPlayer(p);
    if (TrigSlotValid(p->playerIndex)) TrigSend(p, trigger, kTrigEnterSlot[p->playerIndex]);
    TrigSend(p, trigger, kTrigEnterAny);
    *entered |= bit;
    if (std::has_single_bit(*entered)) TrigSend(p, trigger, kTrigEnterOne);
    if ((*entered & kTrigSlotBits) == party.all) TrigSend(p, trigger, kTrigEnterAll);
    if (!(party.visible & ~*entered) && slot && !slot->hidden) TrigSend(p, trigger, kTrigEnterAllVisible);
    if (!(party.ai & ~*entered) && slot && slot->IsAI()) TrigSend(p, trigger, kTrigEnterAllAI);
    if (!(party.others & ~*entered) && slot && !slot->IsAI()) TrigSend(p, trigger, kTrigEnterAllNonAI);
    for (const TrigPair& pair : kTrigPairs)
        if ((pair.mask & bit) && (*entered & pair.mask) == pair.mask) TrigSend(p, trigger, pair.enter);
}

void TrigExit(zPlayer* p, xEnt* trigger, uint32_t bit, uint32_t* entered) {
    const TrigPartyMasks party = TrigParty();
    const zPlayer* slot = TrigSlotPlayer(p);
    if (TrigSlotValid(p->playerIndex)) {
        TrigSend(p, trigger, kTrigExitSlot[p->playerIndex]);
        for (const TrigPair& pair : kTrigPairs)
            if ((pair.mask & bit) && !(*entered & pair.mask & ~bit)) TrigSend(p, trigger, pair.exit);
    }
    TrigSend(p, trigger, kTrigExitAny);
    *entered &= ~bit;
    if (*entered == (party.visible & ~bit)) TrigSend(p, trigger, kTrigExitOne);
    if (!(party.visible & *entered) && slot && !slot->hidden) TrigSend(p, trigger, kTrigExitAllVisible);
    if (!(party.ai & *entered) && slot && slot->IsAI()) TrigSend(p, trigger, kTrigExitAllAI);
    if (!(party.others & *entered) && slot && !slot->IsAI()) TrigSend(p, trigger, kTrigExitAllNonAI);
    if (*entered == 0) TrigSend(p, trigger, kTrigExitAll);
}

void TrigCollide(const zPlayer_CollideTrigger_CB& cb, xEnt* trigger) {
    const zPlayerTriggerServices& services = gPlayerTriggerServices;
    uint32_t* entered = services.entered(trigger);
    bool inside = false;
    const bool hit = TrigShapeHit(cb, trigger, inside);
    const bool wasIn = (*entered & cb.playerMask) != 0;
    const bool enters = !wasIn && (inside || hit);
    const bool leaves = (hit && !wasIn && !inside) || (wasIn && !inside);
    if (!enters && !leaves) return;
    xVec3 side{0.0f, 0.0f, 0.0f};
    if (services.direction && services.direction(trigger, &side) && xVec3Dot(cb.frame_dir, side) <= 0.0f) return;
    // A path through the trigger within one frame enters and leaves it.
    if (enters) TrigEnter(cb.player, trigger, cb.playerMask, entered);
    if (leaves) TrigExit(cb.player, trigger, cb.playerMask, entered);
}

} // namespace

bool zPlayerTriggerPointIntersects(const xEnt* trigger, const xVec3& point) {
    if (gPlayerTriggerServices.pointIntersects) return gPlayerTriggerServices.pointIntersects(trigger, point);
    zPlayer_CollideTrigger_CB still{};
    still.start_pos = still.end_pos = point;
    bool inside = false;
    TrigShapeHit(still, trigger, inside);
    return inside;
}

void zPlayer::CollideTrigger(xScene*) {
    if (IsDead() || hidden || !frame) return;
    zPlayer_CollideTrigger_CB cb{};
    cb.player = this;
    cb.playerMask = TrigPlayerBit(playerIndex);
    cb.end_pos = xVec3Sum(frame->mat.pos, frame->dpos);
    if (trigLastFramePos.x == kTrigUnset) trigLastFramePos = cb.end_pos;
    cb.start_pos = trigLastFramePos;
    xVec3 path = xVec3Difference(cb.end_pos, cb.start_pos);
    // A teleport is swept from where the player stands now, not across the level.
    if (path.length2() > kTrigTeleportSq) {
        cb.start_pos = frame->mat.pos;
        path = xVec3Difference(cb.end_pos, cb.start_pos);
    }
    const float pathSq = path.length2();
    cb.frame_dist = pathSq < kTrigStillSq ? 0.0f : std::sqrt(pathSq);
    cb.frame_dir = cb.frame_dist == 0.0f ? frame->mat.at : xVec3Scaled(path, 1.0f / cb.frame_dist);
    trigLastFramePos = cb.end_pos;

    const zPlayerTriggerServices& services = gPlayerTriggerServices;
    if (services.count && services.at && services.entered) {
        for (int i = 0, n = services.count(); i < n; ++i) {
            xEnt* trigger = services.at(i);
            if (trigger && trigger->IsEnabled()) TrigCollide(cb, trigger);
        }
    }
    globals.gThisPlayer = 0;
}

xEnt* zPlayerTriggerFind(uint64_t id) {
    const zPlayerTriggerServices& services = gPlayerTriggerServices;
    const int count = services.count && services.at ? services.count() : 0;
    for (int i = 0; i < count; ++i)
        if (xEnt* trigger = services.at(i); trigger && trigger->id == id) return trigger;
    return nullptr;
}

