/*
 * Handles a player who faints, and brings one back under a balloon cluster. From FaintIn01 the
 * player either lies down in Faint01 or, when BalloonRespawnCheck passes, is moved to a respawn
 * place and floats down in FaintBalloon01. Move lowers it and uses up balloonFallHeight until
 * anLandCheck passes; LetBalloonRise then frees the cluster. The field balloonTimeLeft has two
 * uses: a negative value asks for a respawn, and LetBalloonRise sets it to the rise time. Update
 * also starts the scene reset once the first player has been dead long enough.
 */
#include "Engine/Game/zVYRNPlayerActionFainted.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInventory.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>

namespace {

// Every faint state hands over to the next action when it ends.
constexpr uint32_t kFaintStateUserFlags = 0x20;
// The player is defeated while it lies fainted.
constexpr uint32_t kFaintDefeatedFlag = 0x8000;
// A vertical speed this small counts as none.
constexpr float kFaintStill = 0.00001f;
// Move takes the absolute value of the speed, so the sign gives the direction for other readers of
// vel.y but doesn't change the drop.
constexpr float kFaintRespawnFallSpeed = -5.0f;
constexpr float kFaintSlowestFloat = 1.0f;
// The speed a carried or landed player is given downwards.
constexpr float kFaintGravity = -9.8f;
// The cluster hangs this far above the top of the capsule.
constexpr float kFaintAnchorClearance = 0.1f;
// Life spans of a fainted player's cluster: the characters', and anybody else's.
constexpr float kFaintBalloonLife = 10.0f;
constexpr float kFaintOtherBalloonLife = 15.0f;
constexpr int kFaintBalloonGroup = 1;
// Seconds a let-go cluster rises.
constexpr float kFaintBalloonRiseTime = 5.0f;
// The old man's cluster is let go a little to his left.
constexpr float kFaintOsricBalloonSide = -0.2f;
// The package's left variation is the one a faint plays.
constexpr int kFaintVariation = 0;
// The cord: its length, nodes, drift and relaxation passes.
constexpr float kFaintCordLength = 0.1f;
constexpr int kFaintCordNodes = 2;
constexpr int kFaintCordPasses = 10;
constexpr int kFaintCordAlignPasses = 20;

enum class RespawnMode { Normal, InPlaceWithBalloon, InPlaceWithoutBalloon };

// The respawn request that balloonTimeLeft holds: -2 and -3 bring the player back where it is.
RespawnMode RespawnModeOf(float request) {
    // The ratio is compared with 1 to allow for rounding. For -2 the first expression is 0 and
    // matches; for -3 it is 0.5 and falls through to the next line; -1 or 0 matches neither and
    // gives Normal.
    if (std::fabs(request / -2.0f - 1.0f) <= kFaintStill) return RespawnMode::InPlaceWithBalloon;
    if (std::fabs(request / -3.0f - 1.0f) <= kFaintStill) return RespawnMode::InPlaceWithoutBalloon;
    return RespawnMode::Normal;
}

// How far above the feet each character's cluster is asked for at a respawn.
float BalloonHeightAtRespawn(ePlayerName name) {
    switch (name) {
    case PLAYER_OSRIC: return 2.0f;
    case PLAYER_JORY: return 1.4f;
    case PLAYER_BOSK: return 0.9f;
    case PLAYER_QUIB: return 9.7f;
    default: return 0.0f;
    }
}

bool HasRespawnBalloon(ePlayerName name) { return name == PLAYER_OSRIC || name == PLAYER_JORY || name == PLAYER_BOSK || name == PLAYER_QUIB; }

// Where the cord hangs from the player, and where a let-go cluster starts its rise.
xVec3 BalloonOffset(const zVYRNPlayer* p) {
    switch (p->eName) {
    case PLAYER_QUIB: return {0.0f, 2.7f, 0.0f};
    case PLAYER_BOSK: return {0.0f, 0.9f, 0.0f};
    case PLAYER_JORY: return {0.0f, 1.4f, 0.0f};
    case PLAYER_OSRIC: {
        // Without a frame the x axis stands in for the player's right. With right at (1, 0, 0) the
        // offset comes to (-0.2, 2.0, 0).
        const xVec3 right = p->frame ? p->frame->mat.right : xVec3{1.0f, 0.0f, 0.0f};
        return xVec3Sum({0.0f, 2.0f, 0.0f}, xVec3Scaled(right, kFaintOsricBalloonSide));
    }
    default: return {0.0f, 0.0f, 0.0f};
    }
}

xVec3 PlayerPosition(const zVYRNPlayer* p) { return p->frame ? p->frame->mat.pos : p->Position(); }

// The player whose companion this one is (the last one listed), or null.
zVYRNPlayer* Summoner(const zVYRNPlayer* summoned) {
    zVYRNPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        // The cast relies on the listed players all being zVYRNPlayer objects.
        if (static_cast<zVYRNPlayer*>(p)->summon == summoned) found = static_cast<zVYRNPlayer*>(p);
    });
    return found;
}

} // namespace

