/*
 * Plays a list of animations on two pairs of states, loading each entry one step ahead.
 * StartSequence loads entry 0 and raises startNewState; a start check then lets the transition
 * through, and Begin advances, so entry 1 is loaded while entry 0 plays. Each later move between
 * the states runs anNewStateCB, which advances again. The checks read looping, blend and the back
 * buffer indices as SetAnim left them, so these describe the entry loaded last, not the one
 * playing.
 */
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimBlob.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/PlayerAnimSeq.h"

namespace {

// AddInternalTransitions and AddActionTransitions spell these names out again, some as patterns,
// so a rename has to be made there too.
constexpr const char* kTranNames[2] = {"CustomTran01", "CustomTran02"};
constexpr const char* kLoopNames[2] = {"CustomLoop01", "CustomLoop02"};
constexpr uint16_t kCustomDefaultPriority = 1010;
constexpr float kCustomNegativeBlend = 0.15f;
constexpr unsigned int kEventCustomAnimFinished = 0x4F53236B;

zPlayerCustomAnim* CustomOf(zPlayerAction* action) { return action ? action->AsCustomAnim() : nullptr; }

zPlayerCustomAnim* FromDestination(const xAnimTransition* transition) {
    return CustomOf(transition && transition->Dest ? static_cast<zPlayerAction*>(transition->Dest->CallbackData) : nullptr);
}

zPlayerCustomAnim* FromSource(const xAnimSingle* single) {
    return CustomOf(single ? zCommonPlayerAction::StateAction(single->State) : nullptr);
}

} // namespace

// Zero without a sequence, which makes HasNext false whatever nextEntry still holds.
uint32_t zPlayerCustomAnim::EntryCount() const { return currSeq ? currSeq->Entries.count.Get() : 0; }

// Stands last in each check's chain and returns true, so the transition is written only once the
// other tests have passed. A blend of 0.25 gives a reciprocal of 4 and a negative one 1 / 0.15,
// about 6.67; 0 is handled apart to avoid dividing by zero.
uint32_t zPlayerCustomAnim::Blended(xAnimTransition* transition) const {
    if (blend < 0.0f) transition->BlendRecip = 1.0f / kCustomNegativeBlend;
    else if (blend == 0.0f) transition->BlendRecip = 0.0f;
    else transition->BlendRecip = 1.0f / blend;
    return true;
}

uint32_t zPlayerCustomAnim::anStartTranCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerCustomAnim* c = FromDestination(transition);
    return c && c->IsEnabled() && c->startNewState && !c->looping && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anStartLoopCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerCustomAnim* c = FromDestination(transition);
    return c && c->IsEnabled() && c->startNewState && c->looping && c->Blended(transition);
}

// Does not ask for startNewState: as a default transition it moves the sequence on when the
// one-shot ends.
uint32_t zPlayerCustomAnim::anTranToTranDefCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && !c->looping && c->Blended(transition);
}

// SetAnim flips the index after choosing a state, so 1 means the entry went into loopStates[0],
// which is CustomLoop01, and 0 means CustomLoop02. The checks on tranBackBuffer work the same way.
uint32_t zPlayerCustomAnim::anTranToLoop1DefCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->looping && c->loopBackBuffer == 1 && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anTranToLoop2DefCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->looping && c->loopBackBuffer == 0 && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anTranToTranCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && !c->looping && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anTranToLoop1Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && c->looping && c->loopBackBuffer == 1 && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anTranToLoop2Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && c->looping && c->loopBackBuffer == 0 && c->Blended(transition);
}

// Needs no back buffer test, since each looping state has a row only to the other one.
uint32_t zPlayerCustomAnim::anLoopToLoopCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && c->looping && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anLoopToTran1Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && !c->looping && c->tranBackBuffer == 1 && c->Blended(transition);
}

uint32_t zPlayerCustomAnim::anLoopToTran2Check(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->HasNext() && c->startNewState && !c->looping && c->tranBackBuffer == 0 && c->Blended(transition);
}

