/*
 * Takes a layer from one state to the next. SwitchLayer empties the blend layer, moves the playing
 * state there or drops it, has the start time computed and passes on to EnterDestination, which
 * installs the destination and runs the callbacks. Temporaries are owned through the layer's
 * State, Sync and Tran and the blend layer's State. One transition may sit in Sync and Tran
 * together, so these slots are compared before a return.
 */
#include "Engine/Core/x/xAnimPlayShared.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Game/zHintSphere.h"
#include "Platform/Host/Harness.h"

namespace xAnimPlayShared {

void ReturnState(xAnimState* state) {
    if (state && (state->Flags & AnimState_Temp)) xMemPoolFree(&sxAnimTempStatePool, state);
}

void ReturnTran(xAnimTransition* transition) {
    if (transition && (transition->Flags & AnimTran_Temp)) xMemPoolFree(&sxAnimTempTranPool, transition);
}

float Duration(const xAnimState* state) { return state && state->Data ? state->Data->Duration : 0.0f; }

// State alone tells whether the blend layer is in use; its other fields keep old values after
// EmptyBlend.
bool BlendHolds(const xAnimSingle* single) { return single->Blend && single->Blend->State; }

void EmptyBlend(xAnimSingle* single) {
    xAnimSingle* blend = single->Blend;
    // Leaves BlendFactor alone when nothing is blending, since it may be timing a fade.
    if (!blend || !blend->State) return;
    EffectSingleStop(blend);
    ReturnState(blend->State);
    blend->State = nullptr;
    single->BlendFactor = 0.0f;
}

void CopyToBlend(xAnimSingle* single, bool allCoords) {
    xAnimSingle* blend = single->Blend;
    // Both layers now point at the same state. The caller must clear the layer's own State before
    // EnterDestination, which would otherwise return a temporary that the blend layer still plays.
    blend->State = single->State;
    blend->Time = single->Time;
    blend->CurrentSpeed = single->CurrentSpeed;
    blend->BilinearLerp[0] = single->BilinearLerp[0];
    blend->BilinearLerp[1] = single->BilinearLerp[1];
    if (allCoords) blend->BilinearLerp[2] = single->BilinearLerp[2];
    blend->SoundEffect = single->SoundEffect;
    blend->VFXEffect = single->VFXEffect;
    blend->LastTime = single->LastTime;
    blend->LoopCount = 0;
}

void EnterDestination(xAnimSingle* single, xAnimTransition* transition, bool blendStarted, bool startedDirectly) {
    xAnimState* dest = transition->Dest;
    xAnimState* played = dest;
    if (dest->Flags & AnimState_CopyOnWrite) {
        if (xAnimState* copy = xAnimTempStateAlloc(dest)) played = copy;
    }
    if (single->State != played) ReturnState(single->State);
    single->State = played;
    single->CurrentSpeed = played->Speed;
    single->BilinearLerp[0] = 0.0f;
    single->BilinearLerp[1] = 0.0f;
    // The transition being entered is given back only after its callback has run.
    if (single->Sync && single->Sync != single->Tran && single->Sync != transition) ReturnTran(single->Sync);
    single->Sync = nullptr;
    // Freezes the destination at its start time, but only if a source is really being blended out.
    // It must follow the speed assignment above.
    if (blendStarted && (transition->Flags & AnimTran_HoldDest)) single->CurrentSpeed = 0.0f;
    TraceEnter(single);
    EffectSingleRun(single);
    void* object = single->Play->Object;
    if (played->BeforeEnterCB) played->BeforeEnterCB(single->Play, played, object);
    // A hint the game asked for plays again; a transition that fires by itself does not re-arm it.
    if (startedDirectly && played->TriggerHintSphere) played->TriggerHintSphere->Rewind();
    if (transition->Callback) transition->Callback(transition, single, object);
    // When blending, Tran keeps the transition and it is returned later; after a plain cut no slot
    // holds it and it goes back now.
    if (single->Tran != transition) ReturnTran(transition);
}

void SwitchLayer(xAnimSingle* single, xAnimTransition* transition, bool fromAdvance) {
    xAnimPlay* play = single->Play;
    EmptyBlend(single);
    bool blendStarted = false;
    if (transition->BlendRecip == 0.0f || !single->Blend) {
        if (!fromAdvance && single->State && single->State->BeforeEndCB) single->State->BeforeEndCB(play, single->State, play->Object);
        EffectSingleStop(single);
        // A transition held by Sync as well is left to EnterDestination, which clears that slot.
        if (single->Tran != transition && single->Tran != single->Sync) ReturnTran(single->Tran);
        single->Tran = nullptr;
        single->BlendFactor = 0.0f; // a fade of the source does not carry over to the destination
    } else {
        // An empty layer has no source to copy, yet Tran and BlendFactor are still set;
        // blendStarted stays false, so the destination is not held.
        if (single->State) {
            CopyToBlend(single, !fromAdvance);
            blendStarted = true;
        }
        if (single->Tran != transition && single->Tran != single->Sync) ReturnTran(single->Tran);
        single->Tran = transition;
        single->BlendFactor = kAnimBlendStart;
    }
    // Needs the source in State, so it comes before the blend path clears it.
    TransitionTimeInit(single, transition);
    single->LoopCount = 0;
    if (blendStarted) {
        xAnimState* source = single->State;
        if (source->BeforeEndCB) source->BeforeEndCB(play, source, play->Object);
        EffectSingleStop(single);
        // Completes the hand-over: the blend layer is now the source's only owner.
        single->State = nullptr;
    }
    EnterDestination(single, transition, blendStarted, !fromAdvance);
}

bool ConditionsPass(xAnimTransition* transition, xAnimSingle* single) {
    void* object = single->Play->Object;
    // A missing condition counts as passed, so a transition with neither passes at once;
    // ChooseOnLayer filters those out beforehand.
    if (transition->EntryConditional && !transition->EntryConditional(transition, single, object)) return false;
    return !transition->ExitConditional || transition->ExitConditional(transition, single, object);
}

namespace {

// The trace names a layer of the player by its index; blend layers are not reported.
bool TraceableLayer(const xAnimSingle* single, long* layer, unsigned long long* uid) {
    if (!Host::TraceOn(Host::Trace::Anim) || !single->State) return false;
    const xAnimPlay* play = single->Play;
    *layer = single - play->Single;
    // Blend layers lie behind the player's own in memory: with 3 layers, the first blend layer has
    // index 3 and is rejected.
    if (*layer < 0 || *layer >= play->NumSingle) return false;
    const auto* owner = static_cast<const xEffectAttachIntf*>(play->Object);
    *uid = owner ? owner->id : 0;
    return true;
}

} // namespace

void TraceEnter(const xAnimSingle* single) {
    long layer;
    unsigned long long uid;
    if (!TraceableLayer(single, &layer, &uid)) return;
    Host::TracePrint(Host::Trace::Anim, "anim 0x%016llX layer %ld state %s", uid, layer, single->State->Name ? single->State->Name : "");
}

void TraceLoop(const xAnimSingle* single) {
    long layer;
    unsigned long long uid;
    if (!TraceableLayer(single, &layer, &uid)) return;
    Host::TracePrint(Host::Trace::Anim, "anim 0x%016llX layer %ld loop %u", uid, layer, single->LoopCount);
}

} // namespace xAnimPlayShared
