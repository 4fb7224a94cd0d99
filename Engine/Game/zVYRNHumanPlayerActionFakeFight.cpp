/*
 * Runs a staged fight as a small state machine driven by two members. A request flag lets the
 * AI-driven human in, Begin clears the old partner and sends the call, and a partner stored in npc
 * moves him from waiting to fighting. From then on fightingStarted lets the stop test tell a
 * partner who left from one who has not answered yet. Whatever stops the fight leads through the
 * out animation to idle, except a launch, which cuts in directly.
 */
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Platform/Host/Harness.h"

#include <cmath>

namespace {

constexpr uint32_t kFakeFightCycleFlags = 0x4000;
// Compared with a squared length, so it stands for a distance of 0.00001.
constexpr float kFakeFightLeastSq = 1e-10f;

// The inner tests run while one of the fight's own states plays, so they find the action through
// the playing animation's source. The start test cannot, as the fight is not playing yet, and uses
// the destination.
zVYRNHumanPlayerAIFakeFightDog* FakeFightOfSource(const xAnimSingle* single) {
    zVYRNPlayerAction* action = single ? zVYRNPlayerAction::SourceVYRNAction(single) : nullptr;
    return action && action->GetID() == zVYRNHumanActionID::AIFakeFightDog ? static_cast<zVYRNHumanPlayerAIFakeFightDog*>(action) : nullptr;
}

void FakeFightTrace(const zPlayer* p, const char* what, const xBase* other) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    Host::TracePrint(Host::Trace::Player, "player %d fake fight %s 0x%016llX", p->playerIndex, what,
                     static_cast<unsigned long long>(other ? other->id : 0));
}

} // namespace

uint32_t zVYRNHumanPlayerAIFakeFightDog::GetID() { return zVYRNHumanActionID::AIFakeFightDog; }

void zVYRNHumanPlayerAIFakeFightDog::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                        xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                        uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "AIFakeFightDogPrepare01", anStartCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNHumanPlayerAIFakeFightDog::AddStates(xAnimTable* table) {
    // The two looping states, prepare and cycle, hold until a test moves them on; the in and out
    // states run once and pass on at their end.
    const struct {
        const char* name;
        uint32_t endMode, userFlags;
    } states[] = {{"AIFakeFightDogPrepare01", AnimState_EndLoop, 0},
                  {"AIFakeFightDogIn01", AnimState_EndTransition, 0},
                  {"AIFakeFightDogCycle01", AnimState_EndLoop, kFakeFightCycleFlags},
                  {"AIFakeFightDogOut01", AnimState_EndTransition, 0}};
    for (const auto& s : states)
        NewState(table, s.name, s.endMode, s.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr, nullptr, nullptr,
                 0);
}

void zVYRNHumanPlayerAIFakeFightDog::AddInternalTransitions(xAnimTable* table) {
    // The out state is left out of the sources, so the stop test cannot restart the exit while it
    // plays.
    zPlayerActionNewInternalTransition(table, "AIFakeFightDogPrepare01 AIFakeFightDogIn01 AIFakeFightDogCycle01", "AIFakeFightDogOut01",
                                       anStopCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "AIFakeFightDogPrepare01", "AIFakeFightDogIn01", anStartFightCheck, anStartFightCB, 0);
    // Has no test: it is taken when the in animation has played through.
    zPlayerActionNewInternalTransition(table, "AIFakeFightDogIn01", "AIFakeFightDogCycle01", nullptr, nullptr, AnimTran_Default);
}

void zVYRNHumanPlayerAIFakeFightDog::AddActionTransitions(xAnimTable* table) {
    // Only the out state needs the way to idle, since the others lead on to it through the stop
    // test.
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "AIFakeFightDogOut01");
    manager->AddStandardTransitionsTo(zCommonActionID::HitLaunch, table, "AIFakeFightDog*");
}