// Null comes back for a state of another action, so the static callbacks below can test a single
// pointer.
zPlayerFainted* zPlayerFainted::FaintedOf(const xAnimState* state) {
    zVYRNPlayerAction* action = StateVYRNAction(state);
    return action && action->GetID() == zVYRNActionID::Fainted ? static_cast<zPlayerFainted*>(action) : nullptr;
}

void zPlayerFainted::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                        uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "FaintIn01", anFaintCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerFainted::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zFaintBE, nullptr, nullptr, nullptr, 0);
    };
    add("FaintIn01", AnimState_EndTransition, kFaintStateUserFlags);
    add("Faint01", AnimState_EndLoop, kFaintStateUserFlags);
    // The extra flag marks the two balloon states for IsBalloonFalling, so Move goes on lowering
    // the player during FaintBalloonLand01 as well.
    add("FaintBalloon01", AnimState_EndLoop, kFaintStateUserFlags | kBalloonStateFlag);
    add("FaintBalloonLand01", AnimState_EndTransition, kFaintStateUserFlags | kBalloonStateFlag);
}

void zPlayerFainted::AddInternalTransitions(xAnimTable* table) {
    // The check on this row does the whole respawn itself, so the player has already been moved
    // when the state changes.
    zPlayerActionNewInternalTransition(table, "FaintIn01", "FaintBalloon01", anBalloonRespawnCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "FaintBalloon01", "FaintBalloonLand01", anLandCheck, anBalloonCB, 0);
    zPlayerActionNewInternalTransition(table, "FaintIn01", "Faint01", nullptr, anRevealCB, AnimTran_Default);
}

void zPlayerFainted::AddActionTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, xAnimTransitionCB callback, uint32_t flags) {
        AddActionTransition(table, from, to, check, nullptr, callback, kActionStandardPriority, kActionStandardBlend, flags, 0);
    };
    // This way out skips FaintBalloonLand01 and with it anBalloonCB, so its own callback has to
    // let the cluster go.
    add("FaintBalloon01", "Idle01", anFallOffBalloonCheck, anBalloonExternalCB, 0);
    add("FaintBalloonLand01", "FallIdle01", anFallOffBalloonCheck, nullptr, AnimTran_Default);
    add("FaintBalloonLand01", "Idle01", nullptr, nullptr, AnimTran_Default);
    add("FaintBalloon*", "SwimBegin01", anSwimCheck, nullptr, 0);
}

void zPlayerFainted::Reveal() {
    // The flag limits the reveal to once per Begin. End calls this too, so a player who leaves the
    // faint early doesn't stay hidden.
    if (calledReveal) return;
    calledReveal = true;
    player->ShowPlayer();
    player->zPlayerFlags |= kPlayerFlagVisible;
}

void zPlayerFainted::Begin() {
    calledReveal = false;
    const xVec3 at = PlayerPosition(Player());
    // Update pins a player with a cluster to this x and z.
    oX = at.x;
    oZ = at.z;
    player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    if (player->frame) player->frame->vel.x = player->frame->vel.z = 0.0f;
    GlobalGetSoundModule()->SoundCategoryStopAllEvents("dialog");
    ++player->playStats.timesDefeated;
    player->zPlayerFlags |= kFaintDefeatedFlag;
    // The delay isn't running yet; Update counts it down while the first player is dead.
    resetTimer = kPartyDownDelay;
}

void zPlayerFainted::End() {
    Reveal();
    Player()->currentHitType = eHitType_None;
}

