// The per-frame advance of a layer: loop counting and end modes, queued and default transitions
// switching at their source time, and blends and fades running out.
#include "Engine/Core/x/xAnimPlay.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimPlayShared.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace xAnimPlayShared;

namespace {

// The time that a layer running at `speed` needs to cover `span` of its file; a halted layer
// covers nothing, so no time is left over past a switch point.
float RealTimeOf(float span, float speed) { return speed != 0.0f ? span / speed : 0.0f; }

// In scene JU04 the state loop03 plays its effects once per pass: they stop at each wrap, and the
// effect run after the advance starts them anew.
bool RestartsEffectsAtWrap(const xAnimState* state) {
    return globals.sceneCur && globals.sceneCur->sceneID == zSceneIdOf("JU04") && state->Name && std::strcmp(state->Name, "loop03") == 0;
}

// End handling of a layer, or of a blend layer (which is not traced).
void EndOfFile(xAnimSingle* single, bool traced) {
    xAnimState* state = single->State;
    const float duration = Duration(state);
    if ((state->Flags & AnimState_EndMask) == AnimState_EndLoop) {
        if (duration <= 0.0f) {
            single->Time = 0.0f;
            return;
        }
        if (single->Time <= duration) return;
        const float cycles = std::floor(single->Time / duration);
        single->LoopCount += static_cast<uint32_t>(cycles);
        single->Time = (single->Time / duration - cycles) * duration;
        if (traced) TraceLoop(single);
        if (RestartsEffectsAtWrap(state)) EffectSingleStop(single);
        return;
    }
    if (single->Time <= duration) return;
    single->Time = duration;
    single->CurrentSpeed = 0.0f;
    if (state->BeforeEndCB) state->BeforeEndCB(single->Play, state, single->Play->Object);
}

void Advance(xAnimSingle* single, float dt) {
    single->Time += dt * single->CurrentSpeed;
    if (single->BlendFactor != 0.0f) single->BlendFactor += dt;
    EndOfFile(single, true);
    EffectSingleRun(single);
    if (xAnimSingle* blend = single->Blend; blend && blend->State) {
        blend->Time += dt * blend->CurrentSpeed;
        EndOfFile(blend, false);
    }
}

xAnimTransition* DefaultChoice(xAnimSingle* single) {
    xAnimTransitionList* list = single->State->Default;
    for (xAnimTransitionList* node = list; node; node = node->Next)
        if (ConditionsPass(node->T, single)) return node->T;
    return list->T;
}

struct Switch {
    xAnimTransition* transition = nullptr;
    float left = 0.0f; ///< seconds of the frame after the switch point
};

Switch QueuedSwitch(xAnimSingle* single, float newTime, float duration, float& dt) {
    xAnimTransition* queued = single->Sync;
    float at = queued->SrcTime;
    if (at == 0.0f) {
        if (BlendHolds(single)) return {};
        Switch s{queued, dt};
        dt = 0.0f;
        return s;
    }
    at = std::min(at, duration);
    float point;
    if (single->LastTime <= at && at <= newTime) point = at;
    else if (single->LastTime <= at + duration && at + duration <= newTime) point = at + duration;
    else return {};
    Switch s{queued, RealTimeOf(newTime - point, single->CurrentSpeed)};
    dt = std::max(dt - s.left, 0.0f);
    return s;
}

Switch DefaultSwitch(xAnimSingle* single, float newTime, float duration, float& dt) {
    const xAnimTransition* first = single->State->Default->T;
    const float at = first->SrcTime == 0.0f || first->SrcTime > duration ? duration : first->SrcTime;
    if (newTime < at || ((first->Flags & AnimTran_WaitBlend) && BlendHolds(single))) return {};
    Switch s{DefaultChoice(single), 0.0f};
    if (single->LastTime < at) {
        s.left = RealTimeOf(newTime - at, single->CurrentSpeed);
        dt = std::max(dt - s.left, 0.0f);
    } else {
        s.left = dt;
        dt = 0.0f;
    }
    return s;
}

Switch DetectSwitch(xAnimSingle* single, float newTime, float duration, float& dt) {
    if (single->Sync) return QueuedSwitch(single, newTime, duration, dt);
    const uint32_t endMode = single->State->Flags & AnimState_EndMask;
    if ((endMode == AnimState_EndTransition || endMode == AnimState_EndTranToSelf) && single->State->Default)
        return DefaultSwitch(single, newTime, duration, dt);
    return {};
}

// Ends the running blend or fade; false when a fade without transition has emptied the layer.
bool EndBlend(xAnimSingle* single) {
    single->BlendFactor = 0.0f;
    if (single->Tran && (single->Tran->Flags & AnimTran_HoldDest)) single->CurrentSpeed = single->State->Speed;
    if (BlendHolds(single) || single->Tran) {
        EmptyBlend(single);
        ReturnTran(single->Tran);
        single->Tran = nullptr;
        return true;
    }
    EffectSingleStop(single);
    ReturnState(single->State);
    single->State = nullptr;
    return false;
}

// A fade-out without transition starts so that it ends with the file, or at the end with FadeAtEnd.
void StartFadeOut(xAnimSingle* single) {
    const xAnimState* state = single->State;
    if (!state || single->Tran || single->BlendFactor != 0.0f || (state->Flags & AnimState_EndMask) != AnimState_EndFadeOut) return;
    const float duration = Duration(state);
    const bool due = (state->Flags & AnimState_FadeAtEnd) ? single->Time >= duration : state->FadeRecip * (duration - single->Time) < 1.0f;
    if (due) single->BlendFactor = kAnimBlendStart;
}

} // namespace