// Its HasNext test is the opposite of the one in the default moves between buffers, so the two
// never compete at the end of a one-shot.
uint32_t zPlayerCustomAnim::anStopDefCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->IsEnabled() && !c->HasNext();
}

uint32_t zPlayerCustomAnim::anStopCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCustomAnim* c = FromSource(single);
    return c && c->IsEnabled() && c->stop;
}

// Serves the moves inside the sequence; the first entry is counted by Begin instead.
uint32_t zPlayerCustomAnim::anNewStateCB(xAnimTransition* transition, xAnimSingle*, void*) {
    // Source and destination are both states of the sequence.
    if (zPlayerCustomAnim* c = FromDestination(transition)) c->Advance();
    return 0;
}

void zPlayerCustomAnim::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                           uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kTranNames[0], anStartTranCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, kLoopNames[0], anStartLoopCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerCustomAnim::AddStates(xAnimTable* table) {
    // The states start without an animation; SetAnim fills one in, with its speed, before a
    // transition leads there.
    for (int i = 0; i < 2; ++i) {
        tranStates[i] = NewState(table, kTranNames[i], AnimState_EndTransition, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, 0);
        loopStates[i] =
            NewState(table, kLoopNames[i], AnimState_EndLoop, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
}

void zPlayerCustomAnim::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
        uint16_t priority;
    };
    // The default rows carry a one-shot on at its end; the rows with flags 0 need startNewState
    // and can cut an entry short. Looping states have no default rows, because a loop has no end
    // to move on from.
    const Row rows[] = {
        {"CustomTran01", "CustomTran02", anTranToTranDefCheck, AnimTran_Default, kCustomDefaultPriority},
        {"CustomTran02", "CustomTran01", anTranToTranDefCheck, AnimTran_Default, kCustomDefaultPriority},
        {"CustomTran#", "CustomLoop01", anTranToLoop1DefCheck, AnimTran_Default, kCustomDefaultPriority},
        {"CustomTran#", "CustomLoop02", anTranToLoop2DefCheck, AnimTran_Default, kCustomDefaultPriority},
        {"CustomTran01", "CustomTran02", anTranToTranCheck, 0, kActionStandardPriority},
        {"CustomTran02", "CustomTran01", anTranToTranCheck, 0, kActionStandardPriority},
        {"CustomTran#", "CustomLoop01", anTranToLoop1Check, 0, kActionStandardPriority},
        {"CustomTran#", "CustomLoop02", anTranToLoop2Check, 0, kActionStandardPriority},
        {"CustomLoop01", "CustomLoop02", anLoopToLoopCheck, 0, kActionStandardPriority},
        {"CustomLoop02", "CustomLoop01", anLoopToLoopCheck, 0, kActionStandardPriority},
        {"CustomLoop#", "CustomTran01", anLoopToTran1Check, 0, kActionStandardPriority},
        {"CustomLoop#", "CustomTran02", anLoopToTran2Check, 0, kActionStandardPriority},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, anNewStateCB, r.flags, 0, 0.0f, 0.0f, r.priority, 0, kActionStandardBlend,
                                nullptr);
}

void zPlayerCustomAnim::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "CustomTran#", "Idle01", anStopDefCheck, nullptr, nullptr, kActionStandardPriority, 0.0f, AnimTran_Default, 0);
    AddActionTransition(table, "Custom*", "Idle01", anStopCheck, nullptr, nullptr, kActionStandardPriority, 0.0f, 0, 0);
}

void zPlayerCustomAnim::Setup() {
    xAnimTable* table = player->playerAnimTable;
    if (!table) return;
    // Takes the pointers from this player's own table in place of those AddStates kept, so SetAnim
    // changes the states this player uses.
    for (int i = 0; i < 2; ++i) {
        tranStates[i] = xAnimTableGetState(table, kTranNames[i]);
        loopStates[i] = xAnimTableGetState(table, kLoopNames[i]);
    }
}