bool zPlayerFainted::IsBalloonFalling() const {
    const xAnimState* state = player->CurrentAnimState();
    return state && (state->UserFlags & kBalloonStateFlag);
}

// Decides on a respawn and, if there is one, carries it out before returning true. It must
// therefore be evaluated just where the transition may really be taken.
bool zPlayerFainted::BalloonRespawnCheck() {
    zVYRNPlayer* p = Player();
    const bool lost = p->currentHitType == eHitType_InfiniteFall || p->currentHitType == eHitType_Drown;
    // A player who is merely defeated, with no request pending, stops here and goes on to Faint01.
    // An endless fall, a drowning or a negative balloonTimeLeft continues.
    if (!lost && p->balloonTimeLeft >= 0.0f) return false;
    p->zPlayerFlags |= kPlayerFlagFloorReady;
    p->SetProxyLayer(ePlayerLayer);
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    if (p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};

    // A lost player without a request has a balloonTimeLeft of 0 or more, which reads as Normal.
    const RespawnMode mode = RespawnModeOf(p->balloonTimeLeft);
    const bool withBalloon = mode != RespawnMode::InPlaceWithoutBalloon;
    xVec3 at = PlayerPosition(p);
    // A request outranks the hit type: a falling player who also has one is placed by the request.
    if (p->balloonTimeLeft < 0.0f) {
        p->ShowPlayer();
        p->zPlayerFlags |= kPlayerFlagVisible;
        // Brought back to the one who summoned it; with nobody summoning it, to its own safe place.
        if (mode == RespawnMode::Normal) {
            zVYRNPlayer* summoner = Summoner(p);
            at = summoner ? summoner->GetGoodPos(summoner, 0) : p->GetGoodPos(p, 0);
        }
    } else {
        at = p->GetGoodPos(p, 1);
    }
    if (p->frame) p->frame->vel.y = withBalloon ? kFaintRespawnFallSpeed : 0.0f;
    if (mode == RespawnMode::Normal) {
        // The player is raised by the same height that it is then given to lose, so the float
        // should end at the chosen place. Brought back in place, it has 0 left and anLandCheck
        // counts the drop as spent at once.
        at.y += zVYRNPlayer::respawnHeight;
        p->balloonFallHeight = zVYRNPlayer::respawnHeight;
    } else {
        p->balloonFallHeight = 0.0f;
    }

    if (p->frame) newMat = p->frame->mat;
    newMat.pos = at;
    p->SetPlayerTransform(newMat, nullptr, nullptr);
    // Left at eHitType_InfiniteFall, the hit type would satisfy anFaintCheck again.
    p->currentHitType = eHitType_None;
    // The pinned place must move along with the player; otherwise Update would drag it back to
    // where it fainted.
    oX = at.x;
    oZ = at.z;
    // The bird floats down on its short capsule.
    if (p->eName == PLAYER_QUIB) static_cast<zQuibPlayer*>(p)->SwapCapsule(true);

    zBalloonGenerator* generator = zBalloonGenerator::GetInstance();
    zBalloonCluster* previous = p->balloon;
    // With the old cluster set aside, the mode without a balloon leaves this null.
    p->balloon = nullptr;
    if (withBalloon) {
        const xVec3 anchor{at.x, at.y + p->GetCapsuleHeight() + kFaintAnchorClearance, at.z};
        const float life = HasRespawnBalloon(p->eName) ? kFaintBalloonLife : kFaintOtherBalloonLife;
        // The height is added to the anchor, not to the feet. For PLAYER_JORY the cluster is asked
        // for at at.y plus the capsule height, plus 0.1, plus 1.4.
        p->balloon = generator->ActivateNextAvailable(nullptr, {anchor.x, anchor.y + BalloonHeightAtRespawn(p->eName), anchor.z}, life,
                                                      kFaintBalloonGroup);
    }
    // A cluster still held from before goes back in every mode, so none is left hanging unowned.
    if (previous) generator->DeactivateBalloon(previous);
    if (withBalloon) {
        // While this is false, Update keeps the cord's root on the player.
        p->balloonRise = false;
        // No cluster may be to hand. The player then floats down without one, since Move doesn't
        // depend on it.
        if (zBalloonCluster* b = p->balloon) {
            b->cord.Setup(kFaintCordLength, kFaintCordNodes, {0.0f, 1.0f, 0.0f}, kFaintCordPasses);
            b->cord.FindMaterials();
            b->cord.Align(b->GetCurrentAbsAttachPoint(), kFaintCordAlignPasses);
        }
    }
    zPlayerSwitcher::Update(0.0f, 2);
    // The jump to the respawn point is no crossing of the triggers on the way.
    p->trigLastFramePos.x = zPlayer::kTrigUnset;
    return true;
}

