/*
 * Keeps a player's actions in a table indexed by id and routes animation transitions and per-frame
 * steps to the current one. Init must size the table before Add fills it; AddStates and
 * AddTransitions then let the actions declare their animations. NewState stores the action as the
 * state's callback data, which ActionChange reads back when a transition is taken, and both it and
 * SetCurrentAction go through ActionSwitch. BeginUpdate visits the whole table, while the other
 * frame steps reach the current action alone. Faulty ids and steps without a current action are
 * reported and skipped.
 */
#include "Engine/Game/zPlayerAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

namespace {

constexpr uint32_t kActionEnableBitsPerWord = 32;
// Character types whose table gaps have been reported (one bit per ePlayerName).
uint32_t sActionGapsReported = 0;

// The values index kActionFrameStepNames and pick the bits of reportedNoCurrent, so both lists
// must keep the same order.
enum ActionFrameStep : int { kActionStepBeginUpdate, kActionStepUpdate, kActionStepUpdateFall, kActionStepEndUpdate, kActionStepMove, kActionStepRender };
constexpr const char* kActionFrameStepNames[] = {"BeginUpdate", "Update", "UpdateFall", "EndUpdate", "Move", "Render"};

int ActionPlayerSlotOf(const zPlayer* player) { return player ? player->playerIndex : -1; }

// A first action is traced as none, because kNoPlayerAction would otherwise print as 0xffffffff.
void ActionTraceSwitch(const zPlayer* player, bool hadCurrent, uint32_t oldID, uint32_t newID, const char* stateName) {
    if (!Host::TraceOn(Host::Trace::Player)) return;
    if (hadCurrent)
        Host::TracePrint(Host::Trace::Player, "player %d action 0x%02x->0x%02x \"%s\"", ActionPlayerSlotOf(player), oldID, newID, stateName);
    else
        Host::TracePrint(Host::Trace::Player, "player %d action none->0x%02x \"%s\"", ActionPlayerSlotOf(player), newID, stateName);
}

// The name of the state the player's model plays, or "" when it plays none.
const char* ActionPlayingStateName(const zPlayer* player) {
    const xAnimState* state = player ? player->CurrentAnimState() : nullptr;
    return state && state->Name ? state->Name : "";
}

// The one place where a current action is replaced. next must not be null. Passing the action that
// is already current restarts it: its End runs, then its Begin.
void ActionSwitch(zPlayerActionManager& m, zPlayerAction* next, const char* stateName) {
    zPlayerAction* old = m.currentAction;
    const uint32_t oldID = old ? old->GetID() : kNoPlayerAction;
    if (old) {
        // Both ids are set before End, which may ask where the player goes. The old action is
        // still current at that point. Without an old action, prevActionID keeps its earlier
        // value.
        m.prevActionID = oldID;
        m.nextActionID = next->GetID();
        old->End();
        m.nextActionID = 0;
    }
    // Set before Begin, so that Begin already sees its own action as current.
    m.currentAction = next;
    ActionTraceSwitch(m.owner, old != nullptr, oldID, next->GetID(), stateName);
    next->Begin();
}

} // namespace

void zPlayerAction::AddStandardTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0, DefaultAction);
}

// Differs from the standard version only in the AnimTran_Default flag.
void zPlayerAction::AddDefaultTransitionsFrom(xAnimTable* table, const char* fromState) {
    AddTransitionsFrom(table, fromState, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0, DefaultAction);
}

// An action that was never added has no manager and counts as disabled.
bool zPlayerAction::IsEnabled() { return manager && manager->IsEnabled(GetID()); }

void zPlayerAction::Move(xScene* scene, float dt, xEntFrame* frame) { player->DefaultMove(scene, dt, frame); }
void zPlayerAction::BeginUpdate(float dt) { player->DefaultBeginUpdate(dt); }
void zPlayerAction::Update(float dt) { player->DefaultUpdate(dt); }
void zPlayerAction::UpdateFall(float dt) { player->DefaultUpdateFall(dt); }
void zPlayerAction::EndUpdate(float dt) { player->DefaultEndUpdate(dt); }

