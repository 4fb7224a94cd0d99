#pragma once
// A player's behaviour split into actions: one zPlayerAction per mode of behaviour (idle, walk, jump,
// ...), each with a small integer id that is also its index in the player's table. The manager holds
// the table, the current action, one enable bit per id and the player's context actions, and hands
// every per-frame step to the current action; an action that keeps a step's base behaviour gives it
// back to the player's Default step. Actions own animation states (the action is the states'
// callback data), and a transition into a state switches to the state's action.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Game/zVYRNContextAction.h"

#include <cstdint>

class zCommonPlayerAction;
class zPlayer;
class zPlayerActionManager;
class zPlayerTriggered;
class zPlayerCustomAnim;
struct xScene;
struct xEntFrame;

/// The id GetCurrentActionID answers while no action is current.
constexpr uint32_t kNoPlayerAction = 0xFFFFFFFF;
/// Standard entry transitions into an action: their priority and blend time.
constexpr uint16_t kActionStandardPriority = 1000;
constexpr float kActionStandardBlend = 0.15f;

/// A transition between an action's own states at the standard priority and blend: `check` must
/// hold (none: always), `callback` runs when it is taken, `flags` as the animation table takes them.
void zPlayerActionNewInternalTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB check,
                                        xAnimTransitionCB callback, uint32_t flags);
/// The same on an exit test: `test` is asked as the source state plays.
void zPlayerActionNewInternalExitTransition(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB test,
                                            xAnimTransitionCB callback, uint32_t flags);
/// Each character reports the first gap of its action table once; a scene's exit forgets the reports,
/// so the next scene's tables are reported afresh.
void zPlayerActionForgetReportedGaps();

class zPlayerAction {
public:
    /// Variants of an action's entry states, chosen by the one who adds the transitions into it.
    enum SpecialActions : int {
        DefaultAction = 0,
        SpecialAction1, SpecialAction2, SpecialAction3, SpecialAction4, SpecialAction5,
        SpecialAction6, SpecialAction7, SpecialAction8, SpecialAction9, SpecialAction10,
    };

    virtual ~zPlayerAction() = default;
    /// Transitions from the source state (a name or pattern) into this action: no condition, no
    /// callback, priority 1000, 0.15 s of blend.
    virtual void AddStandardTransitionsFrom(xAnimTable* table, const char* fromState);
    /// The same, filed among the source's default transitions (taken when its animation ends).
    virtual void AddDefaultTransitionsFrom(xAnimTable* table, const char* fromState);
    /// Transitions from the source state into this action's entry states for the variant.
    virtual void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                                    uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) = 0;
    virtual uint32_t GetID() = 0;
    /// The action's bit in its player's enable set.
    virtual bool IsEnabled();
    /// Whether this action lets the partner's action of that id pair with it.
    virtual bool CanStartCombo(uint32_t) const { return false; }
    /// The action offers its context actions of each kind here.
    virtual void ContextCheckForNavigation() {}
    virtual void ContextCheckForActivity() {}
    virtual void ContextCheckForPresence() {}
    /// The action declares its animation states.
    virtual void AddStates(xAnimTable* table) = 0;
    /// Transitions among the action's own states.
    virtual void AddInternalTransitions(xAnimTable*) {}
    /// The action's transitions out of its states, into itself and into the other actions.
    virtual void AddActionTransitions(xAnimTable* table) = 0;
    virtual void Reset() {}
    /// The per-frame steps of the current action; by default the player's own.
    virtual void Move(xScene* scene, float dt, xEntFrame* frame);
    virtual void BeginUpdate(float dt);
    virtual void Update(float dt);
    virtual void UpdateFall(float dt);
    virtual void EndUpdate(float dt);
    virtual void Setup() {}
    /// The action becomes current.
    virtual void Begin() {}
    /// The action stops being current; the manager's nextActionID tells where the player goes.
    virtual void End() {}
    virtual void Exit() {}
    virtual void Render() {}
    /// Every action's time step, current or not.
    virtual void Timestep(float) {}
    /// A gust of wind pushes the player.
    virtual void ApplyGust(const xVec3&) {}
    /// A plain velocity moves the player this frame.
    virtual void ApplyBasicPhysics(const xVec3&) {}
    /// The engine-level action this is, or null for an action of the bare framework (the table owner
    /// cannot ask the type otherwise).
    virtual zCommonPlayerAction* AsCommonAction() { return nullptr; }
    /// The triggered-animation action this is, or null (the player's event hands it its requests).
    virtual zPlayerTriggered* AsTriggered() { return nullptr; }
    /// The custom animation sequence action this is, or null (the player's events drive it).
    virtual zPlayerCustomAnim* AsCustomAnim() { return nullptr; }
    /// A placeholder holding an action id that has no action of its own (the tests' stand-in player's
    /// table uses it): no states, every base step.
    virtual bool IsPending() const { return false; }

    /// A state owned by this action.
    xAnimState* NewState(xAnimTable* table, const char* name, uint32_t flags, uint32_t userFlags, float speed, float* boneBlend,
                         float* timeSnap, float fadeRecip, uint16_t* fadeOffset, xAnimStateCB beforeEnter, xAnimStateCB beforeEnd,
                         xAnimStateUpdateCB stateCallback, xAnimBeforeMatricesCB beforeAnimMatrices, uint32_t userData);
    /// A numbered family of states owned by this action; the last one.
    xAnimState* NewStateMany(xAnimTable* table, const char* name, int count, uint32_t flags, uint32_t userFlags, float speed,
                             float* boneBlend, float* timeSnap, float fadeRecip, uint16_t* fadeOffset, xAnimStateCB beforeEnter,
                             xAnimStateCB beforeEnd, xAnimStateUpdateCB stateCallback, xAnimBeforeMatricesCB beforeAnimMatrices,
                             uint32_t userData);
    /// A transition whose callback, when none is given, switches to the destination state's action.
    static xAnimTransition* AddActionTransition(xAnimTable* table, const char* source, const char* dest, xAnimTransitionCB entryCondition,
                                                xAnimTransitionCB exitCondition, xAnimTransitionCB callback, uint16_t priority,
                                                float blendTime, uint32_t flags, uint32_t userFlags);
    /// The transition callback that makes the destination state's action current on its manager.
    static uint32_t ActionChange(xAnimTransition* transition, xAnimSingle* single, void* object);

    zPlayerActionManager* manager = nullptr;
    zPlayer* player = nullptr;
    void (*cbFunc)(zPlayerAction* action) = nullptr; ///< called with the action after its Update, when set
};