void zPlayerFainted::Move(xScene*, float dt, xEntFrame* frame) {
    // In the states without a balloon the player gets no movement at all from this action.
    if (!IsBalloonFalling()) return;
    zVYRNPlayer* p = Player();
    p->HandleControl(dt);
    if (!frame) return;
    // A minimum speed keeps the float from stalling. A speed of 0 becomes 1.0, which at a dt of
    // 0.02 lowers the player by 0.02; at -9.8 the drop is 0.196.
    if (std::fabs(frame->vel.y) < kFaintSlowestFloat) frame->vel.y = kFaintSlowestFloat;
    const float drop = std::fabs(dt * frame->vel.y);
    frame->dpos.y -= drop;
    frame->mode |= kFrameDpos;
    // What is left of the height is the second way to land, in case no floor is found.
    p->balloonFallHeight -= drop;
}

void zPlayerFainted::LetBalloonRise() {
    zVYRNPlayer* p = Player();
    Reveal();
    p->balloonHeightMod = 0.0f;
    // Besides timing the rise, a value above 0 ends the respawn request, which would otherwise
    // pass anFaintCheck again.
    p->balloonTimeLeft = kFaintBalloonRiseTime;
    p->balloonRise = true;
    // This undoes the swap to the short capsule made at the respawn.
    if (p->eName == PLAYER_QUIB) static_cast<zQuibPlayer*>(p)->SwapCapsule(false);
    p->balloonPos = xVec3Sum(PlayerPosition(p), BalloonOffset(p));
}

uint32_t zPlayerFainted::BalloonCB() {
    LetBalloonRise();
    // The landing route also resets the AI's switching; BalloonExternalCB, for leaving straight
    // from the air, doesn't.
    Player()->playerAI.SwitchReset();
    return 0;
}

uint32_t zPlayerFainted::BalloonExternalCB() {
    LetBalloonRise();
    return 0;
}

void zPlayerFainted::Update(float dt) {
    // Nothing is updated during a fade-out, so resetTimer stops as well and doesn't ask for
    // another fade.
    if (sceneFade.state == SceneFade::kFadingOut) return;
    zVYRNPlayer* p = Player();
    p->DefaultUpdate(dt);
    if (zBalloonCluster* b = p->balloon) {
        if (xEntFrame* frame = p->frame) {
            // This comes after DefaultUpdate so that any sideways drift from it is overwritten.
            // Height is left to Move, and the model gets the same x and z so that it stays with
            // the frame.
            frame->vel.y = kFaintGravity;
            frame->mat.pos.x = oX;
            frame->mat.pos.z = oZ;
        }
        if (p->ogModel) {
            xMat4x3* model = xModelMat(p->ogModel);
            model->pos.x = oX;
            model->pos.z = oZ;
        }
        // Once the cluster is rising, the root is no longer tied to the player.
        if (!p->balloonRise) b->cord.root = xVec3Sum(PlayerPosition(p), BalloonOffset(p));
        b->Update(dt);
    }
    // The player in slot 0 alone decides whether the scene restarts; with an empty list nothing
    // more happens.
    zPlayer* first = globals.players.numPlayers > 0 ? globals.players.playerArray[0] : nullptr;
    if (!first || !first->IsDead()) return;
    for (int i = 1; i < globals.players.numPlayers && i < kMaxPlayers; ++i) {
        zPlayer* other = globals.players.playerArray[i];
        if (other && !other->IsAI()) zPlayerSwitcher::Update(0.0f, 1);
    }
    zPlayer::inventory.EverDieInLevel = true;
    resetTimer -= dt;
    // The reset is passed on as the fade's callback instead of being run here, in the middle of a
    // player's update.
    if (resetTimer < 0.0f) zSceneFadeOut(_PlayersDeadSceneResetCB, true);
}

