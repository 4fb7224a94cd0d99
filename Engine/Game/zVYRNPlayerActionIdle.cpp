/*
 * Runs the standing idle as a cycle of base animations broken by occasional extras. AddStates
 * files the variants in extraIdleTable and writes each one's entry number into its UserData, where
 * the enabled and excluded bits also live. Reset must then run ResetExtraIdleTable, because the
 * cycle checks accept only an enabled variant. From there Update counts extraIdleTimer down, the
 * checks compare it with zero to choose between base and extra, and anExtraIdleCB draws the
 * following variant as soon as one is entered.
 */
#include "Engine/Game/zVYRNPlayerActionIdle.h"

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionLocomotion.h"
#include "Source/Engine/World/xOGModel.h"

namespace {

// Contains kIdleTimedFlag (0x4000), which the extra and surface idles lack. The timer therefore
// stands still during those and resumes with the next base idle.
constexpr uint32_t kBaseIdleUserFlags = 0x2004400;
constexpr uint32_t kExtraIdleUserFlags = 0x2000000;
constexpr uint32_t kMoveStartUserFlags = 0x402;
constexpr uint32_t kSurfaceIdleUserFlags = 0x2000400;
// Set by the animation loader on a state that plays a substitute for an animation it lacks.
constexpr uint32_t kIdleSubstituteFlag = 0x40000000;
// The base idles cycle by default transitions just below the standard priority.
constexpr uint16_t kIdleCyclePriority = 999;
constexpr float kIdleSurfaceBlend = 0.1f;
// The first extra idle comes 1 to 2 seconds after the idle begins, the next ones 6 to 8 seconds apart.
constexpr float kIdleFirstExtraDelay = 1.0f;
// The middle of the range: anExtraIdleCheck adds an offset from -1 up to 1 second.
constexpr float kIdleExtraDelay = 7.0f;
// Grounded within this long counts as standing on the surface.
constexpr float kIdleSurfaceTime = 0.15f;
// Files of the base idle by mood (name hashes of the words).
constexpr uint32_t kIdleFileNormal = 0x181B66F3;
constexpr uint32_t kIdleFileScared = 0x2CC67E4C;
constexpr uint32_t kIdleFileAngry = 0x7F81B199;

constexpr const char* kBaseIdleNames[] = {"Idle01", "Idle02"};
// The table keeps the names: they must outlive it.
constexpr const char* kExtraIdleNames[zPlayerIdleVYRN::kExtraIdles] = {"IdleExtra01", "IdleExtra02", "IdleExtra03", "IdleExtra04", "IdleExtra05",
                                                                     "IdleExtra06", "IdleExtra07", "IdleExtra08", "IdleExtra09", "IdleExtra10",
                                                                     "IdleExtra11", "IdleExtra12", "IdleExtra13"};

int32_t IdleDraw(int32_t n) { return static_cast<int32_t>(xrand_RandomChoice(static_cast<uint32_t>(n))); }

// Accepts null, unlike IdleExcluded, whose callers test the pointer first.
bool IdleEnabled(const xAnimState* state) { return state && (state->UserData & zPlayerIdleVYRN::kIdleVariantEnabled); }
bool IdleExcluded(const xAnimState* state) { return state->UserData & zPlayerIdleVYRN::kIdleVariantExcluded; }
// Touches the enabled bit alone; the entry number and the excluded bit share the same word and
// must survive.
void IdleEnable(xAnimState* state, bool on) {
    if (on) state->UserData |= zPlayerIdleVYRN::kIdleVariantEnabled;
    else state->UserData &= ~zPlayerIdleVYRN::kIdleVariantEnabled;
}

// Enables the k-th variant that is neither excluded nor skipped, disables the rest it walks past.
template <typename Skip>
void IdleEnableKth(zPlayerIdleVYRN::ExtraIdleTableEntry& entry, int32_t k, Skip skip) {
    // k is zero-based and counts down over the eligible variants. With k = 2 and nothing skipped,
    // the first two are switched off and the third on. The loop goes on after the hit, with k
    // negative, so that a later variant left enabled by an earlier draw is switched off too. A k
    // past the last eligible variant leaves none enabled.
    for (int32_t i = 0; i < entry.numVariants; ++i) {
        xAnimState* v = entry.variants[i];
        if (!v || IdleExcluded(v)) continue;
        if (skip(v)) {
            IdleEnable(v, false);
            continue;
        }
        IdleEnable(v, k == 0);
        --k;
    }
}

} // namespace