xAnimState* zPlayerAction::NewState(xAnimTable* table, const char* name, uint32_t flags, uint32_t userFlags, float speed, float* boneBlend,
                                    float* timeSnap, float fadeRecip, uint16_t* fadeOffset, xAnimStateCB beforeEnter, xAnimStateCB beforeEnd,
                                    xAnimStateUpdateCB stateCallback, xAnimBeforeMatricesCB beforeAnimMatrices, uint32_t userData) {
    // Passing this as callback data is what makes the action the state's owner; ActionChange casts
    // that pointer back to zPlayerAction.
    return xAnimTableNewState(table, name, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip, fadeOffset, this, beforeEnter, beforeEnd,
                              stateCallback, beforeAnimMatrices, 0, userData);
}

xAnimState* zPlayerAction::NewStateMany(xAnimTable* table, const char* name, int count, uint32_t flags, uint32_t userFlags, float speed,
                                        float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, xAnimStateCB beforeEnter,
                                        xAnimStateCB beforeEnd, xAnimStateUpdateCB stateCallback, xAnimBeforeMatricesCB beforeAnimMatrices,
                                        uint32_t userData) {
    return xAnimTableNewStateMany(table, name, count, flags, userFlags, speed, boneBlend, timeSnap, fadeRecip, fadeOffset, this, beforeEnter,
                                  beforeEnd, stateCallback, beforeAnimMatrices, userData);
}

xAnimTransition* zPlayerAction::AddActionTransition(xAnimTable* table, const char* source, const char* dest, xAnimTransitionCB entryCondition,
                                                    xAnimTransitionCB exitCondition, xAnimTransitionCB callback, uint16_t priority,
                                                    float blendTime, uint32_t flags, uint32_t userFlags) {
    // A given callback replaces ActionChange instead of running beside it, so it has to switch the
    // action itself if a switch is wanted.
    return xAnimTableNewTransition(table, source, dest, entryCondition, exitCondition, callback ? callback : ActionChange, flags, userFlags,
                                   0.0f, 0.0f, priority, 0, blendTime, nullptr);
}

uint32_t zPlayerAction::ActionChange(xAnimTransition* transition, xAnimSingle*, void*) {
    // A destination state without an owning action (declared outside the actions) switches nothing.
    auto* next = transition && transition->Dest ? static_cast<zPlayerAction*>(transition->Dest->CallbackData) : nullptr;
    // An action that Add did not accept has no manager, so entering its state leaves the current
    // action as it is.
    if (next && next->manager) ActionSwitch(*next->manager, next, transition->Dest->Name ? transition->Dest->Name : "");
    return 0;
}

void zPlayerActionManager::Init(uint32_t count) {
    listSize = count;
    actionList = static_cast<zPlayerAction**>(xMemAlloc(Memory::GlobalHeapMain, count * sizeof(zPlayerAction*), 0, eMemMgrTag_Player));
    // Always one word more than count / 32: 40 ids get 40 / 32 + 1 = 2 words, and 64 ids get 3,
    // the last one spare.
    enableFlagsCount = count / kActionEnableBitsPerWord + 1;
    enableFlags = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, enableFlagsCount * sizeof(uint32_t), 0, eMemMgrTag_Player));
    if (!actionList || !enableFlags) {
        OSReport("zPlayerActionManager: no memory for %u actions\n", count);
        actionList = nullptr;
        enableFlags = nullptr;
        // With both sizes at 0, loops over the table do nothing, and Entry and IsEnabled turn
        // every id away before touching the null arrays.
        listSize = enableFlagsCount = 0;
    }
    currentAction = nullptr;
}

void zPlayerActionManager::Add(zPlayer* player, zPlayerAction* action) {
    // Set before the range check because ReportGap reads the character from owner.
    owner = player;
    const uint32_t id = action->GetID();
    if (id >= listSize) {
        ReportGap("added", id);
        return;
    }
    action->manager = this;
    action->player = player;
    // A second action with the same id takes over the entry.
    actionList[id] = action;
}

template <typename F>
void zPlayerActionManager::ForEachAction(F f) {
    for (uint32_t id = 0; id < listSize; ++id) {
        if (zPlayerAction* action = actionList[id]) f(action);
        else ReportGap("empty", id);
    }
}