class zPlayerActionManager {
public:
    /// A table of `count` empty entries, every action disabled, none current.
    void Init(uint32_t count);
    /// The action takes its entry (its id) and belongs to this manager and the player.
    void Add(zPlayer* owner, zPlayerAction* action);
    /// Scene initialisation: none current; every action's Setup; the context actions' set-up.
    void Setup();
    /// Scene start: the current action ends; every action's Reset (the idle action makes itself
    /// current there); every action enabled; the context actions' reset.
    void Reset();
    /// Scene exit: the context actions' exit; none current, without its End; every action's Exit.
    void Exit();
    /// Once per frame before the update: time steps and context checks of every action, the
    /// interaction choice, then the current action's BeginUpdate.
    void BeginUpdate(float dt);
    /// The current action's End (when there is one), then next's Begin.
    void SetCurrentAction(zPlayerAction* next);
    uint32_t GetCurrentActionID() const;
    /// The action of the id; null for an id beyond the table.
    zPlayerAction* GetAction(uint32_t id);
    bool IsEnabled(uint32_t id) const;
    /// The action of the id is not entered until the next reset enables it again.
    void Disable(uint32_t id);
    /// Every action's states, in id order.
    void AddStates(xAnimTable* table);
    /// Every action's internal, then action transitions, in id order.
    void AddTransitions(xAnimTable* table);
    /// Transitions from the source state into the action of the id.
    void AddStandardTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState);
    void AddDefaultTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState);
    void AddTransitionsTo(uint32_t id, xAnimTable* table, const char* fromState, xAnimTransitionCB condition, xAnimTransitionCB callback,
                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, zPlayerAction::SpecialActions special);

    /// The per-frame steps of the player, handed to the current action; without one nothing runs
    /// (reported once per step).
    void Move(xScene* scene, float dt, xEntFrame* frame);
    void Update(float dt);
    void UpdateFall(float dt);
    void EndUpdate(float dt);
    void Render();

    zPlayerAction** actionList = nullptr;
    zPlayerAction* currentAction = nullptr;
    uint32_t listSize = 0;
    uint32_t prevActionID = 0;
    uint32_t nextActionID = 0;
    uint32_t* enableFlags = nullptr;
    uint32_t enableFlagsCount = 0;
    zVyrnContextActionManager contextManager;
    zPlayer* owner = nullptr; ///< the player the actions were added for

private:
    /// Calls f with every action of the table in id order; empty entries are skipped and reported.
    template <typename F>
    void ForEachAction(F f);
    /// The action of the id, or null with a report when the id is beyond the table or empty.
    zPlayerAction* Entry(uint32_t id, const char* what);
    /// The current action for a per-frame step, or null with a report (once per step).
    zPlayerAction* CurrentFor(int step);
    void ReportGap(const char* what, uint32_t id);

    uint32_t reportedNoCurrent = 0; ///< bit per per-frame step already reported without an action
};