void zPlayerCustomAnim::Reset() {
    currSeq = nullptr;
    startNewState = stop = false;
    // The start transitions lead only to CustomTran01 and CustomLoop01, so the next sequence must
    // begin loading at index 0.
    tranBackBuffer = loopBackBuffer = 0;
    loopTime = 0.0f;
}

void zPlayerCustomAnim::SetAnim() {
    if (!HasNext()) return;
    const Zozu::PlayerAnimSeqEntry& entry = *currSeq->Entry(nextEntry);
    void* animation = zAnimBlobFind(entry.AnimID.Get());
    if (!animation) return;
    looping = entry.PlayOnce == 0;
    blend = entry.BlendTime.Get();
    uint32_t& back = looping ? loopBackBuffer : tranBackBuffer;
    xAnimState* target = looping ? loopStates[back] : tranStates[back];
    // Flips between 0 and 1, so successive entries of one kind alternate between the two states.
    back ^= 1u;
    if (!target) return;
    xAnimSetRawData(target, animation, 0);
    target->Speed = entry.Speed.Get();
}

void zPlayerCustomAnim::Advance() {
    startNewState = false;
    // Must come before nextEntry moves and SetAnim overwrites looping: both still describe the
    // entry now starting. A one-shot gets 0, which leaves the timer in Update off.
    loopTime = looping && HasNext() ? currSeq->Entry(nextEntry)->LoopTime.Get() : 0.0f;
    ++nextEntry;
    // With Options set, a list of 3 wraps from index 3 to 0 and repeats; otherwise nextEntry stays
    // at 3 and HasNext turns false.
    if (nextEntry >= EntryCount() && currSeq && currSeq->Options != 0) nextEntry = 0;
    if (HasNext()) SetAnim();
}

void zPlayerCustomAnim::StartSequence(const Zozu::PlayerAnimSeq* sequence) {
    if (!sequence || sequence->Entries.count.Get() == 0) return;
    // Only the pointer is kept, so the record must stay in memory while the sequence plays.
    currSeq = sequence;
    nextEntry = 0;
    SetAnim();
    startNewState = true;
}

void zPlayerCustomAnim::NextEntry() {
    if (!currSeq) return;
    // The flag opens the non-default checks, so the move need not wait for the current animation
    // to end.
    if (HasNext()) startNewState = true;
    else stop = true;
}

void zPlayerCustomAnim::Begin() {
    aiState = player->IsAI();
    // End reverses both flag changes, so they last as long as the action does.
    player->zPlayerFlags = (player->zPlayerFlags & ~kPlayerFlagFloorReady) | kPlayerFlagNoSlopeGravity;
    if (player->frame) player->frame->vel = {0.0f, 0.0f, 0.0f};
    Advance();
}

void zPlayerCustomAnim::Update(float dt) {
    player->DefaultUpdate(dt);
    // A loop time of 0 loops until NextEntry or a stop. With 0.05 left and a dt of 0.1 the timer
    // drops to -0.05 and raises one request; this test then keeps it from firing again.
    if (loopTime > 0.0f) {
        loopTime -= dt;
        if (loopTime <= 0.0f) {
            if (HasNext()) startNewState = true;
            else stop = true;
        }
    }
    if (player->IsAI() != aiState) stop = true;
}

// Keeps the time from building up to the 0.15 s that anFallCheck needs, so a sequence played in
// mid-air is not cut off by a fall.
void zPlayerCustomAnim::UpdateFall(float) { player->fallingTime = 0.0f; }

void zPlayerCustomAnim::Move(xScene* scene, float dt, xEntFrame* frame) { Player()->HandleMovement(scene, dt, frame); }

void zPlayerCustomAnim::End() {
    // Reset comes before the event, so a sequence that a link starts in answer to it would not be
    // wiped.
    Reset();
    player->zPlayerFlags = (player->zPlayerFlags | kPlayerFlagFloorReady) & ~kPlayerFlagNoSlopeGravity;
    zEntEvent(nullptr, 0, player, kEventCustomAnimFinished, nullptr, FE_NO);
}
