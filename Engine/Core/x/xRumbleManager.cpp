/*
 * Keeps the effects playing on each game port and turns them into one motor strength per update.
 * Add puts an emitter into a slot of the port, reusing a slot that holds the same nonzero id;
 * Update ages the slots, takes the exclusive one or the sum of the live ones, and starts or stops
 * the pad's motor. m_currentExclusive points into the same port's slots, so both have to be
 * cleared together. Slots hold bare emitter pointers, even after an effect ends, so an emitter
 * must outlive its slot's contents. Motors and slots are separate state: with the slots kept, the
 * next Update can start a stopped motor again.
 */
#include "Engine/Core/x/xRumbleManager.h"

#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/UIDReference.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cmath>
#include <cstring>

namespace xRumble {

namespace {

// Strengths this close to 0 leave the motor off.
constexpr float kRumbleMotorThreshold = 0.00001f;

// Callers cast signed ports to unsigned, so -1 becomes a huge number and fails this single
// comparison.
bool PortInRange(uint32_t port) { return port < static_cast<uint32_t>(kRumblePorts); }

// A time of exactly 0 marks an effect without end, which then lives by rumbleForever alone.
void Fill(effectInternal& slot, emitterBase* emitter, float time) {
    slot.pEmitter = emitter;
    slot.timeToLive = time;
    slot.rumbleForever = time == 0.0f;
}

} // namespace

// All zero bytes make a valid empty port: null emitters, no time left, not endless, no exclusive
// slot.
Manager::Manager() {
    std::memset(m_padInfo, 0, sizeof m_padInfo);
    m_shakeFX = {};
    for (bool& on : rumbleEnabled) on = true;
    rumbleEnabledAll = true;
}

Manager* Manager::Get() {
    static Manager manager;
    return &manager;
}

// The first UIDReference whose name hash matches decides, and later ones are not looked at.
// Records that are absent or too short are passed over before the cast.
bool Manager::IsTestEffect(const effectAsset& effect) {
    const uint32_t type = Util::RTTID_IndexOfName("UIDReference");
    const uint32_t name = xStrHash("VibrationSet");
    const int count = xSTAssetCountByType(type);
    for (int i = 0; i < count; ++i) {
        World::EntityHandleBase* handle = xSTFindHandleByType(type, i);
        if (!handle) continue;
        const Domains::BlobRecord blob = handle->Record();
        if (!blob.data || blob.bytes < sizeof(Zozu::UIDReference)) continue;
        const auto* ref = reinterpret_cast<const Zozu::UIDReference*>(blob.data);
        if (ref->nameHash.Get() != name) continue;
        return ref->uid.Get() == static_cast<uint64_t>(effect.id.Get());
    }
    // Without the option screen's reference there is no test effect: id 0 gets no pass.
    return false;
}

// Refuses when the count of dead or hidden players equals the number of players: with two players
// and one dead it is 1 against 2, and the effect goes on. The test effect skips the count and so
// passes as long as there is a player.
bool Manager::Add(unsigned int viewportIdx, zPlayerInput* pad, emitterBase* pEmitter) {
    if (!rumbleEnabledAll || !pEmitter || !pad || !pEmitter->pEffectAsset) return false;
    const bool test = IsTestEffect(*pEmitter->pEffectAsset);
    int out = 0;
    if (!test) {
        globals.players.ForEach([&out](zPlayer* p) {
            if (p->IsDead() || p->hidden) ++out;
        });
    }
    if (out == globals.players.numPlayers) return false;
    return Add(viewportIdx, static_cast<int>(zPlayerInputNS::GetGamePort(pad)), pEmitter);
}

// Tries four things in order: restart the exclusive effect of the same id, refuse a newcomer the
// exclusive one outweighs, refill a slot with the same id, take a free slot. It checks neither
// rumbleEnabledAll nor the players; the overload above does.
bool Manager::Add(unsigned int viewportIdx, int gamePort, emitterBase* pEmitter) {
    if (!pEmitter || !pEmitter->pEffectAsset || !PortInRange(static_cast<uint32_t>(gamePort))) return false;
    const effectAsset& fx = *pEmitter->pEffectAsset;
    const float time = fx.time.Get();
    const uint8_t priority = fx.priority;
    const uint32_t id = fx.id.Get();
    padInfo& pad = m_padInfo[gamePort];
    effectInternal* x = pad.m_currentExclusive;

    if (x && id != 0 && x->pEmitter && x->pEmitter->pEffectAsset && x->pEmitter->pEffectAsset->id.Get() == id) {
        Fill(*x, pEmitter, time);
        pad.m_currentExclusive = nullptr;
        // A restarted exclusive effect plays additively until another exclusive one arrives.
        if (priority == 0) ChooseExclusive(pad);
        return true;
    }
    if (x) {
        const uint8_t xPriority = x->pEmitter && x->pEmitter->pEffectAsset ? x->pEmitter->pEffectAsset->priority : 0;
        // Say the exclusive effect has priority 3 and 2 seconds left. A newcomer of priority 2
        // lasting 1 second is refused, one lasting 3 seconds passes, and one of priority 4 passes
        // whatever its length. Passing only earns a slot; the exclusive pointer stays as it is
        // here.
        if ((priority == 0 || xPriority >= priority) && (x->rumbleForever || x->timeToLive >= time)) return false;
    }

    effectInternal* free = nullptr;
    // The search for the same id goes through every slot before a free one is used, so a repeated
    // effect is refreshed rather than doubled. Ended slots match too, since their emitter is left
    // in place. Id 0 matches nothing, so such effects each take a new slot.
    for (effectInternal& slot : pad.m_effects) {
        if (id != 0 && slot.pEmitter && slot.pEmitter->pEffectAsset && slot.pEmitter->pEffectAsset->id.Get() == id) {
            StartShake(viewportIdx, fx);
            Fill(slot, pEmitter, time);
            if (!pad.m_currentExclusive && priority > 0) pad.m_currentExclusive = &slot;
            return true;
        }
        if (!free && !slot.Live()) free = &slot;
    }
    if (free) {
        Fill(*free, pEmitter, time);
        if (!pad.m_currentExclusive && priority > 0) pad.m_currentExclusive = free;
    }
    StartShake(viewportIdx, fx);
    return true;
}

// Starting from 0 with a strict comparison keeps priority 0 out and lets the earlier slot win:
// priorities 0, 2, 2 choose the second slot.
void Manager::ChooseExclusive(padInfo& pad) {
    pad.m_currentExclusive = nullptr;
    int best = 0;
    for (effectInternal& slot : pad.m_effects) {
        if (!slot.Live() || !slot.pEmitter || !slot.pEmitter->pEffectAsset) continue;
        const int priority = slot.pEmitter->pEffectAsset->priority;
        if (priority > best) {
            best = priority;
            pad.m_currentExclusive = &slot;
        }
    }
}

// Multiplies the emitter's strength at this place by the effect's curve at this moment. The curve
// wants elapsed time: a 2 second effect with 0.5 left is 1.5 seconds in. A nominal strength of 0
// stores a fraction of 0 instead of dividing.
float Manager::Evaluate(effectInternal& slot, const xVec3& playerPos, bool bPauseState) {
    if (!slot.pEmitter || !slot.pEmitter->pEffectAsset) return 0.0f;
    const effectAsset& fx = *slot.pEmitter->pEffectAsset;
    if (bPauseState && !fx.rumbleInPause) return 0.0f;
    float v = 0.0f;
    if (!slot.pEmitter->GetIntensity(playerPos, v)) return 0.0f;
    const float time = fx.time.Get();
    v *= fx.GetIntensity(time - slot.timeToLive, time);
    const float nominal = fx.intensity.Get();
    slot.prevMagFraction = nominal != 0.0f ? v / nominal : 0.0f;
    return v;
}

void Manager::Update(zPlayerInput* pad, const xVec3& playerPos, float timeElapsed, bool bPauseState) {
    if (!pad) return;
    const uint32_t port = zPlayerInputNS::GetGamePort(pad);
    if (!PortInRange(port)) return;
    padInfo& info = m_padInfo[port];
    // Ageing comes before mixing, so an effect that runs out in this step is no longer live when
    // strengths are taken. With 0.01 left and a step of 0.03 a slot stops at -0.02 and is not aged
    // again.
    for (effectInternal& slot : info.m_effects) {
        if (!slot.pEmitter || !slot.pEmitter->pEffectAsset || slot.timeToLive < 0.0f) continue;
        if (!bPauseState || slot.pEmitter->pEffectAsset->rumbleInPause) slot.timeToLive -= timeElapsed;
    }

    float intensity = 0.0f;
    // An endless exclusive effect is not weighed against the others again; it keeps the port until
    // it is stopped, cleared or restarted.
    if (info.m_currentExclusive && info.m_currentExclusive->rumbleForever) {
        intensity = Evaluate(*info.m_currentExclusive, playerPos, bPauseState);
    } else if (info.m_currentExclusive) {
        // Chosen afresh each update, so when the exclusive effect ends the next highest priority
        // takes over. If none is left, the strength is 0 this time and the live slots are summed
        // from the next update.
        ChooseExclusive(info);
        if (info.m_currentExclusive) intensity = Evaluate(*info.m_currentExclusive, playerPos, bPauseState);
    } else {
        for (effectInternal& slot : info.m_effects)
            if (slot.Live()) intensity += Evaluate(slot, playerPos, bPauseState);
    }
    // Overlapping effects can add up past full strength: 0.7 and 0.6 give 1.3, cut to 1.
    if (intensity > 1.0f) intensity = 1.0f;

    // The slots were already aged above, so effects run down silently during a cinematic or while
    // the port's option is off.
    if (globals.runningCinematic || std::fabs(intensity) <= kRumbleMotorThreshold || !rumbleEnabled[port]) pad->StopRumble();
    else pad->StartRumble(intensity);
}

void Manager::StopMotors() {
    for (uint32_t port = 0; port < static_cast<uint32_t>(kRumblePorts); ++port)
        if (zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(port)) pad->StopRumble();
}

// Does not check the port; callers pass one in range.
void Manager::ClearPort(int gamePort) {
    padInfo& pad = m_padInfo[gamePort];
    for (effectInternal& slot : pad.m_effects) slot = {};
    pad.m_currentExclusive = nullptr;
}

void Manager::Reset() {
    rumbleEnabledAll = true;
    StopMotors();
    for (int port = 0; port < kRumblePorts; ++port) ClearPort(port);
}

void Manager::StopRumbling() { StopMotors(); }

void Manager::ClearRumbling() {
    for (uint32_t port = 0; port < static_cast<uint32_t>(kRumblePorts); ++port) {
        zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(port);
        if (!pad) continue;
        pad->StopRumble();
        ClearPort(static_cast<int>(port));
    }
}

void Manager::ClearRumbling(int gamePort) {
    if (PortInRange(static_cast<uint32_t>(gamePort))) ClearPort(gamePort);
}

void Manager::EnableRumbling(unsigned int gamePort, bool on) {
    if (PortInRange(gamePort)) rumbleEnabled[gamePort] = on;
}

void Manager::RumbleSave(xSerial* s) const {
    // A primary player without a port saves port 0's option rather than reading past the table.
    const int port = PortInRange(static_cast<uint32_t>(globals.playerPort)) ? globals.playerPort : 0;
    s->Write(static_cast<char>(rumbleEnabled[port] ? 1 : 0));
}

// The value starts at 0, so a read that delivers nothing turns every port off. One byte serves all
// ports, so they are alike after a load.
void Manager::RumbleLoad(xSerial* s) {
    char value = 0;
    s->Read(&value);
    for (bool& on : rumbleEnabled) on = value != 0;
}

// Compares the effect's address, not its id or emitter, so a slot filled through another emitter
// of the same asset matches too.
bool Manager::Stop(int gamePort, const effectAsset* pEffect) {
    if (!PortInRange(static_cast<uint32_t>(gamePort)) || !pEffect) return false;
    for (effectInternal& slot : m_padInfo[gamePort].m_effects) {
        if (!slot.pEmitter || slot.pEmitter->pEffectAsset != pEffect) continue;
        // Live() accepts either field, so both must be reset. The exclusive pointer may still name
        // this slot; the next Update then chooses another.
        slot.timeToLive = 0.0f;
        slot.rumbleForever = false;
        return true;
    }
    return false;
}

void StartShake(unsigned int viewportIdx, const effectAsset& effect) {
    if (!effect.HasShake() || viewportIdx >= static_cast<unsigned int>(kViewportCount)) return;
    zCam* cam = zViewportGetCamera(static_cast<int>(viewportIdx));
    if (!cam) return;
    const float time = effect.time.Get();
    xCamShake& shake = cam->camGroup.shake;
    // A time of 0 means endless for a slot but no shake for the camera, so here it ends a running
    // one.
    if (time == 0.0f) shake.isActive = false;
    else shake.Start(time, effect.shakeMagnitude.Get(), effect.shakeCycleMax.Get(), effect.shakeRotationalMagnitude.Get(), 0.0f, nullptr, nullptr, false);
}

void StopShake(unsigned int viewportIdx) {
    if (viewportIdx >= static_cast<unsigned int>(kViewportCount)) return;
    if (zCam* cam = zViewportGetCamera(static_cast<int>(viewportIdx))) cam->camGroup.shake.isActive = false;
}

} // namespace xRumble
