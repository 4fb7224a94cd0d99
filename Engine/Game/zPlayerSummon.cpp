/*
 * Toggles a human's animal partner between hidden and present, with the partner's `hidden` flag
 * choosing the direction. SummonPlayer is the entry point: CallIn shows and places the partner,
 * SendAway starts the walk-off, and Hide takes out a partner that was passed in itself. CallIn
 * also leaves a negative request in `balloonTimeLeft` for the fainted action. The action methods
 * only register "Summon01" and the behaviour while it plays; they do not call the partner in.
 */
#include "Engine/Game/zPlayerSummon.h"

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNAnimalPlayer.h"

namespace {

// The balloon-respawn requests of the fainted action: next to the caller, or in place with or
// without a balloon.
constexpr float kRespawnBesideCaller = -1.0f;
constexpr float kRespawnWithBalloon = -2.0f;
constexpr float kRespawnWithoutBalloon = -3.0f;

// Only the dog and the bird walk off when dismissed; the party mapping makes them animal players.
zVYRNAnimalPlayer* AnimalOf(zVYRNPlayer* partner) {
    const bool animal = partner->eName == PLAYER_BOSK || partner->eName == PLAYER_QUIB;
    // The cast is unchecked, so the name test is what makes it valid. For another character the
    // result is null and SendAway starts no walk-off.
    return animal ? static_cast<zVYRNAnimalPlayer*>(partner) : nullptr;
}

void CallIn(zVYRNPlayer* caller, zVYRNPlayer* partner, bool noBalloon, zDirection* direction) {
    static const unsigned int kPlayerSummoned = xWMLTypesEventID("Player Summoned");
    // Speed left from before the partner was hidden must not carry into the new position.
    if (partner->frame) partner->frame->vel = {0.0f, 0.0f, 0.0f};
    partner->hidden = false;
    partner->SetProxyLayer(ePlayerLayer);
    partner->ClearInteractions();
    // Handlers run while the partner is already visible but not yet placed; SetPlayerTransform
    // comes last.
    zEntEvent(caller, 0, partner, kPlayerSummoned, nullptr, FE_NO);
    // The event's handlers may move the phantom; the partner must collide as a player all the same.
    partner->SetProxyLayer(ePlayerLayer);
    xMat4x3 mat{};
    mat.right = {1.0f, 0.0f, 0.0f};
    mat.up = {0.0f, 1.0f, 0.0f};
    mat.at = {0.0f, 0.0f, 1.0f};
    const xVec3 up{0.0f, 1.0f, 0.0f};
    float yaw = 0.0f;
    if (!direction) {
        partner->balloonTimeLeft = kRespawnBesideCaller;
        partner->balloonFallHeight = zVYRNPlayer::respawnHeight;
        mat.pos = caller->GetGoodPos(caller, 0);
    } else {
        partner->balloonTimeLeft = noBalloon ? kRespawnWithoutBalloon : kRespawnWithBalloon;
        direction->GetLocation(&mat.pos);
        if (noBalloon) {
            // The marker height is lowered by half a capsule: a marker at y 10 and a capsule 2
            // high give y 9. With a balloon the position is raised by `respawnHeight` instead, and
            // the same amount is stored as the fall height.
            mat.pos.y -= 0.5f * partner->GetCapsuleHeight();
            partner->balloonFallHeight = 0.0f;
        } else {
            mat.pos.y += zVYRNPlayer::respawnHeight;
            partner->balloonFallHeight = zVYRNPlayer::respawnHeight;
        }
        yaw = direction->GetYaw();
        xMat3x3Euler(&mat, yaw, 0.0f, 0.0f);
    }
    partner->SetPlayerTransform(mat, &up, &yaw);
}

void SendAway(zVYRNPlayer* partner, zDirection* direction) {
    // A person steering the dog is moved to a human before the walk-off begins, provided that
    // human is driven by the AI.
    if (partner->eName == PLAYER_BOSK) zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToHuman);
    if (zVYRNAnimalPlayer* animal = AnimalOf(partner)) animal->Unsummon(direction);
}

void Hide(zVYRNPlayer* partner) {
    static const unsigned int kPlayerUnsummoned = xWMLTypesEventID("Player Unsummoned");
    // One event goes out per player whose `summon` is this partner, before Reset changes the
    // partner's state.
    globals.players.ForEach([partner](zPlayer* p) {
        if (static_cast<zVYRNPlayer*>(p)->summon == partner) zEntEvent(p, 0, partner, kPlayerUnsummoned, nullptr, FE_NO);
    });
    if (partner->balloon) zBalloonGenerator::GetInstance()->DeactivateBalloon(partner->balloon);
    partner->Reset();
    zSceneSwitchOffPlayer(partner);
    zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kHiddenPartner);
}

} // namespace

// The caller's priority, blend time and flags are ignored in favour of the standard ones. Since
// anSummonCheck returns false, the caller's own check cannot open the transition.
void zPlayerSummon::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                       uint16_t, float, uint32_t, uint32_t, SpecialActions) {
    AddActionTransition(table, fromState, "Summon01", anSummonCheck, check, callback, kActionStandardPriority, kActionStandardBlend, 0, 0);
}

void zPlayerSummon::AddStates(xAnimTable* table) {
    NewState(table, "Summon01", AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

void zPlayerSummon::AddActionTransitions(xAnimTable* table) { manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "Summon*"); }

void zPlayerSummon::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zPlayerSummon::End() { player->fallingTime = 0.0f; }

uint32_t zPlayerSummon::anSummonCheck(xAnimTransition*, xAnimSingle*, void*) { return false; }

bool zPlayerSummon::SummonPlayer(zVYRNPlayer* player, bool noBalloon, zDirection* newDirection) {
    if (!player) return false;
    zVYRNPlayer* partner = player->summon;
    if (partner && !player->isSummon) {
        if (partner->hidden) {
            CallIn(player, partner, noBalloon, newDirection);
        } else {
            SendAway(partner, newDirection);
        }
        // True means that a human with a partner asked, not that something moved: a partner that
        // is neither dog nor bird stays as it is and still gives true.
        return true;
    }
    if (player->isSummon) Hide(player);
    return false;
}
