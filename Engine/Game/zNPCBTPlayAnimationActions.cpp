/*
 * Plays one animation on an NPC held by a stop control, and reports through `PlayedOut` whether it
 * could start and has finished. `zNPCBTPlayAnimationAction` puts a raw asset into a generic state
 * and starts the transition itself; `zNPCBTPlayAnimationTypeAction` starts an existing state
 * through `actionAnim`. In both, `Setup` copies the record's values, `Begin` decides `valid`,
 * `Update` steers and turns a false `valid` into failure, and `End` takes off the control, whose
 * address the steering was given.
 */
#include "Engine/Game/zNPCBTPlayAnimationActions.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTIdleAction.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <cstring>

namespace {

constexpr const char* kGenericAnimSlotNames[2] = {"GENERIC1", "GENERIC2"};
constexpr float kPlayAnimBlendTime = 0.2f;
constexpr float kPlayAnimStopAcc = 10.0f;

void RunSteering(zNPCSteering* steering, float dt) {
    if (steering) steering->ApplySteering(dt);
}

eTaskState PlayedOut(bool valid, const zNPCBTActionAnim& anim, const zNPCEntity* entity) {
    if (!valid) return eTaskState_Fail;
    return anim.IsAnimationStopped(entity) ? eTaskState_Complete : eTaskState_Running;
}

} // namespace

// Same order as the names: `Begin` uses one index for both.
const uint32_t kNPCGenericAnimSlotIDs[2] = {xStrHash(kGenericAnimSlotNames[0]), xStrHash(kGenericAnimSlotNames[1])};

zNPCBTPlayAnimationAction::zNPCBTPlayAnimationAction() {
    stopControl.maxAcc = kPlayAnimStopAcc;
    actionAnim.blendTime = kPlayAnimBlendTime;
    actionAnim.enabled = true;
}

void zNPCBTPlayAnimationAction::Setup(const Zozu::ActionBase* asset) {
    animID = static_cast<const Zozu::Action_NPC_PlayAnimation*>(asset)->Animation;
    valid = false;
}

void zNPCBTPlayAnimationAction::Begin() {
    // Set before the checks below, so the NPC brakes even if there turns out to be nothing to
    // play.
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);
    zNPCEntity* entity = GetNPCEntity();
    xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    const xAnimState* playing = play && play->NumSingle > 0 ? play->Single[0].State : nullptr;
    // The slots alternate so that the data of a state still playing is not replaced while it
    // blends out: with GENERIC1 playing, index 1 is taken, otherwise index 0.
    const int slot = playing && playing->ID == kNPCGenericAnimSlotIDs[0] ? 1 : 0;
    actionAnim.animationName = kGenericAnimSlotNames[slot];
    actionAnim.animStateID = kNPCGenericAnimSlotIDs[slot];
    actionAnim.blendTime = kPlayAnimBlendTime;
    actionAnim.animStartTime = 0.0f;
    World::EntityManager* manager = World::GetEntityManager();
    void* data = manager ? manager->FindAsset(animID) : nullptr;
    // `Setup` clears `valid` and only the last line of this method sets it, so leaving early after
    // a fresh `Setup` makes `Update` fail.
    if (!data || !entity || !entity->instanceAnimTable || !play) return;
    xAnimState* state = xAnimTableGetStateID(entity->instanceAnimTable, actionAnim.animStateID);
    if (!state) return;
    xAnimSetRawData(state, data, 0);
    xAnimTransition* transition = xAnimTempTransitionAlloc(nullptr);
    if (transition) {
        // The transition takes the reciprocal, 5 for 0.2 s; a zero time is passed as 0 to avoid
        // dividing by it.
        transition->BlendRecip = actionAnim.blendTime == 0.0f ? 0.0f : 1.0f / actionAnim.blendTime;
        transition->DestTime = actionAnim.animStartTime;
        transition->Dest = state;
        xAnimPlayStartTransition(play, transition);
    }
    if (play->NumSingle > 0) play->Single[0].CurrentSpeed = 1.0f;
    valid = true;
}

eTaskState zNPCBTPlayAnimationAction::Update(float dt) {
    RunSteering(GetNPCSteering(), dt);
    return PlayedOut(valid, actionAnim, GetNPCEntity());
}

void zNPCBTPlayAnimationAction::End() {
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&stopControl);
}

zNPCBTPlayAnimationTypeAction::zNPCBTPlayAnimationTypeAction() {
    stopControl.maxAcc = kPlayAnimStopAcc;
    actionAnim.blendTime = kPlayAnimBlendTime;
    actionAnim.enabled = true;
}

void zNPCBTPlayAnimationTypeAction::Initialize() { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }

void zNPCBTPlayAnimationTypeAction::Setup(const Zozu::ActionBase* asset) {
    const auto* record = static_cast<const Zozu::Action_NPC_PlayAnimationType*>(asset);
    animID = record->Animation;
    eventVarID = record->EventData;
    acceleration = record->Acceleration;
    headingCalcType = static_cast<eHeadingCalcType>(record->Heading.Get());
}

void zNPCBTPlayAnimationTypeAction::Begin() {
    stopControl.maxAcc = acceleration;
    stopControl.accLimiter.limitV = {acceleration, acceleration, acceleration};
    stopControl.accLimiter.isSphere = 0;
    // The record's heading mode replaces the one `Initialize` put in the control.
    stopControl.headingCalcType = headingCalcType;
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);
    zVariableEventData event;
    if (eventVarID != 0 && btClient->blackboard.Read(eventVarID, event) && event.eventID == kEventPlayCustomAnimation && event.dataPointer) {
        // The state id is the first four bytes of the event's buffer, stored big-endian; `BE`
        // converts it on assignment. It replaces `animID` itself, and only `Setup` brings the
        // record's value back.
        BE<uint32_t> first;
        std::memcpy(&first, event.eventDataBuffer, sizeof first);
        animID = first;
    }
    zNPCEntity* entity = GetNPCEntity();
    // Judged after the event has had its say, since the event may name a state this NPC lacks.
    valid = zNPCBTStateUsable(entity, animID);
    actionAnim.animationName = "UNKNOWN";
    actionAnim.animStateID = animID;
    actionAnim.blendTime = kPlayAnimBlendTime;
    actionAnim.animStartTime = 0.0f;
    actionAnim.Start(entity);
}

eTaskState zNPCBTPlayAnimationTypeAction::Update(float dt) {
    RunSteering(GetNPCSteering(), dt);
    return PlayedOut(valid, actionAnim, GetNPCEntity());
}

void zNPCBTPlayAnimationTypeAction::End() {
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&stopControl);
}