void zPlayerFainted::_PlayersDeadSceneResetCB() { zSceneReset(); }

uint32_t zPlayerFainted::anFaintCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerFainted* a = transition ? FaintedOf(transition->Dest) : nullptr;
    if (!a || !a->IsEnabled()) return false;
    zVYRNPlayer* p = a->Player();
    // Drowning isn't a reason by itself: a drowned player gets in when it is dead or has a request
    // pending. BalloonRespawnCheck then recognises the hit type.
    return p->balloonTimeLeft < 0.0f || p->IsDead() || p->currentHitType == eHitType_InfiniteFall;
}

uint32_t zPlayerFainted::anBalloonRespawnCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerFainted* a = single ? FaintedOf(single->State) : nullptr;
    return a && a->BalloonRespawnCheck();
}

uint32_t zPlayerFainted::anLandCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerFainted* a = single ? FaintedOf(single->State) : nullptr;
    if (!a) return false;
    // The current action can hold the landing back until its window opens.
    if (zVYRNPlayerAction* current = a->CurrentVYRNAction(); current && !current->LandingWindowOpen()) return false;
    zVYRNPlayer* p = a->Player();
    const float height = zVYRNPlayer::respawnHeight;
    // This holds once balloonFallHeight has dropped to 0 or below. With a respawn height of 10 and
    // 2 left, 8 >= 10 fails; with 0 left, 10 >= 10 passes.
    const bool spent = height - p->balloonFallHeight >= height;
    if (!a->LandingReady() && !spent) return false;
    p->SetProxyLayer(ePlayerLayer);
    p->currentHitType = eHitType_None;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // A clear downward speed also keeps anFallOffBalloonCheck, which looks for one close to 0,
    // from passing on this value.
    if (p->frame) p->frame->vel.y = kFaintGravity;
    return true;
}

uint32_t zPlayerFainted::anBalloonCB(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerFainted* a = transition ? FaintedOf(transition->Dest) : nullptr;
    return a ? a->BalloonCB() : 0;
}

uint32_t zPlayerFainted::anRevealCB(xAnimTransition* transition, xAnimSingle*, void*) {
    if (zPlayerFainted* a = transition ? FaintedOf(transition->Dest) : nullptr) a->Reveal();
    return 0;
}

uint32_t zPlayerFainted::anFallOffBalloonCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerFainted* a = single ? FaintedOf(single->State) : nullptr;
    if (!a || !a->IsEnabled()) return false;
    const zPlayer* p = a->player;
    const float vy = p->frame ? p->frame->vel.y : 0.0f;
    // The player must have next to no vertical speed and nothing under it. A missing frame counts
    // as a speed of 0.
    return vy >= -kFaintStill && vy <= kFaintStill && !p->floor_object.pointer;
}

uint32_t zPlayerFainted::anBalloonExternalCB(xAnimTransition* transition, xAnimSingle* single, void* object) {
    // The change of action has to come first, because prevActionID is read below to find the faint
    // that was just left.
    ActionChange(transition, single, object);
    auto* next = transition && transition->Dest ? static_cast<zPlayerAction*>(transition->Dest->CallbackData) : nullptr;
    zPlayerActionManager* m = next ? next->manager : nullptr;
    if (!m || !m->IsEnabled(zVYRNActionID::Fainted)) return 0;
    zPlayerAction* previous = m->GetAction(m->prevActionID);
    zCommonPlayerAction* common = previous ? previous->AsCommonAction() : nullptr;
    zVYRNPlayerAction* vyrn = common ? common->AsVYRNAction() : nullptr;
    // The ID is tested before the cast. If any link on the way here is null, the cluster isn't let
    // go by this callback.
    if (vyrn && vyrn->GetID() == zVYRNActionID::Fainted) static_cast<zPlayerFainted*>(vyrn)->BalloonExternalCB();
    return 0;
}

uint32_t zPlayerFainted::anSwimCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerFainted* a = single ? FaintedOf(single->State) : nullptr;
    return a && a->IsEnabled() && a->Player()->bodyOfWater;
}

void zFaintBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // The animation comes from the water the player is in. Out of water, the state keeps the data
    // it already has.
    zAnimPackage* package = p->bodyOfWater ? p->bodyOfWater->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kFaintVariation), 0);
}
