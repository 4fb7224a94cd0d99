// The animation events of the level's links, on an entity's animation table or on the built-in
// "xEntAutoEventSimple" table.
#include "Engine/Core/x/xModelRefAnim.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr float kDefaultBlendRecip = 5.0f; // 0.2 seconds
// Must not exceed the size of g_hash_xentanim, which AutoPlay indexes after checking against this
// count.
constexpr int kAutoAnimStates = 5;

// The state "stopNN" or "loopNN" of animation n, or null; numbers past the names' two digits are
// refused with a message.
xAnimState* NumberedState(xAnimTable* atbl, const char* prefix, long long n) {
    if (n < 0) return nullptr;
    if (n >= kAnimNumbers) {
        OSReport("animation number %lld is outside the table (1 to %d); event ignored\n", n + 1, kAnimNumbers);
        return nullptr;
    }
    char name[8];
    std::snprintf(name, sizeof name, "%s%02d", prefix, static_cast<int>(n));
    return xAnimTableGetState(atbl, name);
}

// A blend over 1 / recip seconds, or at once when no temporary transition is free.
void BlendTo(xAnimPlay* player, xAnimState* state, float recip) {
    xAnimTransition* t = xAnimTempTransitionAlloc(nullptr);
    if (!t) {
        xAnimPlaySetState(&player->Single[0], state, 0.0f);
        return;
    }
    t->Dest = state;
    t->BlendRecip = recip;
    t->SrcTime = 0.0f;
    t->DestTime = 0.0f;
    t->Flags |= 0x1; // keeps the temporary mark, so the transition goes back to its pool
    xAnimPlayStartTransition(player, t);
}

// Advances no time, but lets the player take up the new state or transition and evaluates it now
// instead of at its next regular update.
void Settle(xAnimPlay* player) {
    xAnimPlayUpdate(player, 0.0f);
    xAnimPlayEval(player, nullptr);
}

// Plays a state with blend time b: negative at once, 0 over the default, else over b.
void Play(xAnimPlay* player, xAnimState* state, float b) {
    if (b < 0.0f) xAnimPlaySetState(&player->Single[0], state, 0.0f);
    else BlendTo(player, state, b == 0.0f ? kDefaultBlendRecip : 1.0f / b);
    Settle(player);
}

// Returns true when the event was one of the three and is fully handled, so callers stop there.
// Only the first layer's speed changes. A pause does not remember the old speed: a layer running
// at 2 goes to 0, and resuming gives 1.
bool Pausing(xAnimPlay* player, unsigned int event) {
    float& speed = player->Single[0].CurrentSpeed;
    switch (event) {
    case kEventAnimPause: speed = 0.0f; return true;
    case kEventAnimResume: speed = 1.0f; return true;
    case kEventAnimTogglePause: speed = speed != 0.0f ? 0.0f : 1.0f; return true;
    default: return false;
    }
}

// These events read a parameter record, so the handlers must drop them when it is null; stopping
// and pausing work without one.
bool NeedsParams(unsigned int event) {
    return event == kEventAnimPlay || event == kEventAnimPlayLoop || event == kEventAnimPlayRandom || event == kEventAnimPlayMaybe;
}

void PlayNumbered(xAnimPlay* player, xAnimTable* atbl, unsigned int event, const Zozu::EventActionAnimPlay* p) {
    // Widened before the subtraction, so a stored 0 becomes -1 and is refused by NumberedState
    // instead of wrapping to a large number.
    const long long n = static_cast<long long>(p->param0.Get()) - 1;
    xAnimState* state = NumberedState(atbl, event == kEventAnimPlayLoop ? "loop" : "stop", n);
    if (!state) return;
    Play(player, state, p->param3.Get());
    // A stored speed of 0 stands for normal speed, so this event cannot freeze the animation;
    // pausing is a separate event.
    const float speed = p->param2.Get() == 0.0f ? 1.0f : p->param2.Get();
    player->Single[0].CurrentSpeed = speed;
    // The state belongs to the table, which entities with the same list share, so this speed stays
    // with the state after the event and is seen by them too.
    state->Speed = speed;
}