void zPlayerActionForgetReportedGaps() { sActionGapsReported = 0; }

// The bit belongs to the character type, not to the manager, so managers of the same type share
// one report. BeginUpdate meets the same empty entries every frame, and the bit keeps them from
// filling the log.
void zPlayerActionManager::ReportGap(const char* what, uint32_t id) {
    const int name = owner ? static_cast<int>(owner->eName) : static_cast<int>(PLAYER_UNKNOWN);
    const uint32_t bit = 1u << name;
    if (sActionGapsReported & bit) return;
    sActionGapsReported |= bit;
    OSReport("zPlayerActionManager: character %d has action id 0x%02x %s (table of %u); such ids are skipped\n", name, id, what, listSize);
}

// Common lookup for ids passed in from outside; what is the wording that goes into the report.
zPlayerAction* zPlayerActionManager::Entry(uint32_t id, const char* what) {
    if (id < listSize && actionList[id]) return actionList[id];
    ReportGap(what, id);
    return nullptr;
}

void zPlayerActionManager::Setup() {
    currentAction = nullptr;
    ForEachAction([](zPlayerAction* a) { a->Setup(); });
    contextManager.SceneSetup();
}

void zPlayerActionManager::Reset() {
    // Ended and cleared before the actions' Reset, so that an action making itself current there
    // starts with no old action to end. Unlike in ActionSwitch, no next id is set for this End.
    if (currentAction) {
        currentAction->End();
        currentAction = nullptr;
    }
    ForEachAction([](zPlayerAction* a) { a->Reset(); });
    // Comes after the actions' Reset, so a Disable made in there does not last.
    for (uint32_t i = 0; i < enableFlagsCount; ++i) enableFlags[i] = 0xFFFFFFFF;
    contextManager.SceneReset();
}

void zPlayerActionManager::Exit() {
    // The context actions go first here, while Setup brings them up last.
    contextManager.SceneExit();
    currentAction = nullptr;
    ForEachAction([](zPlayerAction* a) { a->Exit(); });
}

// Runs in a fixed order: context checks, interaction choice, then the current action's own step.
void zPlayerActionManager::BeginUpdate(float dt) {
    contextManager.contextActionTriggered = false;
    // One action gets its time step and all three checks before the next id has its turn.
    ForEachAction([dt](zPlayerAction* a) {
        a->Timestep(dt);
        a->ContextCheckForNavigation();
        a->ContextCheckForActivity();
        a->ContextCheckForPresence();
    });
    zInteractionManager* interactions = owner ? &owner->interactionManager : nullptr;
    // The checks are over: a prompt nobody showed this frame leaves the HUD.
    if (interactions) interactions->ContextCollect();
    else contextManager.EndContextCheck(owner);
    // Closes the collection that the previous call opened at its end, so offers made since then
    // are chosen from together with those of the checks above.
    contextManager.CollectionEnd(owner);
    // Kinds without a choice are null and skipped; presence is handed over last.
    for (zInteractionVYRN* chosen : {contextManager.IsInteractionNavigation(), contextManager.IsInteractionActivity(),
                                     contextManager.IsInteractionPresence()}) {
        if (chosen && interactions) interactions->SetCurrent(chosen);
    }
    // Looked up only now, so an action that became current during the checks gets this frame's
    // BeginUpdate.
    if (zPlayerAction* current = CurrentFor(kActionStepBeginUpdate)) current->BeginUpdate(dt);
    contextManager.CollectionBegin();
}

// No transition is involved here, so the trace names the state the model is already playing.
void zPlayerActionManager::SetCurrentAction(zPlayerAction* next) { ActionSwitch(*this, next, ActionPlayingStateName(owner)); }

uint32_t zPlayerActionManager::GetCurrentActionID() const { return currentAction ? currentAction->GetID() : kNoPlayerAction; }

zPlayerAction* zPlayerActionManager::GetAction(uint32_t id) { return Entry(id, "asked for"); }