// The ID test is what makes the downcast valid: states of other actions, or of none, give null.
zPlayerIdleVYRN* zPlayerIdleVYRN::IdleOf(const xAnimState* state) {
    zCommonPlayerAction* action = StateAction(state);
    return action && action->GetID() == zCommonActionID::Idle ? static_cast<zPlayerIdleVYRN*>(action) : nullptr;
}

// A ragdoll counts as still whatever the speed says.
bool zPlayerIdleVYRN::Still() const { return Player()->speed == 0 || player->GetRagdollState() != RAGDOLL_OFF; }

uint32_t zPlayerIdleVYRN::anIdleCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    // Works on the base action type and not through IdleOf, so actions other than the idle can use
    // it as their entry test.
    return a && a->IsEnabled() && (a->Player()->speed == 0 || a->player->GetRagdollState() != RAGDOLL_OFF);
}

uint32_t zPlayerIdleVYRN::anIdleStickyCheck(xAnimTransition* transition, xAnimSingle* single, void* object) {
    zPlayerIdleVYRN* idle = transition ? IdleOf(transition->Dest) : nullptr;
    // Adds the surface to the common test; the player must have been on it within
    // kIdleSurfaceTime.
    return idle && anIdleCheck(transition, single, object) && idle->Player()->IsOnStickySurface(kIdleSurfaceTime);
}

uint32_t zPlayerIdleVYRN::anIdleSlipperyCheck(xAnimTransition* transition, xAnimSingle* single, void* object) {
    zPlayerIdleVYRN* idle = transition ? IdleOf(transition->Dest) : nullptr;
    return idle && anIdleCheck(transition, single, object) && idle->Player()->IsOnSlipperySurface(kIdleSurfaceTime);
}

uint32_t zPlayerIdleVYRN::anIdleRegularCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zPlayerIdleVYRN* idle = transition ? IdleOf(transition->Dest) : nullptr;
    if (!idle || !idle->IsEnabled()) return false;
    const zVYRNPlayer* p = idle->Player();
    const bool still = idle->Still();
    // A speed of zero already implies still, so this amounts to zero speed on ground that is
    // neither sticky nor slippery. A ragdoll with speed left is still but fails on the last term.
    return !(still && p->IsOnStickySurface(kIdleSurfaceTime)) && !(still && p->IsOnSlipperySurface(kIdleSurfaceTime)) && p->speed == 0;
}

uint32_t zPlayerIdleVYRN::anDefaultIdleCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zPlayerIdleVYRN* idle = single ? IdleOf(single->State) : nullptr;
    // The timer belongs to the source idle, the enabled bit to the destination. The base variants
    // share this test, and the bit lets just the drawn one through.
    return idle && transition && idle->extraIdleTimer > 0.0f && IdleEnabled(transition->Dest);
}

uint32_t zPlayerIdleVYRN::anExtraIdleCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerIdleVYRN* idle = single ? IdleOf(single->State) : nullptr;
    // A timer at exactly zero counts as run out. The enabled bit singles out one of the extra
    // idles.
    if (!idle || !transition || idle->extraIdleTimer > 0.0f || !IdleEnabled(transition->Dest)) return false;
    // Winding inside the check has two effects: another extra idle tested right after this one is
    // refused, and the way back to a base idle opens, since anDefaultIdleCheck needs a positive
    // timer. A random 0.25 gives 7 + (0.5 - 1) = 6.5 seconds.
    idle->extraIdleTimer = kIdleExtraDelay + (2.0f * xrand_GenRandFloatLessThanOne() - 1.0f);
    return true;
}

