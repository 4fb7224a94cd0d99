/*
 * Binds a playable character to its behaviour trees and steers what those trees work from. Setup
 * comes first, since it stores the character that the distance, follow and trace code reads. Each
 * update lets the active command choose its action set before the trees run, while orders such as
 * a move travel through blackboard variables. The follow decision is separate: it weighs static
 * switches shared by every companion against the nearest person's position and current action.
 */
#include "Engine/Game/zPlayerAI.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayerAICommand.h"
#include "Engine/Game/zPlayerAIBTActionBuilder.h"
#include "Engine/Game/zPlayerAIBTConditionBuilder.h"
#include "Engine/Game/zPlayerAICommandActionSet.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Platform/Host/Harness.h"

#include <new>

bool zPlayerAI::follow = true;
bool zPlayerAI::noPathNoFollow = false;

namespace {

// The person's character's actions during which the companion keeps its place: bounced by the
// bird springboard, caught by a plant or a cave worm, and the three character-specific actions.
constexpr uint32_t kAINoFollowActions[] = {0x17, 0x1A, 0x1B, 0x28, 0x33, 0x34};
constexpr uint32_t kAIActionBalloonBounce = 0x18;
constexpr uint32_t kAIActionFainted = 0x21;
// The state flag of a fainted character's floating states.
constexpr uint32_t kAIBalloonFallingFlag = 0x10000;
// With enemies alive the companion keeps this many times further behind.
constexpr float kAIEnemyFollowScale = 2.5f;

// Null when the heap has no room, so the constructor never runs on a missing block.
template <typename T>
T* MakeAIBuilder(zBTClient* client, zCommonPlayer* player) {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_AI_Player);
    return block ? new (block) T(client, player) : nullptr;
}

bool AIBalloonFalling(zPlayer* p) {
    const xAnimState* state = p->CurrentAnimState();
    return state && (state->UserFlags & kAIBalloonFallingFlag);
}

// Fainting alone does not hold the companion back; the animation state must carry the floating
// flag as well.
bool KeepsCompanionBack(zPlayer* person) {
    const uint32_t action = person->actionManager.GetCurrentActionID();
    for (uint32_t id : kAINoFollowActions)
        if (action == id) return true;
    return action == kAIActionFainted && AIBalloonFalling(person);
}

} // namespace

void zPlayerAI::Setup(zCommonPlayer* player) {
    thePlayer = player;
    // The character is stored before this call, so GetOwner already answers with it during client
    // set-up.
    SetupClient(xUIDMgrFindUID(player->GetBehaviorSetRefHash()));
    actionBuilder = MakeAIBuilder<zPlayerAIBTActionBuilder>(this, player);
    conditionBuilder = MakeAIBuilder<zPlayerAIBTConditionBuilder>(this, player);
}

void zPlayerAI::SetupInterpreter() { interpreter.Setup(256, 16); }

void zPlayerAI::RegisterVariables() {
    const xVec3 zero{0.0f, 0.0f, 0.0f};
    // Looking each variable up first lets a repeated registration keep the values already written.
    if (!blackboard.Find(PLAYERAI_VAR_CURR_DEST)) blackboard.AddVariable<xVec3>(PLAYERAI_VAR_CURR_DEST, zero);
    if (!blackboard.Find(PLAYERAI_VAR_FACING)) blackboard.AddVariable<xVec3>(PLAYERAI_VAR_FACING, zero);
    if (!blackboard.Find(PLAYERAI_VAR_COMMAND)) blackboard.AddVariable<int>(PLAYERAI_VAR_COMMAND, 0);
    if (!blackboard.Find(PLAYERAI_VAR_INTERACTION)) blackboard.AddVariable<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, nullptr);
    if (!blackboard.Find(PLAYERAI_VAR_START_FOLLOW_DIST)) blackboard.AddVariable<float>(PLAYERAI_VAR_START_FOLLOW_DIST, 4.0f);
    if (!blackboard.Find(PLAYERAI_VAR_STOP_FOLLOW_DIST)) blackboard.AddVariable<float>(PLAYERAI_VAR_STOP_FOLLOW_DIST, 3.0f);
}

