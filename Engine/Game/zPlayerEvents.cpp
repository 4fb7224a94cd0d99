// What connects a player to the rest of the game: the events every player answers, the base damage,
// the input it gets when it starts, the hand-over between a person and the AI, and its controls
// switched off and on by owner bits.
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCamBiplaneGlide.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zCombatSystem.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zLetterbox.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/PlayerEventParams.h"

using namespace zPlayerInputNS;

namespace {

constexpr uint32_t kPlayerTriggerBaseType = 80;
// Events known by id only.
constexpr unsigned int kEventDamagePlayer = 0x07C60BE0;
constexpr unsigned int kEventHitPlayer = 0x3BB155B8;
constexpr unsigned int kEventKilledPlayer = 0x3250101E;
constexpr unsigned int kEventMinigameWin = 0x32AFEB8C;
constexpr unsigned int kEventMinigameLose = 0x5FE41065;
// The damage flag of a kill: no reaction, the hit points go.
constexpr uint32_t kDamageFlagKill = 2;
// Viewports of players outside the shared view.
constexpr int kAIViewport = 2, kDogfightAIViewport = 3;
// Seconds the active-player marker shows after a hand-over.
constexpr float kHandOverMarkerSeconds = 2.0f;

struct EventIds {
    unsigned int controlOff = xStrHash("ControlOff"), controlOn = xStrHash("ControlOn"), kill = xStrHash("Kill");
    unsigned int hit = xStrHash("Hit"), visible = xStrHash("Visible"), fastVisible = xStrHash("FastVisible");
    unsigned int invisible = xStrHash("Invisible"), fastInvisible = xStrHash("FastInvisible");
};
const EventIds& Ids() {
    // Built on the first event, so the names are hashed once and not for every event.
    static const EventIds ids;
    return ids;
}

void DisableGameType(zPlayer* p) {
    if (p->playerInput) p->playerInput->DisablePadType(PADTYPE_GAME);
}
void EnableGameType(zPlayer* p) {
    if (p->playerInput) p->playerInput->EnablePadType(PADTYPE_GAME);
}

eHitSource KillSource(int32_t kind, const xBase* from) {
    switch (kind) {
    case Zozu::eKillType_Standing: return eHitSourceEVENT_KILL;
    case Zozu::eKillType_Drowning: return eHitSourceDEATHPLANE_DROWN;
    case Zozu::eKillType_Falling: return eHitSourceDEATHPLANE_FALL;
    // Kinds without a case of their own are told apart by who sent the kill: a player trigger
    // counts as a death plane, anything else as an event.
    default: return xBaseIsA(from, kPlayerTriggerBaseType) ? eHitSourceDEATHPLANE : eHitSourceEVENT;
    }
}

zCombatDamageInfo MakeDamage(uint32_t flags, xBase* from, float damage, eHitSource source, const xVec3& knockback) {
    zCombatDamageInfo info;
    info.flags = flags;
    info.from = from;
    info.damage = damage;
    info.source = source;
    info.knockback = knockback;
    return info;
}

// The player's viewport cuts to its glide camera, started at the player's place.
void HandOverCamera(zPlayer* p) {
    zCamBiplaneGlide* glide = p->GlideCamera();
    if (!glide || p->viewportIndex < 0 || p->viewportIndex >= kViewportCount) return;
    zCam* cam = zViewportGetCamera(p->viewportIndex);
    if (!cam) return;
    if (p->frame) glide->SetStartingTransform(p->frame->mat);
    glide->owner = p->id;
    cam->camGroup.transition_to(*glide, nullptr, true, true);
}

// Every player's viewport set in container order: the dogfight scenes give each human its own.
void DogfightViewports() {
    const zPlayerContainer& c = globals.players;
    int humans = 0;
    // The people are counted first because the numbering depends on the total. With two or fewer,
    // AI players share one viewport number and people get 0 and 1 in order: AI, person, AI, person
    // becomes 3, 0, 3, 1. With more than two, every player, AI included, takes its own playerIndex
    // and goes through the camera hand-over.
    c.ForEach([&](zPlayer* p) { humans += !p->IsAI(); });
    int next = 0;
    c.ForEach([&](zPlayer* p) {
        if (humans <= 2 && p->IsAI()) {
            p->viewportIndex = kDogfightAIViewport;
            return;
        }
        p->viewportIndex = humans > 2 ? p->playerIndex : next++;
        HandOverCamera(p);
    });
}

} // namespace

void zPlayerEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zPlayer*>(to)->HandleEvent(from, event, params);
}

void zPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    const EventIds& id = Ids();
    if (event == id.controlOff) {
        controlOff |= CONTROL_OWNER_EVENT;
        DisableGameType(this);
        // Drops a ControlOn that Update_Control has not yet carried out; otherwise it would take
        // back the bit just set.
        controlOnEvent = 0;
        controlOffTimer = 1.0f;
        // The controls are already off here; a dead game only skips the stop and the letterbox.
        if (zGameStateGet() == eGameState_Dead) return;
        if (frame) {
            // Old and new position are made equal and both velocities cleared, so no leftover
            // motion is carried into the time without controls.
            frame->oldmat.pos = frame->mat.pos;
            frame->vel = frame->oldvel = {0.0f, 0.0f, 0.0f};
        }
        zLetterbox::AnimateIn();
    } else if (event == id.controlOn) {
        // Only a request: Update_Control clears the owner bit and gives the pad back, so of
        // several control events before it runs the last one decides.
        controlOnEvent = 1;
        zLetterbox::AnimateOut();
    } else if (event == id.kill) {
        // Without its record the kind of death is unknown: nobody dies.
        if (IsDead() || zEntEventParamsMissing("player", this, event, params)) return;
        const int32_t kind = static_cast<const Zozu::EventActionKill*>(params)->param0;
        // A fall costs 1 point and the other kinds the full maximum, though all carry the kill
        // flag.
        const float damage = kind == Zozu::eKillType_Falling ? 1.0f : GetMaximumHitPoints();
        Damage(MakeDamage(kDamageFlagKill, from, damage, KillSource(kind, from), {0.0f, 0.0f, 0.0f}));
    } else if (event == id.hit) {
        // Without a record the hit is 1 point from a general source, with the knockback straight
        // up.
        float damage = 1.0f;
        eHitSource source = eHitSourceGENERAL;
        xVec3 knockback{0.0f, 1.0f, 0.0f};
        if (params) {
            const auto* hit = static_cast<const Zozu::EventActionHit*>(params);
            damage = hit->damage;
            source = static_cast<eHitSource>(static_cast<uint32_t>(hit->hitSource));
            knockback = {hit->knockback[0], hit->knockback[1], hit->knockback[2]};
        }
        if (damage == 0.0f) return;
        // A hit that Damage turns down is not reported back. An accepted one is reported only to
        // another player, so self-inflicted hits and those from any other kind of sender send
        // nothing.
        if (!Damage(MakeDamage(0, from, damage, source, knockback))) return;
        if (!from || from == this || !xBaseIsA(from, kPlayerTypeIndex)) return;
        zEntEvent(this, 0, from, kEventHitPlayer, nullptr, FE_NO);
        // Asked after the damage is applied, so a fatal hit sends the attacker both events, hit
        // first and killed second.
        if (IsDead()) zEntEvent(this, 0, from, kEventKilledPlayer, nullptr, FE_NO);
    } else if (event == kEventDamagePlayer) {
        float damage = 1.0f;
        uint32_t source = eHitSourceEVENT;
        bool spread = false;
        if (params) {
            const auto* dp = static_cast<const Zozu::EventActionDamagePlayer*>(params);
            damage = dp->param0;
            source = dp->param1;
            spread = dp->param2 != 0;
        }
        if (spread) {
            // The damage is split between the first two slots, so 3 becomes 1.5 for each. param2
            // is 0 in the copies: otherwise each receiver would split again and the events would
            // never end. This player takes damage only if it holds one of those slots, through its
            // own copy.
            Zozu::EventActionDamagePlayer half{};
            half.param0 = damage * 0.5f;
            half.param1 = source;
            half.param2 = 0;
            // An empty slot takes nothing.
            for (zPlayer* p : {globals.players.playerArray[0], globals.players.playerArray[1]})
                if (p) zEntEvent(nullptr, 0, p, kEventDamagePlayer, &half, FE_NO);
            return;
        }
        // The knockback is the reverse of the facing direction, so the player is thrown backwards;
        // without a frame it is taken to face along z.
        const xVec3 facing = frame ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
        Damage(MakeDamage(0, from, damage, static_cast<eHitSource>(source), {-facing.x, -facing.y, -facing.z}));
    } else if (event == id.visible || event == id.fastVisible) {
        zPlayerFlags |= kPlayerFlagVisible;
        ShowPlayer();
    } else if (event == id.invisible || event == id.fastInvisible) {
        zPlayerFlags &= ~kPlayerFlagVisible;
        xEntHide(this);
    } else if (event == kEventMinigameWin) {
        awardState = MGAward_Win;
    } else if (event == kEventMinigameLose) {
        awardState = MGAward_Lose;
    } else if (event == kEventSetLightKit) {
        if (zEntEventParamsMissing("player", this, event, params)) return;
        // A kit that is not loaded leaves the model lit as it was.
        if (const Graphics::LightKit* kit = xModelFindLightKit(static_cast<const Zozu::EventActionLightKit*>(params)->lightKitID))
            xModelSetLightKit(ogModel, kit);
    } else if (event == kEventSetTextureBlend) {
        if (!ogModel || zEntEventParamsMissing("player", this, event, params)) return;
        const auto* blend = static_cast<const Zozu::EventActionSetTextureBlend*>(params);
        ogModel->StartTextureBlend(blend->blendTime, blend->blendStart, blend->blendEnd, blend->diffuseTextureID, blend->specularTextureID);
    }
}

