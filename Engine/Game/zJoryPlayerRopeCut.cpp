/*
 * Wires the sawing action into the animation table and decides its outcome from two counts, loops
 * played and presses made. Begin clears the loop count and starts the mash, Update feeds button
 * presses and shakes into numPressed, and the transition checks read the counts to choose another
 * loop, success or failure. The callbacks are static, so they find their action again through the
 * playing animation. The link to the device is the boy's ropeCutPoint, which has to stay set until
 * End, because the success callback and the clip choice both go through it.
 */
#include "Engine/Game/zJoryPlayerRopeCut.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zRopeCut.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Engine/Schema/InteractionDeviceRecords.h"

namespace {

constexpr uint16_t kRopeCutAgainPriority = 1002;

// The static_cast checks nothing itself, so the id and the player's name are both tested first: an
// id belongs to one character's table and alone would not prove the class. Null tells the
// callbacks to do nothing.
zJoryPlayerRopeCut* RopeCutOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::SourceVYRNAction(single);
    return a && a->GetID() == zJoryPlayerRopeCut::kActionID && a->Player()->eName == PLAYER_JORY ? static_cast<zJoryPlayerRopeCut*>(a)
                                                                                                   : nullptr;
}

zRopeCut* RopeCutOfPlayer(zPlayer* p) { return p->eName == PLAYER_JORY ? static_cast<zJoryPlayer*>(p)->ropeCutPoint : nullptr; }

} // namespace

void zJoryPlayerRopeCut::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                            uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "RopeCutIn01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zJoryPlayerRopeCut::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zRopeCutBE, nullptr, nullptr, nullptr, 0);
    };
    // The two states with kPromptFlag are those in which he can still earn the cut; Update hands
    // the same flag to the masher. The two endings go without it.
    add("RopeCutIn01", AnimState_EndTransition, kPromptFlag);
    add("RopeCut01", AnimState_EndTranToSelf, kPromptFlag);
    add("RopeCutOut01", AnimState_EndTransition, 0);
    add("RopeCutFail01", AnimState_EndTransition, 0);
}

void zJoryPlayerRopeCut::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        xAnimTransitionCB callback;
        uint16_t priority;
    };
    // The saw sounds on entering the loop and on each repeat, so three loops give three sounds.
    // The failure row has no check: it is the fallback for a loop's end that the two checked rows
    // decline.
    const Row rows[] = {
        {"RopeCutIn01", "RopeCut01", nullptr, anRopeCutSoundCB, kActionStandardPriority},
        {"RopeCut01", "RopeCut01", anRopeCutAgainCheck, anRopeCutSoundCB, kRopeCutAgainPriority},
        {"RopeCut01", "RopeCutOut01", anRopeCutSuccessCheck, anRopeCutSuccessCB, kSuccessPriority},
        {"RopeCut01", "RopeCutFail01", nullptr, nullptr, kActionStandardPriority},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, nullptr, r.check, r.callback, AnimTran_Default, 0, 0.0f, 0.0f, r.priority, 0,
                                kActionStandardBlend, nullptr);
}

void zJoryPlayerRopeCut::AddActionTransitions(xAnimTable* table) {
    for (const char* ending : {"RopeCutOut01", "RopeCutFail01"})
        AddActionTransition(table, ending, "Idle01", nullptr, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend,
                            AnimTran_Default, 0);
    // A braced list needs a single element type, hence the cast on the faint's id.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch, static_cast<uint32_t>(zVYRNActionID::Fainted)})
        manager->AddStandardTransitionsTo(id, table, "RopeCut*");
}

void zJoryPlayerRopeCut::Begin() {
    zVYRNPlayerInterAction::Begin();
    if (player->frame) player->frame->vel.x = player->frame->vel.z = 0.0f;
    // Left at 3 from an earlier try, the count would reach 4 at the first loop's end and he would
    // saw only once.
    cutLoops = 0;
    BeginMash(true);
}

void zJoryPlayerRopeCut::End() {
    zVYRNPlayerInterAction::End();
    // Cleared after the base End, so the device can still be reached while that runs.
    if (player->eName == PLAYER_JORY) static_cast<zJoryPlayer*>(player)->ropeCutPoint = nullptr;
}

void zJoryPlayerRopeCut::Update(float dt) {
    zVYRNPlayerInterAction::Update(dt);
    masher.Mash(dt, numPressed, kPressesNeeded,
                [](zPlayerInput& input) { return input.GetShakeSpeed(Zozu::ePad_Primary, Zozu::ePadShake_ForwardBack) > kShakeSpeed; }, kPromptFlag);
}

zRopeCut* zJoryPlayerRopeCut::RopeCutPoint() const { return RopeCutOfPlayer(player); }

uint32_t zJoryPlayerRopeCut::anRopeCutSoundCB(xAnimTransition*, xAnimSingle* single, void*) {
    if (const zJoryPlayerRopeCut* a = RopeCutOf(single)) zVyrnWiimoteSoundHelper::GetInstance()->Play(eRopeCut, a->player);
    return 0;
}

uint32_t zJoryPlayerRopeCut::anRopeCutAgainCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zJoryPlayerRopeCut* a = RopeCutOf(single);
    // Asking changes the count, so this must be asked once per finished loop: 1 and 2 allow
    // another, 3 does not.
    return a && ++a->cutLoops < kCutLoops;
}

uint32_t zJoryPlayerRopeCut::anRopeCutSuccessCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zJoryPlayerRopeCut* a = RopeCutOf(single);
    return a && a->numPressed >= kPressesNeeded;
}

uint32_t zJoryPlayerRopeCut::anRopeCutSuccessCB(xAnimTransition*, xAnimSingle* single, void*) {
    const zJoryPlayerRopeCut* a = RopeCutOf(single);
    zRopeCut* device = a ? a->RopeCutPoint() : nullptr;
    if (!device) return 0;
    // A device without a script still gets its done event and is used up.
    if (xBase* script = device->asset ? zSceneFindObject(device->asset->Script.Get()) : nullptr)
        zEntEvent(a->player, 0, script, kEventRun, nullptr, FE_NO);
    zEntEvent(a->player, 0, device, zRopeCut::kEventRopeCutDone, nullptr, FE_NO);
    device->alive = false;
    device->icon.Kill();
    return 0;
}

void zRopeCutBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zRopeCut* device = RopeCutOfPlayer(p);
    zMashStateClip(state, device ? device->GetAnimPackage(p->eName) : nullptr, p->eName);
}