xBase* zPlayerAI::GetOwner() { return thePlayer; }

// Squared distance; without a character it is 0, which reads as already being there.
float zPlayerAI::CalcDistanceSquareFromPos(const xVec3& pos) {
    return thePlayer ? xVec3Difference(thePlayer->Position(), pos).length2() : 0.0f;
}

void zPlayerAI::Update(float dt) {
    // ChooseSet stands before the character test, so the set is chosen even when there is no
    // character to trace.
    if (activeCommand && activeCommand->ChooseSet() && thePlayer)
        Host::TracePrint(Host::Trace::Ai, "ai %d set %d", thePlayer->playerIndex, activeCommand->activeSet);
    zBTClient::Update(dt);
}

void zPlayerAI::Reset() {
    zBTClient::Reset();
    activeCommand = nullptr;
    StartBehavior();
}

void zPlayerAI::SwitchReset() {
    zBTClient::Reset();
    // Unlike Reset, the command survives; -1 marks it as having no chosen set.
    if (activeCommand) activeCommand->activeSet = -1;
    StartBehavior();
}

void zPlayerAI::SceneReset() {
    follow = true;
    noPathNoFollow = false;
}

void zPlayerAI::SetAICommand(zPlayerAICommand* command) {
    activeCommand = command;
    if (command) command->activeSet = -1;
}

void zPlayerAI::CancelActiveCommand() {
    activeCommand = nullptr;
    // Without this a move-to code of 2 would outlive the command. Destination and facing keep
    // their old values.
    blackboard.Write<int>(PLAYERAI_VAR_COMMAND, 0);
}

void zPlayerAI::AICommandDone() {
    if (activeCommand) activeCommand->Advance();
}

void zPlayerAI::SendMoveToCommand(const xVec3& destination, const xVec3& facing) {
    blackboard.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, destination);
    blackboard.Write<xVec3>(PLAYERAI_VAR_FACING, facing);
    // Written last, so whoever reads code 2 finds the matching destination and facing in place.
    blackboard.Write<int>(PLAYERAI_VAR_COMMAND, 2);
}

bool zPlayerAI::CanFollow(float distance) const {
    if (!follow || !thePlayer) return false;
    // A bouncing companion follows at any distance, even when no person is playing.
    if (thePlayer->actionManager.GetCurrentActionID() == kAIActionBalloonBounce) return true;
    // A distance of 4 becomes 10 while enemies live, so the squared gap must exceed 100; exactly
    // 10 away is not enough.
    if (zVyrnCombat::numLiveEnemies != 0) distance *= kAIEnemyFollowScale;
    const xVec3 here = thePlayer->Position();
    zPlayer* nearest = nullptr;
    float nearestSq = 0.0f;
    // Ties keep the earlier slot. A character played by a person finds itself at distance 0 and so
    // never follows.
    globals.players.ForEach([&](zPlayer* p) {
        if (p->IsAI()) return;
        const float d = xVec3Difference(p->Position(), here).length2();
        if (!nearest || d < nearestSq) {
            nearest = p;
            nearestSq = d;
        }
    });
    if (!nearest || KeepsCompanionBack(nearest)) return false;
    return nearestSq > distance * distance;
}

void zPlayerAI::TracePad() {
    if (!thePlayer || !Host::TraceOn(Host::Trace::Ai) || !thePlayer->playerInput) return;
    // The owner type must be checked before the cast below, which does no checking itself.
    if (thePlayer->playerInput->GetOwnerType() != zPlayerInputNS::OWNER_AI) return;
    const auto* pad = static_cast<const zPlayerInputAI*>(thePlayer->playerInput);
    const xVec2 stick = pad->analog[0];
    if (stick.x == tracedStick.x && stick.y == tracedStick.y && pad->buttons == tracedButtons) return;
    tracedStick = stick;
    tracedButtons = pad->buttons;
    Host::TracePrint(Host::Trace::Ai, "ai %d pad stick=(%.9g,%.9g) buttons=0x%04X", thePlayer->playerIndex, stick.x, stick.y,
                     static_cast<unsigned int>(tracedButtons));
}
