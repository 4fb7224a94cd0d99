/*
 * Runs the struggle as four looping states, standing or walking and shaking or not. Update turns
 * presses and shakes into a short timer, and the internal tests read that timer and the player's
 * speed to move between the states. The clinging NPC, held by the human player, governs both ends:
 * the entry needs it present and the normal exit needs it gone. Before a state starts, its front
 * or back clip is chosen from the side the NPC clings to.
 */
#include "Engine/Game/zVYRNHumanPlayerActionSpider.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"

#include <cmath>

namespace {

// Shaking adds 0x4000 to the flags of the plain state and walking adds 0x8, so walking while
// shaking holds both: 0x400 + 0x4000 + 0x8 = 0x4408.
constexpr uint32_t kSpiderIdleFlags = 0x400;
constexpr uint32_t kSpiderShakeFlags = 0x4400;
constexpr uint32_t kSpiderWalkFlags = 0x408;
constexpr uint32_t kSpiderWalkShakeFlags = 0x4408;
// Inside the struggle, the changes of stance come before the loops.
constexpr uint16_t kSpiderStancePriority = 1100;
// The remote must report more than this many shakes.
constexpr unsigned int kSpiderShakesNeeded = 1;
// With a switch time of 0.1 s each picture is requested for 0.101 s, slightly longer than the
// interval, so it lasts until the next flip replaces it.
constexpr float kSpiderIconHoldFactor = 1.01f;

// The ID is checked before the downcast, so a state of another action gives null and the tests
// built on this answer false.
zVYRNHumanPlayerSpiderAttached* SpiderOf(const xAnimState* state) {
    zVYRNPlayerAction* action = state ? zVYRNPlayerAction::StateVYRNAction(state) : nullptr;
    return action && action->GetID() == zVYRNHumanActionID::SpiderAttached ? static_cast<zVYRNHumanPlayerSpiderAttached*>(action) : nullptr;
}

// The struggle the source state belongs to (the internal tests read the running struggle).
zVYRNHumanPlayerSpiderAttached* SpiderOfSource(const xAnimSingle* single) { return single ? SpiderOf(single->State) : nullptr; }

// The cast is unchecked: this action may only be given to a zVYRNHumanPlayer, whose attachment
// fields the tests read.
zVYRNHumanPlayer* SpiderHuman(const zVYRNHumanPlayerSpiderAttached* spider) { return static_cast<zVYRNHumanPlayer*>(spider->Player()); }

// An AI-driven player counts as controllable even while controlOff is set.
bool SpiderControllable(const zVYRNPlayer* p) { return p->controlOff == 0 || p->IsAI(); }

} // namespace

uint32_t zVYRNHumanPlayerSpiderAttached::GetID() { return zVYRNHumanActionID::SpiderAttached; }

void zVYRNHumanPlayerSpiderAttached::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                        xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                        uint32_t userFlags, SpecialActions) {
    // The struggle is entered standing and not shaking. A player who is already walking reaches
    // SpiderWalk01 through the internal transitions.
    AddActionTransition(table, fromState, "SpiderIdle01", anAttachCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zVYRNHumanPlayerSpiderAttached::ContextCheckForActivity() {
    if (manager->currentAction != this) return;
    manager->contextManager.DisplayContextActionText(Zozu::eContextActionID_WiiShake, player);
}

void zVYRNHumanPlayerSpiderAttached::AddStates(xAnimTable* table) {
    const struct {
        const char* name;
        uint32_t userFlags;
    } states[] = {{"SpiderIdle01", kSpiderIdleFlags},
                  {"SpiderShake01", kSpiderShakeFlags},
                  {"SpiderWalk01", kSpiderWalkFlags},
                  {"SpiderWalkShake01", kSpiderWalkShakeFlags}};
    for (const auto& s : states)
        NewState(table, s.name, AnimState_EndTranToSelf, s.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zVYRNHumanPlayerSpiderBeforeEnter,
                 nullptr, nullptr, nullptr, 0);
}

void zVYRNHumanPlayerSpiderAttached::AddInternalTransitions(xAnimTable* table) {
    // Each checked row changes one thing, either shaking or walking. A standing player who starts
    // both at once therefore gets to SpiderWalkShake01 in two steps, through SpiderShake01 or
    // SpiderWalk01. A new state needs its own unchecked row to itself, or it will not loop as
    // these do.
    const struct {
        const char* from;
        const char* to;
        xAnimTransitionCB check; ///< none: the loop at the animation's end
    } rows[] = {
        {"SpiderIdle01", "SpiderShake01", anShakeCheck},          {"SpiderIdle01", "SpiderWalk01", anSpiderMoveCheck},
        {"SpiderIdle01", "SpiderIdle01", nullptr},                {"SpiderShake01", "SpiderIdle01", anNoShakeCheck},
        {"SpiderShake01", "SpiderWalkShake01", anSpiderMoveCheck}, {"SpiderShake01", "SpiderShake01", nullptr},
        {"SpiderWalk01", "SpiderIdle01", anSpiderStopCheck},      {"SpiderWalk01", "SpiderWalkShake01", anShakeCheck},
        {"SpiderWalk01", "SpiderWalk01", nullptr},                {"SpiderWalkShake01", "SpiderWalk01", anNoShakeCheck},
        {"SpiderWalkShake01", "SpiderShake01", anSpiderStopCheck}, {"SpiderWalkShake01", "SpiderWalkShake01", nullptr},
    };
    for (const auto& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.check ? 0 : AnimTran_Default, 0, 0.0f, 0.0f,
                                r.check ? kSpiderStancePriority : kActionStandardPriority, 0, kActionStandardBlend, nullptr);
}

void zVYRNHumanPlayerSpiderAttached::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, "Spider*", anExitCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  DefaultAction);
    // No attachment test is passed for these, so they can break into the struggle while the NPC
    // still clings. The casts give the braced list a single element type.
    for (uint32_t id : {zCommonActionID::Hit, static_cast<uint32_t>(zVYRNActionID::Fainted), static_cast<uint32_t>(zVYRNActionID::Trapped),
                        static_cast<uint32_t>(zVYRNActionID::CaveWorm), static_cast<uint32_t>(zVYRNActionID::Plant), zCommonActionID::HitLaunch})
        manager->AddStandardTransitionsTo(id, table, "Spider*");
}