void zVYRNHumanPlayerAIFakeFightDog::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    // Until a dog is stored, the closest live enemy within 3 units stands in, so he already faces
    // someone while he waits.
    xBase* target = npc ? npc : zVyrnCombat::GetClosestLiveEnemy(p, kFaceEnemyRange);
    // From here on npc is this local pointer and hides the member of the same name. It is null
    // when there is no target, and then he moves without turning.
    const zNPCBase* npc = zNPCBaseOf(target);
    if (npc && frame) {
        xVec3 at{};
        npc->GetPosition(&at);
        xVec3 d = xVec3Difference(at, frame->mat.pos);
        // Dropping the height keeps the turn level when the target stands higher or lower.
        d.y = 0.0f;
        const float lengthSq = d.length2();
        // Guards the division when both stand on the same spot. Otherwise the direction gets
        // length 1: an offset of (3, 0, 4) has the square 25 and becomes (0.6, 0, 0.8).
        if (lengthSq >= kFakeFightLeastSq) d = xVec3Scaled(d, 1.0f / std::sqrt(lengthSq));
        xEntTurnToFace(p, &d, kTurnSpeed, dt);
    }
    p->HandleMovement(scene, dt, frame);
}

void zVYRNHumanPlayerAIFakeFightDog::Begin() {
    static const unsigned int kDogStartFakeFight = xWMLTypesEventID("Dog Start Fake Fight");
    // Both members must be cleared before the event goes out: an answer can arrive while zEntEvent
    // is still running, and clearing afterwards would wipe the dog just stored.
    npc = nullptr;
    fightingStarted = false;
    zVYRNPlayer* p = Player();
    // No NPC behaviour takes this call yet: a dog's answer comes back as the same event, which the
    // human's event handling stores; the stop test ends a fight no dog answered.
    zNPCBase* enemy = p->vyrnCombat.GetClosestEnemy();
    FakeFightTrace(p, "call", enemy);
    if (enemy) zEntEvent(p, 0, enemy, kDogStartFakeFight, nullptr, FE_NO);
}

uint32_t zVYRNHumanPlayerAIFakeFightDog::anStartCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* fight = zVYRNHumanDestination<zVYRNHumanPlayerAIFakeFightDog>(transition, zVYRNHumanActionID::AIFakeFightDog);
    // The request alone is not enough: a person at the controls never enters the fight. End, Setup
    // and Reset drop the request, so each new fight has to be asked for again.
    return fight && fight->IsEnabled() && fight->player->IsAI() && fight->shouldStart;
}

uint32_t zVYRNHumanPlayerAIFakeFightDog::anStartFightCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNHumanPlayerAIFakeFightDog* fight = FakeFightOfSource(single);
    return fight && fight->npc;
}

uint32_t zVYRNHumanPlayerAIFakeFightDog::anStartFightCB(xAnimTransition*, xAnimSingle* single, void*) {
    // Set on the way from prepare to in, so it is true only once a dog was there; this is what
    // gives a later null npc its meaning in anStopCheck.
    if (zVYRNHumanPlayerAIFakeFightDog* fight = FakeFightOfSource(single)) fight->fightingStarted = true;
    return 0;
}

uint32_t zVYRNHumanPlayerAIFakeFightDog::anStopCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNHumanPlayerAIFakeFightDog* fight = FakeFightOfSource(single);
    if (!fight) return false;
    // Any one reason is enough. With an AI driver, two engaged enemies and a stored dog attacking
    // him, all four are false and the loop goes on; if npc then becomes null, the second turns
    // true and the out animation follows.
    const zVYRNPlayer* p = fight->Player();
    // A dog answers the call at once, from inside Begin; a fight nobody answered has no dog attacking
    // him and stops.
    return !p->IsAI() || (fight->fightingStarted && !fight->npc) || p->vyrnCombat.numEnemies == 0 || !p->vyrnCombat.IsAttackingMe(fight->npc);
}