bool zPlayerActionManager::IsEnabled(uint32_t id) const {
    // Id 37 lies in word 37 / 32 = 1 at bit 37 % 32 = 5, mask 0x20. An id whose word is beyond the
    // array reads as disabled.
    return id / kActionEnableBitsPerWord < enableFlagsCount && (enableFlags[id / kActionEnableBitsPerWord] & (1u << (id % kActionEnableBitsPerWord))) != 0;
}

// Clears the bit only: if the action is current, it stays so and gets no End.
void zPlayerActionManager::Disable(uint32_t id) {
    if (id / kActionEnableBitsPerWord < enableFlagsCount) enableFlags[id / kActionEnableBitsPerWord] &= ~(1u << (id % kActionEnableBitsPerWord));
}

void zPlayerActionManager::AddStates(xAnimTable* table) {
    ForEachAction([table](zPlayerAction* a) { a->AddStates(table); });
}

void zPlayerActionManager::AddTransitions(xAnimTable* table) {
    // An action files both kinds of transition before the next id is visited.
    ForEachAction([table](zPlayerAction* a) {
        a->AddInternalTransitions(table);
        a->AddActionTransitions(table);
    });
}

void zPlayerActionManager::AddStandardTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState) {
    if (zPlayerAction* a = Entry(id, "made reachable")) a->AddStandardTransitionsFrom(table, fromState);
}

void zPlayerActionManager::AddDefaultTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState) {
    if (zPlayerAction* a = Entry(id, "made reachable")) a->AddDefaultTransitionsFrom(table, fromState);
}

void zPlayerActionManager::AddTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState, xAnimTransitionCB condition,
                                            xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                            uint32_t userFlags, zPlayerAction::SpecialActions special) {
    if (zPlayerAction* a = Entry(id, "made reachable"))
        a->AddTransitionsFrom(table, fromState, condition, callback, priority, blendTime, flags, userFlags, special);
}

// Each step has its own bit, for example 1 << 4 = 0x10 for Move, so a missing action is reported
// once per step and not every frame. Setup, Reset and Exit leave these bits set.
zPlayerAction* zPlayerActionManager::CurrentFor(int step) {
    if (currentAction) return currentAction;
    const uint32_t bit = 1u << step;
    if (!(reportedNoCurrent & bit)) {
        reportedNoCurrent |= bit;
        OSReport("zPlayerActionManager: player %d has no current action for %s; nothing done\n", ActionPlayerSlotOf(owner), kActionFrameStepNames[step]);
    }
    return nullptr;
}

void zPlayerActionManager::Move(xScene* scene, float dt, xEntFrame* frame) {
    if (zPlayerAction* a = CurrentFor(kActionStepMove)) a->Move(scene, dt, frame);
}

void zPlayerActionManager::Update(float dt) {
    zPlayerAction* a = CurrentFor(kActionStepUpdate);
    if (!a) return;
    a->Update(dt);
    // The hook belongs to whichever action is current after the update (it may have switched).
    if (currentAction && currentAction->cbFunc) currentAction->cbFunc(currentAction);
}

void zPlayerActionManager::UpdateFall(float dt) {
    if (zPlayerAction* a = CurrentFor(kActionStepUpdateFall)) a->UpdateFall(dt);
}

void zPlayerActionManager::EndUpdate(float dt) {
    if (zPlayerAction* a = CurrentFor(kActionStepEndUpdate)) a->EndUpdate(dt);
}

void zPlayerActionManager::Render() {
    if (zPlayerAction* a = CurrentFor(kActionStepRender)) a->Render();
}

// Goes to the animation table without ActionChange as a fallback: a null callback switches no
// action, which suits a move between states of the same action.
void zPlayerActionNewInternalTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check,
                                        xAnimTransitionCB callback, uint32_t flags) {
    xAnimTableNewTransition(table, from, to, check, nullptr, callback, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, kActionStandardBlend,
                            nullptr);
}

void zPlayerActionNewInternalExitTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB test,
                                            xAnimTransitionCB callback, uint32_t flags) {
    // The test goes into the exit condition's place and the entry condition stays null, the
    // reverse of the function above.
    xAnimTableNewTransition(table, from, to, nullptr, test, callback, flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, kActionStandardBlend,
                            nullptr);
}