uint32_t zPlayerIdleVYRN::anExtraIdleCB(xAnimTransition* transition, xAnimSingle* single, void*) {
    // Looks at the destination because the source may no longer be playing when the callback runs.
    zPlayerIdleVYRN* idle = transition ? IdleOf(transition->Dest) : nullptr;
    return idle ? idle->ExtraIdleCB(transition, single) : 0;
}

void zPlayerIdleVYRN::anIdle01BE(xAnimPlay* play, xAnimState* state, void*) {
    if (zPlayerIdleVYRN* idle = IdleOf(state)) idle->Idle01BE(play, state);
}

uint32_t zPlayerIdleVYRN::ExtraIdleCB(xAnimTransition* transition, xAnimSingle*) {
    // The callback runs once the chosen variant plays (the state left is gone from the layer when
    // there is no blend): the entry of the variant just entered is drawn anew, and the no-repeat
    // pick skips that variant, so the next extra idle is another one.
    const uint32_t index = transition && transition->Dest ? transition->Dest->UserData & kIdleEntryMask : kExtraIdleEntries;
    // Catches a missing destination, which was given the index 2, as well as an entry number
    // outside the table.
    if (index >= kExtraIdleEntries) return 0;
    ExtraIdleTableEntry& entry = extraIdleTable[index];
    // The variant just entered still carries the enabled bit, so passing IdleEnabled as the skip
    // test leaves it out, and the draw covers one variant fewer. With 13 valid extras and
    // IdleExtra05 just entered, a draw of 4 passes over 01 to 04, skips 05 and enables
    // IdleExtra06. With a single valid variant there is no other to take, so the plain draw
    // repeats it.
    if (entry.noRepeats && entry.numValid > 1) IdleEnableKth(entry, IdleDraw(entry.numValid - 1), IdleEnabled);
    else IdleEnableKth(entry, IdleDraw(entry.numValid), [](const xAnimState*) { return false; });
    return 0;
}

void zPlayerIdleVYRN::ResetExtraIdleTable() {
    for (ExtraIdleTableEntry& entry : extraIdleTable) {
        entry.numValid = 0;
        for (int32_t i = 0; i < entry.numVariants; ++i) {
            xAnimState* v = entry.variants[i];
            if (!v) continue;
            // The first variant is spared even when it plays a substitute, so that an entry keeps
            // something to draw. The excluded bit is not cleared here and lasts through later
            // resets, while numValid is counted afresh.
            if (i > 0 && (v->UserFlags & kIdleSubstituteFlag)) v->UserData |= kIdleVariantExcluded;
            if (!IdleExcluded(v)) ++entry.numValid;
        }
        // Clears every variant first, because IdleEnableKth passes over excluded ones without
        // touching their enabled bit.
        for (int32_t i = 0; i < entry.numVariants; ++i)
            if (entry.variants[i]) IdleEnable(entry.variants[i], false);
        IdleEnableKth(entry, IdleDraw(entry.numValid), [](const xAnimState*) { return false; });
    }
}

void zPlayerIdleVYRN::Idle01BE(xAnimPlay*, xAnimState* state) {
    const xAnimMultiFile* files = state ? state->MultiFile : nullptr;
    // With fewer than two files there is no mood to choose between.
    if (!files || files->Count < 2) return;
    uint32_t wanted = kIdleFileNormal;
    if (player->eName == PLAYER_OSRIC) {
        // Moods without a file of their own for this character keep the normal one; here that
        // includes Idle_Angry.
        if (idleType == Idle_Scared) wanted = kIdleFileScared;
    } else if (player->eName == PLAYER_JORY) {
        if (idleType == Idle_Scared) wanted = kIdleFileScared;
        else if (idleType == Idle_Angry) wanted = kIdleFileAngry;
    } else {
        // Other characters keep whatever animation the state already has.
        return;
    }
    // Bounds the walk by the capacity of the Files array, whatever Count says.
    const uint32_t count = files->Count < kAnimMultiFileMax ? files->Count : kAnimMultiFileMax;
    for (uint32_t i = 0; i < count; ++i) {
        if (files->Files[i].ID != wanted) continue;
        // Changes the state itself, before it is entered, so the choice holds until a later entry
        // replaces it. When no file matches, the previous choice stays.
        state->Data = files->Files[i].File;
        return;
    }
}

