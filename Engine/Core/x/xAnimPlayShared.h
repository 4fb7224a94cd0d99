#pragma once
// What entering a state and advancing a layer share: giving temporaries back to their pools,
// emptying the blend layer, entering a transition's destination and the `anim` trace.

#include "Engine/Core/x/xAnimPlay.h"

namespace xAnimPlayShared {

/// A private state copy goes back to the temporary state pool; table states stay.
void ReturnState(xAnimState* state);
/// A temporary transition goes back to the temporary transition pool; table transitions stay.
void ReturnTran(xAnimTransition* transition);
/// The duration of the state's file; 0 without state or file.
float Duration(const xAnimState* state);
bool BlendHolds(const xAnimSingle* single);
/// Returns the blend layer's state and empties it; the running blend stops.
void EmptyBlend(xAnimSingle* single);
/// Copies what plays on the layer into its blend layer (`allCoords`: the third bilinear coordinate too).
void CopyToBlend(xAnimSingle* single, bool allCoords);
/// Enters the transition's destination on the layer after the source has left it (`blendStarted`:
/// the source went to the blend layer), then calls the destination's BeforeEnterCB and the
/// transition's Callback; `startedDirectly` (not fired by the layer's advance) also re-arms the
/// destination's hint sphere. The transition is returned afterwards when temporary and no slot holds it.
void EnterDestination(xAnimSingle* single, xAnimTransition* transition, bool blendStarted, bool startedDirectly);
/// Leaves the layer's state for the transition's destination, blending when the transition has a
/// blend and the layer a blend layer. `fromAdvance`: the switch happens inside the layer's advance,
/// where a source left without blend gets no BeforeEndCB and the third bilinear coordinate stays.
void SwitchLayer(xAnimSingle* single, xAnimTransition* transition, bool fromAdvance);
/// Each condition is asked at most once; the exit condition only after the entry condition passed.
bool ConditionsPass(xAnimTransition* transition, xAnimSingle* single);
/// `anim 0xUID layer L state NAME` when the layer is one of the player's own.
void TraceEnter(const xAnimSingle* single);
/// `anim 0xUID layer L loop N` likewise.
void TraceLoop(const xAnimSingle* single);

} // namespace xAnimPlayShared