void PlayRandom(xAnimPlay* player, xAnimTable* atbl, const Zozu::EventActionAnimPlayRandom* p) {
    const long long a = static_cast<long long>(p->param0.Get()) - 1;
    const long long b = static_cast<long long>(p->param1.Get()) - 1;
    if (a < 0 || a > b) return;
    // Both ends are included: parameters 2 and 5 give a = 1 and b = 4, so the remainder is taken
    // by 4 and n falls in 1 to 4, "stop01" to "stop04". The test above keeps the divisor at 1 or
    // more.
    const long long n = a + static_cast<long long>(xrand_GenRandInt32() % static_cast<uint64_t>(b - a + 1));
    xAnimState* state = NumberedState(atbl, "stop", n);
    if (!state) return;
    Play(player, state, p->param3.Get());
    player->Single[0].CurrentSpeed = 1.0f;
}

void PlayMaybe(xAnimPlay* player, xAnimTable* atbl, const Zozu::EventActionAnimPlayMaybe* p) {
    if (p->param0.Get() < 1) return;
    const double chance = 0.01 * p->param1.Get();
    // param1 is a percentage. The draw is scaled to run from 0 up to but not including 1, so 100
    // always plays, 0 never does, and 25 plays when the draw is below 0.25.
    if (xrand_GenRandInt32() * (1.0 / 4294967296.0) >= chance) return;
    xAnimState* state = NumberedState(atbl, "stop", static_cast<long long>(p->param0.Get()) - 1);
    if (!state) return;
    player->Single[0].CurrentSpeed = 1.0f;
    Play(player, state, p->param3.Get());
}

// "loopNN" becomes "stopNN" at once.
void Stop(xAnimPlay* player, xAnimTable* atbl) {
    xAnimSingle& layer = player->Single[0];
    // The name is read from its third character on below, so it must have at least two.
    if (!layer.State || std::strlen(layer.State->Name) < 2) return;
    char name[64];
    // Only the first two letters are replaced: "loop07" leaves "op07" and becomes "stop07". A
    // state already named "stop07" maps to itself, so stopping twice is harmless.
    std::snprintf(name, sizeof name, "st%s", layer.State->Name + 2);
    // Only the state pointer changes; the layer keeps its time and speed, and a table without the
    // matching stop state leaves the loop playing.
    if (xAnimState* stop = xAnimTableGetState(atbl, name)) layer.State = stop;
}

void AutoPlay(xAnimPlay* player, xAnimTable* table, long long n, uint32_t endMode) {
    if (n < 0 || n >= kAutoAnimStates) return;
    xAnimState* state = xAnimTableGetStateID(table, g_hash_xentanim[n]);
    if (!state) return;
    // The two end flags exclude each other, so both are cleared before the chosen one is set. The
    // rest state, animation 0, keeps its own flags, as does any state when endMode is 0. The
    // change is made on the table's state and lasts beyond this event.
    if (n >= 1 && endMode) state->Flags = (state->Flags & ~(AnimState_EndLoop | AnimState_EndTransition)) | endMode;
    BlendTo(player, state, kDefaultBlendRecip);
    player->Single[0].CurrentSpeed = 1.0f;
    Settle(player);
}

} // namespace

void zEntAnimEvent(zEnt* ent, unsigned int event, Zozu::EventAny* params) {
    if (ent->miscflags & kEntMiscAutoAnim) zEntAnimEvent_AutoAnim(ent, event, params);
    else zEntAnimEventCore(ent->ogModel, ent->atbl, event, params, ent);
}