void zPlayerIdleVYRN::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    // This test ignores the surface, so on sticky or slippery ground it can pass together with one
    // of the two below. If Idle01 is entered there, the internal transitions move it on to the
    // surface idle.
    AddActionTransition(table, fromState, "Idle01", anIdleCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, "IdleSticky01", anIdleStickyCheck, check, callback, priority, blendTime, flags, userFlags);
    AddActionTransition(table, fromState, "IdleSlippery01", anIdleSlipperyCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerIdleVYRN::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags, xAnimStateCB beforeEnter, uint32_t userData) {
        return NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, beforeEnter, nullptr, nullptr, nullptr, userData);
    };
    ExtraIdleTableEntry& base = extraIdleTable[kBaseIdleEntry];
    ExtraIdleTableEntry& extra = extraIdleTable[kExtraIdleEntry];
    // Starts from empty entries, so that building the states again does not append to the old
    // variants.
    base = {};
    extra = {};
    // The last argument becomes UserData and must be the entry's index, which ExtraIdleCB reads
    // back. Idle01 alone gets the callback that picks the mood's file.
    base.variants[base.numVariants++] = add(kBaseIdleNames[0], AnimState_EndTranToSelf, kBaseIdleUserFlags, anIdle01BE, kBaseIdleEntry);
    base.variants[base.numVariants++] =
        add(kBaseIdleNames[1], AnimState_EndTranToSelf, kBaseIdleUserFlags, xAnimDefaultBeforeEnter, kBaseIdleEntry);
    // Thirteen names fit the fifteen slots of an entry; there is no bounds check, so a longer list
    // needs a larger kMaxIdleVariants.
    for (const char* name : kExtraIdleNames)
        extra.variants[extra.numVariants++] = add(name, AnimState_EndTranToSelf, kExtraIdleUserFlags, xAnimDefaultBeforeEnter, kExtraIdleEntry);
    base.noRepeats = false;
    extra.noRepeats = true;
    // The move-start states play once and leave by the default transitions of
    // AddActionTransitions, while the surface idles loop until a check passes.
    add("IdleMoveStart01", AnimState_EndTransition, kMoveStartUserFlags, nullptr, 0);
    add("IdleSticky01", AnimState_EndLoop, kSurfaceIdleUserFlags, xAnimDefaultBeforeEnter, 0);
    add("IdleStickyMoveStart01", AnimState_EndTransition, kMoveStartUserFlags, nullptr, 0);
    add("IdleSlippery01", AnimState_EndLoop, kSurfaceIdleUserFlags, xAnimDefaultBeforeEnter, 0);
    add("IdleSlipperyMoveStart01", AnimState_EndTransition, kMoveStartUserFlags, nullptr, 0);
}

void zPlayerIdleVYRN::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, xAnimTransitionCB callback, float blend, uint32_t flags,
                       uint16_t priority) {
        xAnimTableNewTransition(table, from, to, check, nullptr, callback, flags, 0, 0.0f, 0.0f, priority, 0, blend, nullptr);
    };
    const float standard = kActionStandardBlend;
    const uint16_t top = kActionStandardPriority;
    // Both base idles are offered and the enabled bit decides, so the same one may come twice
    // running.
    for (const char* base : kBaseIdleNames) add("Idle#", base, anDefaultIdleCheck, anExtraIdleCB, standard, AnimTran_Default, kIdleCyclePriority);
    for (const char* extra : kExtraIdleNames) add("Idle#", extra, anExtraIdleCheck, anExtraIdleCB, standard, 0, top);
    // The way back from an extra idle. It is open because the timer was wound on entering the
    // extra and does not run there; the base variant was drawn when the last base idle began.
    for (const char* base : kBaseIdleNames) add("IdleExtra#", base, anDefaultIdleCheck, anExtraIdleCB, standard, AnimTran_Default, top);
    add("Idle#", "IdleMoveStart01", anMoveCheck, nullptr, 0.0f, 0, top);
    add("IdleExtra#", "IdleMoveStart01", anMoveCheck, nullptr, 0.0f, 0, top);
    add("Idle#", "IdleSticky01", anIdleStickyCheck, nullptr, kIdleSurfaceBlend, 0, top);
    add("IdleSticky01", "IdleStickyMoveStart01", anMoveCheck, nullptr, 0.0f, 0, top);
    // Leaving sticky ground needs a test of its own: anIdleCheck would also pass on the sticky
    // ground and send the player straight back.
    add("IdleSticky01", "Idle01", anIdleRegularCheck, nullptr, standard, 0, top);
    add("IdleSticky01", "IdleSlippery01", anIdleSlipperyCheck, nullptr, standard, 0, top);
    add("Idle#", "IdleSlippery01", anIdleSlipperyCheck, nullptr, standard, 0, top);
    // The slippery move start is blended in, where the plain and sticky ones cut in at once.
    add("IdleSlippery01", "IdleSlipperyMoveStart01", anMoveCheck, nullptr, standard, 0, top);
    add("IdleSlippery01", "Idle01", anIdleRegularCheck, nullptr, standard, 0, top);
    add("IdleSlippery01", "IdleSticky01", anIdleStickyCheck, nullptr, standard, 0, top);
}

