/*
 * Keeps the NPC standing with an idle animation and, when the record asks for it, mixes in
 * fidgets. Begin starts the plain idle and gives the steering a stop control, which End removes.
 * Update watches the loop count of the first animation layer and, once enough loops have run, lets
 * PickNext choose the next animation through ChooseName. The running total in animationPlays
 * decides which kind comes next, so it is reset for each run.
 */
#include "Engine/Game/zNPCBTIdleAction.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Schema/NPCCommonLeafRecords.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdio>
#include <cstring>

namespace {

/// States carrying this user flag are not to be played by behaviours.
constexpr uint32_t kIdleStateUnusable = 0x40000000;
constexpr float kIdleBlendTime = 0.2f;
constexpr float kIdleStopAcc = 10.0f;

xAnimSingle* FirstLayer(const zNPCEntity* entity) {
    xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    return play && play->NumSingle > 0 ? play->Single : nullptr;
}

} // namespace

// An entity without a model, animation player or table counts as having no usable state, so
// callers may pass null.
bool zNPCBTStateUsable(const zNPCEntity* entity, uint32_t stateID) {
    xAnimPlay* play = entity && entity->ogModel ? entity->ogModel->Anim : nullptr;
    const xAnimState* state = play && play->Table ? xAnimTableGetStateID(play->Table, stateID) : nullptr;
    return state && !(state->UserFlags & kIdleStateUnusable);
}

zNPCBTIdleAction::zNPCBTIdleAction() {
    stopControl.maxAcc = kIdleStopAcc;
    actionAnim.blendTime = kIdleBlendTime;
    actionAnim.enabled = true;
}

// Keeps the heading of the previous frame, so the NPC does not turn while it brakes.
void zNPCBTIdleAction::Initialize() { stopControl.headingCalcType = eHeadingCalcType_UsePreviousFrameHeading; }

void zNPCBTIdleAction::Setup(const Zozu::ActionBase* asset) { fidget = static_cast<const Zozu::Action_NPC_Idle*>(asset)->Fidget != 0; }

void zNPCBTIdleAction::ChooseName(const char* baseName) {
    const zNPCEntity* entity = GetNPCEntity();
    const uint32_t k = entity ? entity->idleNumber : 0;
    char variant[32];
    // An NPC with idle number 2 tries "IDLE_2" first and takes plain "IDLE" if that state is
    // missing or flagged unusable. Number 0 goes straight to the plain name.
    if (k != 0 && std::snprintf(variant, sizeof variant, "%s_%u", baseName, k) > 0 && zNPCBTStateUsable(entity, xStrHash(variant)))
        std::memcpy(chosenName, variant, sizeof chosenName);
    else
        std::snprintf(chosenName, sizeof chosenName, "%s", baseName);
    // The animation keeps a pointer to this text, which is why the name lives in a member and not
    // in a local buffer.
    actionAnim.animationName = chosenName;
    actionAnim.animStateID = xStrHash(chosenName);
    actionAnim.blendTime = kIdleBlendTime;
    actionAnim.animStartTime = 0.0f;
}

void zNPCBTIdleAction::Begin() {
    idleType = Normal;
    animationPlays = 0;
    ChooseName("IDLE");
    actionAnim.Start(GetNPCEntity());
    if (zNPCSteering* steering = GetNPCSteering()) steering->SetControl(&stopControl);
}

eTaskState zNPCBTIdleAction::Update(float dt) {
    if (zNPCSteering* steering = GetNPCSteering()) steering->ApplySteering(dt);
    zNPCEntity* entity = GetNPCEntity();
    if (actionAnim.IsAnimationStopped(entity)) return eTaskState_Complete;
    if (!fidget) return eTaskState_Running;
    xAnimSingle* layer = FirstLayer(entity);
    const uint32_t loops = layer ? layer->LoopCount : 0;
    // A normal idle runs for two loops and a fidget for one. Without a layer the count is 0, so
    // passing this test also proves that layer is not null.
    if (loops < (idleType == Normal ? 2u : 1u)) return eTaskState_Running;
    animationPlays += loops;
    // Cleared so that loops already added to the total are not counted again.
    layer->LoopCount = 0;
    PickNext();
    if (idleType != Normal && entity && Host::TraceOn(Host::Trace::Npc))
        Host::TracePrint(Host::Trace::Npc, "npc 0x%016llX fidget %s", static_cast<unsigned long long>(entity->id), chosenName);
    actionAnim.Start(entity);
    return eTaskState_Running;
}

void zNPCBTIdleAction::PickNext() {
    // n is the number of the play about to start. Two idle loops make the total 2, so n is 3 and a
    // common fidget follows; after it n is 4 and the idle returns. With exact loop counts, plays 3
    // and 6 are common fidgets and play 9 is the rare one.
    const uint32_t n = animationPlays + 1;
    const zNPCEntity* entity = GetNPCEntity();
    if (n % 3 != 0) {
        idleType = Normal;
        ChooseName("IDLE");
    } else if (n % 9 != 0) {
        idleType = FidgetCommon;
        ChooseName("FIDGET_COMMON");
    } else {
        idleType = FidgetRare;
        ChooseName("FIDGET_RARE");
        if (!zNPCBTStateUsable(entity, actionAnim.animStateID)) ChooseName("FIDGET_COMMON");
    }
    // Last fallback, for a fidget the NPC's table cannot supply. idleType stays a fidget, so the
    // idle played in its place lasts one loop and the rhythm holds.
    if (!zNPCBTStateUsable(entity, actionAnim.animStateID)) ChooseName("IDLE");
}

void zNPCBTIdleAction::End() {
    if (zNPCSteering* steering = GetNPCSteering()) steering->RemoveControl(&stopControl);
}