void zEntAnimEventCore(World::xOGModel* model, xAnimTable* atbl, unsigned int event, Zozu::EventAny* params, xEnt*) {
    xAnimPlay* player = model ? model->Anim : nullptr;
    // Pause events are settled before the table and parameter checks, so they work on a player
    // even when atbl is null.
    if (!player || Pausing(player, event)) return;
    // Must come before the switch, whose cases cast params to the event's record type and read it
    // unchecked.
    if (NeedsParams(event) && !params) return;
    switch (event) {
    case kEventAnimPlay:
    case kEventAnimPlayLoop:
        if (atbl) PlayNumbered(player, atbl, event, static_cast<const Zozu::EventActionAnimPlay*>(params));
        break;
    case kEventAnimPlayRandom:
        if (atbl) PlayRandom(player, atbl, static_cast<const Zozu::EventActionAnimPlayRandom*>(params));
        break;
    case kEventAnimPlayMaybe:
        if (atbl) PlayMaybe(player, atbl, static_cast<const Zozu::EventActionAnimPlayMaybe*>(params));
        break;
    case kEventAnimStop:
        if (atbl) Stop(player, atbl);
        break;
    default:
        break;
    }
}

void zEntAnimEvent_AutoAnim(zEnt* ent, unsigned int event, Zozu::EventAny* params) {
    xAnimPlay* player = ent->ogModel ? ent->ogModel->Anim : nullptr;
    if (!player || Pausing(player, event)) return;
    if (NeedsParams(event) && !params) return;
    // The table comes from the player, not from ent->atbl, which may be null for a model on the
    // built-in table.
    xAnimTable* table = player->Table;
    switch (event) {
    case kEventAnimPlay:
    case kEventAnimPlayLoop: {
        const auto* p = static_cast<const Zozu::EventActionAnimPlay*>(params);
        // The event id picks what happens at the end of the state: the loop event sets the loop
        // flag, the plain one the transition flag. Number 2 plays state 1; numbers outside 1 to 5
        // are dropped in AutoPlay.
        AutoPlay(player, table, static_cast<long long>(p->param0.Get()) - 1, event == kEventAnimPlayLoop ? AnimState_EndLoop : AnimState_EndTransition);
        break;
    }
    case kEventAnimStop:
        // Stopping blends back to the rest state over the default time, where the numbered tables
        // switch at once.
        AutoPlay(player, table, 0, 0);
        break;
    case kEventAnimPlayRandom: {
        const auto* p = static_cast<const Zozu::EventActionAnimPlayRandom*>(params);
        const long long a = static_cast<long long>(p->param0.Get()) - 1;
        const long long b = static_cast<long long>(p->param1.Get()) - 1;
        // The whole range must fit the five states, so 3 to 6 is refused outright. PlayRandom
        // differs: it draws first and then checks only the number drawn.
        if (a < 0 || a > b || b >= kAutoAnimStates) return;
        AutoPlay(player, table, a + static_cast<long long>(xrand_GenRandInt32() % static_cast<uint32_t>(b - a + 1)), AnimState_EndTransition);
        break;
    }
    case kEventAnimPlayMaybe: {
        const auto* p = static_cast<const Zozu::EventActionAnimPlayMaybe*>(params);
        if (!xUtil_yesno(0.01f * p->param1.Get())) return;
        AutoPlay(player, table, static_cast<long long>(p->param0.Get()) - 1, AnimState_EndTransition);
        break;
    }
    default:
        break;
    }
}

void zEntAnimEventRefModel(World::xOGModel* model, unsigned int event, Zozu::EventAny* params) {
    if (!model || !params) return;
    if (event == kEventRefModelPlay) {
        const auto* p = static_cast<const Zozu::EventActionAnimRefModelPlay*>(params);
        // Zeroed first, so fields not set below hold no stray values.
        xRefModelAnimationData data{};
        data.animationID = p->animationAssetID.Get();
        data.referenceID = p->refModelID.Get();
        data.firstBoundInstance = p->firstInstance.Get();
        data.numBoundInstances = p->numInstances.Get();
        data.looping = p->looping != 0;
        data.randomizeStartTime = p->randomizeStart != 0;
        model->BindRefModelAnimation(data);
    } else if (event == kEventRefModelStop) {
        const auto* p = static_cast<const Zozu::EventActionAnimRefModelStop*>(params);
        model->UnbindRefModelAnimation(p->refModelID.Get(), static_cast<uint16_t>(p->firstInstance.Get()), p->numInstances.Get());
    }
}