void SingleUpdate(xAnimSingle* single, float dt) {
    single->PhysDisp = xVec3{0.0f, 0.0f, 0.0f};
    single->YawDisp = 0.0f;
    if (!single->State) return;
    if (single->LastTime == -1.0f) EffectSingleRun(single);
    single->LastTime = single->Time;
    const float newTime = single->Time + dt * single->CurrentSpeed;
    if (!single->State->Data) return;
    if (BlendHolds(single)) {
        if (single->Blend->LastTime == -1.0f) EffectSingleRun(single->Blend);
        single->Blend->LastTime = single->Blend->Time;
    }
    const float duration = Duration(single->State);

    Switch pending = DetectSwitch(single, newTime, duration, dt);
    if (pending.transition && !pending.transition->Dest) {
        // A transition that leads nowhere is dropped where it waited.
        if (single->Sync == pending.transition) {
            ReturnTran(single->Sync);
            single->Sync = nullptr;
        }
        pending = {};
    }

    bool blendEnds = false;
    float afterBlend = 0.0f;
    if (single->BlendFactor != 0.0f) {
        const float recip = single->Tran ? single->Tran->BlendRecip : single->State->FadeRecip;
        const float elapsed = single->BlendFactor + dt;
        if (recip <= 0.0f) {
            // A blend of no length is over as soon as it is looked at.
            blendEnds = true;
            afterBlend = dt;
            dt = 0.0f;
        } else if (recip * elapsed > 1.0f) {
            blendEnds = true;
            afterBlend = elapsed - 1.0f / recip;
            if (afterBlend < 0.0f) afterBlend = 0.01f;
            dt = std::max(dt - afterBlend, 0.0f);
        }
    }

    Advance(single, dt);
    while (blendEnds || pending.transition) {
        if (blendEnds) {
            blendEnds = false;
            if (!EndBlend(single)) return;
            Advance(single, afterBlend);
            continue;
        }
        xAnimTransition* transition = pending.transition;
        pending.transition = nullptr;
        SwitchLayer(single, transition, true);
        Advance(single, pending.left);
    }
    StartFadeOut(single);
}

void xAnimPlayUpdate(xAnimPlay* play, float dt) {
    for (uint16_t layer = 0; layer < play->NumSingle; ++layer) {
        xAnimSingle* single = &play->Single[layer];
        SingleUpdate(single, dt);
        if (single->State && single->State->StateCallback) single->State->StateCallback(single->State, single, play->Object);
    }
}