void zPlayer::KillAllPlayers(int source) {
    globals.players.ForEach([source](zPlayer* p) {
        if (p->IsDead()) return;
        p->Damage(MakeDamage(kDamageFlagKill, nullptr, p->GetMaximumHitPoints(), static_cast<eHitSource>(source), {0.0f, 0.0f, 0.0f}));
    });
}

// ---- Inputs -----------------------------------------------------------------------------------------

void zPlayer::GetPadConnected() {
    zPlayerInputPadMgr* m = GetPadManager();
    // Slot 0 is always set up for a person, slot 1 only when a second port is known (-1 means
    // none), and higher slots always for the AI, whose HUD entry gets -1 in place of a character.
    if (playerIndex == 0) {
        playerInput = pad = m->SetNewPlayer(this, false);
        zPlayerHudSetPlayer(0, eName);
    } else if (playerIndex == 1 && globals.player2Port != -1) {
        playerInput = pad = m->SetNewPlayer(this, false);
        SwitchedToHuman(true);
        zPlayerHudSetPlayer(1, eName);
        zPlayerHudJoinDrop(1);
    } else if (playerIndex == 1) {
        playerInput = pad = m->SetNewPlayer(this, true);
        zPlayerHudSetPlayer(1, -1);
        zPlayerHudJoinDrop(0);
    } else {
        playerInput = pad = m->SetNewPlayer(this, true);
        zPlayerHudSetPlayer(playerIndex, -1);
    }
}

void zPlayer::DisConnectPad() {
    zPlayerInputPadMgr* m = GetPadManager();
    m->resortPlayersToo = false;
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
        // The person's half of a slot is looked at before the AI half, and the search stops at the
        // first match, so one call releases a single half.
        zPlayerInputPadMgr::PadData* half = m->humanPads[i].owner == this ? &m->humanPads[i]
                                            : m->aiPads[i].owner == this   ? &m->aiPads[i]
                                                                           : nullptr;
        if (!half) continue;
        half->owner = nullptr;
        break;
    }
    playerInput = nullptr;
}

bool zPlayer::IsAI() const {
    zPlayerInput* input = playerInput;
    // A player without an input is not AI, so DogfightViewports and AllControlOff count it among
    // the people.
    return input && input->GetOwnerType() == OWNER_AI;
}

void zPlayer::SwitchedToHuman(bool viewports) {
    if (viewports) {
        if (zSceneIsMultiplayerLevel()) {
            // One more person can change everyone's numbering, so all viewports are dealt again
            // and not just this player's.
            DogfightViewports();
        } else {
            zViewportAddPlayer(0, playerIndex);
            viewportIndex = 0;
        }
    }
    activeTimer = kHandOverMarkerSeconds;
}

void zPlayer::SwitchedToAI(bool viewports) {
    if (zSceneIsMultiplayerLevel()) return;
    if (viewports) {
        // The removal needs the old viewport, so it comes before the index is overwritten.
        zViewportRemovePlayer(viewportIndex, playerIndex);
        viewportIndex = kAIViewport;
    }
    activeTimer = 0.0f;
}

// ---- Controls ---------------------------------------------------------------------------------------

void zPlayer::TurnAllControlsOff(uint32_t owner) {
    globals.players.ForEach([owner](zPlayer* p) {
        // Each owner has its own bit, so turning off twice for one owner still takes a single
        // turning on.
        p->controlOff |= owner;
        DisableGameType(p);
    });
}

void zPlayer::TurnAllControlsOn(uint32_t owner) {
    globals.players.ForEach([owner](zPlayer* p) {
        p->controlOff &= ~owner;
        // The pad comes back only when no owner is left. With bits 1 and 4 set, clearing 4 leaves
        // 1 and the pad stays off; clearing 1 as well gives 0 and enables it.
        if (p->controlOff == 0) EnableGameType(p);
    });
}

bool zPlayer::AllControlOff() {
    // Without players no controls are held off.
    bool any = false, allOff = true;
    globals.players.ForEach([&](zPlayer* p) {
        any = true;
        // One AI player or one player with free controls is enough for false.
        allOff = allOff && p->controlOff != 0 && !p->IsAI();
    });
    return any && allOff;
}

void zPlayer::Update_Control() {
    if (controlOnEvent) {
        // Only the event owner's bit goes; a bit held by another owner keeps the pad off. The
        // request is cleared afterwards, so it works once.
        controlOff &= ~static_cast<uint32_t>(CONTROL_OWNER_EVENT);
        if (controlOff == 0) EnableGameType(this);
    }
    controlOnEvent = 0;
}