void zVYRNHumanPlayerSpiderAttached::Update(float dt) {
    zVYRNPlayerAction::Update(dt);
    zVYRNPlayer* p = Player();
    masher.currentTime += dt;
    // The test for a positive switch time keeps fmod from dividing by zero. The remainder carries
    // over: at 0.1 s, a time of 0.124 becomes 0.024. A long frame reaching 0.25 leaves 0.05 and
    // still flips the icon only once.
    if (masher.currentTime > masher.iconSwitchTime && masher.iconSwitchTime > 0.0f) {
        masher.currentTime = std::fmod(masher.currentTime, masher.iconSwitchTime);
        masher.iconMashUp = !masher.iconMashUp;
        if (!p->IsAI() && p->overheadImage.uiImage)
            p->SetOverheadImageTexture(masher.iconMashUp ? masher.StrHashButtonUp : masher.StrHashButtonDown,
                                       kSpiderIconHoldFactor * masher.iconSwitchTime);
    }
    zPlayerInput* input = p->playerInput;
    // The shake count must be at least 2, while a single press is enough. Without an input object
    // nothing registers and the timer just runs down.
    const bool mashed = input && (input->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true) ||
                                  input->GetShakeCount(Zozu::ePad_Primary) > kSpiderShakesNeeded);
    // A press refills the timer to 0.3 s and does not add to it, so quick presses cannot build up
    // a longer shake. The last step may go below zero, for example from 0.01 to -0.02 with a dt of
    // 0.03, and the timer then rests there; anNoShakeCheck therefore tests for zero or less.
    if (mashed) buttonMashTimer = kMashHold;
    else if (buttonMashTimer > 0.0f) buttonMashTimer -= dt;
}

// Clearing the timer keeps a leftover from an earlier struggle from starting this one in a shake.
void zVYRNHumanPlayerSpiderAttached::Begin() {
    buttonMashTimer = 0.0f;
    masher.Setup(Player(), kShakePromptKind, kIconSwitchTime, false);
}

uint32_t zVYRNHumanPlayerSpiderAttached::anAttachCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    auto* spider = zVYRNHumanDestination<zVYRNHumanPlayerSpiderAttached>(transition, zVYRNHumanActionID::SpiderAttached);
    return spider && spider->IsEnabled() && SpiderHuman(spider)->attachedNPC;
}

uint32_t zVYRNHumanPlayerSpiderAttached::anExitCheck(xAnimTransition*, xAnimSingle* single, void*) {
    // The struggle is taken from the source state because the destination here is idle, walk or
    // run.
    zVYRNHumanPlayerSpiderAttached* spider = SpiderOfSource(single);
    return spider && spider->IsEnabled() && !SpiderHuman(spider)->attachedNPC;
}

uint32_t zVYRNHumanPlayerSpiderAttached::anShakeCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNHumanPlayerSpiderAttached* spider = SpiderOfSource(single);
    return spider && spider->buttonMashTimer > 0.0f;
}

uint32_t zVYRNHumanPlayerSpiderAttached::anNoShakeCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNHumanPlayerSpiderAttached* spider = SpiderOfSource(single);
    return spider && spider->buttonMashTimer <= 0.0f;
}

uint32_t zVYRNHumanPlayerSpiderAttached::anSpiderMoveCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zVYRNHumanPlayerSpiderAttached* spider = SpiderOfSource(single);
    if (!spider) return false;
    const zVYRNPlayer* p = spider->Player();
    // A player without a slip action counts as not slipping.
    const zCommonPlayerAction* slip = spider->CommonAction(zCommonActionID::Slip);
    return SpiderControllable(p) && (p->speed == 1 || p->speed == 2) && !(slip && slip->IsSlipping());
}

// Reads the destination, which works because both rows using it lead to states of this same
// action. It is not the exact opposite of anSpiderMoveCheck: a slip or a speed of 3 prevents
// walking from starting but does not end it.
uint32_t zVYRNHumanPlayerSpiderAttached::anSpiderStopCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* dest = zVYRNPlayerAction::DestinationVYRNAction(transition);
    if (!dest || !dest->IsEnabled()) return false;
    const zVYRNPlayer* p = dest->Player();
    return !SpiderControllable(p) || p->speed == 0;
}

void zVYRNHumanPlayerSpiderAttached::zVYRNHumanPlayerSpiderBeforeEnter(xAnimPlay*, xAnimState* state, void*) {
    const xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    zVYRNHumanPlayerSpiderAttached* spider = SpiderOf(state);
    if (!files || files->Count < 2 || !spider) return;
    const zVYRNHumanPlayer* human = SpiderHuman(spider);
    // The back clip is also the choice when no NPC is attached any more.
    const uint32_t wanted = xStrHash(human->attachedNPC && !human->attachOnBack ? "front" : "back");
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    // The first file is set beforehand, so a state without a file for the wanted side still plays
    // something.
    state->Data = files->Files[0].File;
    for (uint32_t i = 0; i < count; ++i)
        if (files->Files[i].ID == wanted) state->Data = files->Files[i].File;
}