void zPlayerIdleVYRN::AddActionTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check) {
        AddActionTransition(table, from, to, check, nullptr, nullptr, kActionStandardPriority, 0.0f, AnimTran_Default, 0);
    };
    // The speed is judged again when the move start ends: a player who has stopped meanwhile goes
    // to the stop animation instead of a walk or run.
    add("IdleMoveStart01", "WalkStop01", anStopCheck);
    add("IdleMoveStart01", "RunStart01", anRunCheck);
    add("IdleMoveStart01", "WalkStart01", anWalkCheck);
    // Sticky and slippery ground have no run start here: any movement leads into their walk.
    add("IdleStickyMoveStart01", "WalkStickyStop01", anStopCheck);
    add("IdleStickyMoveStart01", "WalkStickyStart01", anMoveCheck);
    add("IdleSlipperyMoveStart01", "WalkSlipperyStop01", anStopCheck);
    add("IdleSlipperyMoveStart01", "WalkSlipperyStart01", anMoveCheck);

    using namespace zVYRNActionID;
    zCommonPlayerActionsStandardTransitions(manager, table, "Idle*",
                                            {zCommonActionID::Jump, AIJump, QuibSpringboard, HouseBalloonBounce, HouseFloat, zCommonActionID::Fall,
                                             Melee, PushPull, zCommonActionID::CustomAnim, Trapped, Plant, CaveWorm});
    zVYRNPlayerActionsSummonTransitions(manager, table, "Idle*");
    zCommonPlayerActionsStandardTransitions(manager, table, "Idle*",
                                            {Untie, Swim, Slide, zCommonActionID::Hit, zCommonActionID::HitLaunch, Fainted, Crank, SinkingSurface,
                                             LeverLaunch});
}

void zPlayerIdleVYRN::Reset() {
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    // Without a model, an animation or a table just the pose is left alone; the action still
    // becomes current and the variants are still drawn.
    if (play && play->NumSingle > 0 && play->Table) {
        if (xAnimState* idle = xAnimTableGetState(play->Table, kBaseIdleNames[0])) xAnimPlaySetState(&play->Single[0], idle, 0.0f);
    }
    manager->SetCurrentAction(this);
    ResetExtraIdleTable();
}

void zPlayerIdleVYRN::Move(xScene* scene, float dt, xEntFrame* frame) {
    Player()->HandleControl(dt);
    Player()->HandleMovement(scene, dt, frame);
}

void zPlayerIdleVYRN::Update(float dt) {
    player->DefaultUpdate(dt);
    const xAnimState* state = player->CurrentAnimState();
    // The timer may go below zero: 0.01 seconds less a frame of 0.03 leaves -0.02, which the
    // checks treat as run out.
    if (state && (state->UserFlags & kIdleTimedFlag)) extraIdleTimer -= dt;
}

// Wound at each start, so that time left over from an earlier idle does not count.
void zPlayerIdleVYRN::Begin() { extraIdleTimer = kIdleFirstExtraDelay + xrand_GenRandFloatLessThanOne(); }
