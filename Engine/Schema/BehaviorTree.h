#pragma once
// Behaviour trees: the node arrays of a tree, the node records whose unions or typed payloads
// hold stored pointers, and the behaviour set that groups trees by goal.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/RecordMembers.h"

namespace Zozu {

struct BTNodeBase {
    BE<int32_t> id;
    BE<int32_t> order;
};
static_assert(sizeof(BTNodeBase) == 8);

struct SequenceNode {
    BTNodeBase node;
    uint8_t sequenceType; ///< 1: random order, else stored order
    uint8_t pad[3];
};
static_assert(sizeof(SequenceNode) == 12 && offsetof(SequenceNode, sequenceType) == 8);

struct ParallelNode {
    BTNodeBase node;
    uint8_t SuccessPolicy; ///< 0: one child decides, else all children
    uint8_t FailPolicy;
    uint8_t pad[2];
};
static_assert(sizeof(ParallelNode) == 12 && offsetof(ParallelNode, SuccessPolicy) == 8 && offsetof(ParallelNode, FailPolicy) == 9);

struct ReferenceNode {
    BTNodeBase node;
    BE<uint32_t> taskID; ///< a goal id of the client's behaviour set
};
static_assert(sizeof(ReferenceNode) == 12 && offsetof(ReferenceNode, taskID) == 8);

/// An undirected edge between two node ids; id 0 is the tree's anchor, joined to the root.
struct Edge {
    BE<uint32_t> unused;
    BE<int32_t> a;
    BE<int32_t> b;
};
static_assert(sizeof(Edge) == 12 && offsetof(Edge, a) == 4 && offsetof(Edge, b) == 8);

struct SelectorNode {
    enum : uint8_t { Priority = 0, Probability = 1, Random = 2 };
    BTNodeBase node;
    ArrayMember probabilities; ///< the Probability arm of the union
    uint8_t selectorType;
    uint8_t pad[3];

    /// Relocates the probabilities of a Probability selector; other selectors hold no offset.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(SelectorNode) == 20 && offsetof(SelectorNode, probabilities) == 8 && offsetof(SelectorNode, selectorType) == 16);

struct DecoratorNode {
    enum : uint8_t { Loop = 0, ForceStatus = 1, Timer = 2, RandomChance = 3, TimeDelay = 4, EventHandler = 5, TryAndCatch = 6 };
    /// The arms of the union at 8, as each decorator kind reads it.
    struct LoopArm {
        BE<int32_t> loopCount;
        uint8_t FrameDelay;
    };
    struct ForceStatusArm {
        uint8_t status; ///< 0 complete, 1 fail, 2 invert
    };
    struct TimerArm {
        BE<float> timer;
    };
    struct RandomChanceArm {
        BE<float> chance; ///< or minChance of a range
        BE<float> maxChance;
        BE<uint32_t> chanceType; ///< 0 single, else range
    };
    struct TimeDelayArm {
        BE<float> delay; ///< or minDelay of a range
        BE<float> maxDelay;
        BE<uint32_t> delayType; ///< 0 single, 2 variable, else range
    };
    struct TimeDelayVariableArm {
        BE<uint32_t> VariableName; ///< delayType 2
    };
    struct EventHandlerArm {
        TypedPointer Event;
        uint8_t SkipOtherHandlersIfHandled;
        uint8_t pad[3];
        BE<uint32_t> ReturnStatus; ///< 0 complete, else fail
    };
    struct TryAndCatchArm {
        BE<uint32_t> OnAbort; ///< a goal id
    };
    static_assert(offsetof(RandomChanceArm, chanceType) == 8 && offsetof(TimeDelayArm, delayType) == 8 &&
                  offsetof(EventHandlerArm, SkipOtherHandlersIfHandled) == 8 && offsetof(EventHandlerArm, ReturnStatus) == 12);

    BTNodeBase node;
    TypedPointer Event; ///< the EventHandler arm of the union
    uint8_t unionRest[8];
    uint8_t decoratorType;
    uint8_t pad[3];

    /// The union at 8 seen as one arm.
    template <typename Arm>
    const Arm& As() const {
        static_assert(sizeof(Arm) <= 16);
        return *reinterpret_cast<const Arm*>(&Event);
    }

    /// Fixes the event of an EventHandler decorator; other decorators hold no offset.
    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(DecoratorNode) == 28 && offsetof(DecoratorNode, Event) == 8 && offsetof(DecoratorNode, decoratorType) == 24);

struct ActionNode {
    BTNodeBase node;
    TypedPointer action;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(ActionNode, action), "action.v"); }
};
static_assert(sizeof(ActionNode) == 16 && offsetof(ActionNode, action) == 8);

struct ConditionNode {
    BTNodeBase node;
    BE<uint32_t> conditionType;
    TypedPointer condition;
    uint8_t Negate;
    uint8_t pad[3];

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(ConditionNode, condition), "condition.v"); }
};
static_assert(sizeof(ConditionNode) == 24 && offsetof(ConditionNode, condition) == 12 && offsetof(ConditionNode, Negate) == 20);

struct BehaviorTree {
    uid id;
    ArrayMember sequenceNodes;
    ArrayMember selectorNodes;  ///< SelectorNode
    ArrayMember parallelNodes;
    ArrayMember decoratorNodes; ///< DecoratorNode
    ArrayMember actionNodes;    ///< ActionNode
    ArrayMember conditionNodes; ///< ConditionNode
    ArrayMember referenceNodes;
    ArrayMember edges;

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(BehaviorTree) == 72 && offsetof(BehaviorTree, sequenceNodes) == 8 && offsetof(BehaviorTree, decoratorNodes) == 32 &&
              offsetof(BehaviorTree, edges) == 64);

/// A variable a behaviour set adds to its client's blackboard, in the older form.
struct BehaviorSetVariable {
    BE<uint32_t> name; ///< name hash
    union {
        BE<int32_t> Integer;
        BE<float> Float;
        uint8_t Boolean;
        BE<uint32_t> Player; ///< an index in the player list
        BE<float> Vector3[3];
    };
    BE<uint32_t> type; ///< 0 integer, 1 float, 2 boolean, 3 player, 4 vector
};
static_assert(sizeof(BehaviorSetVariable) == 20 && offsetof(BehaviorSetVariable, type) == 16);

/// A variable a behaviour set adds to its client's blackboard, with the later value types.
struct BlackboardVariableDefinition {
    BE<uint32_t> type; ///< 0 integer, 1 float, 2 boolean, 3 player, 4 vector, 5 uid, 6 event data
    uint8_t pad4[4];
    union {
        BE<int32_t> Integer;
        BE<float> Float;
        uint8_t Boolean;
        BE<uint32_t> Player;
        BE<float> Vector3[3];
        uid UID;
    };
    uint8_t pad20[4];
    BE<uint32_t> name; ///< name hash
    uint8_t unused[4];
};
static_assert(sizeof(BlackboardVariableDefinition) == 32 && offsetof(BlackboardVariableDefinition, Integer) == 8 &&
              offsetof(BlackboardVariableDefinition, name) == 24);

/// One goal of a behaviour set and the list of its trees' ids.
struct BehaviorGoal {
    BE<uint32_t> goal;
    uint8_t values[12];
    BE<uint32_t> treeCount;
    Pointer32<uid> trees;

    static bool Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(BehaviorGoal, trees), "Goals.trees"); }
};
static_assert(sizeof(BehaviorGoal) == 24 && offsetof(BehaviorGoal, treeCount) == 16 && offsetof(BehaviorGoal, trees) == 20);

struct BehaviorSet {
    ArrayMember Variables;
    ArrayMember VariableDefinitions;
    uid RootBehavior;
    ArrayMember Goals; ///< BehaviorGoal

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(BehaviorSet) == 32 && offsetof(BehaviorSet, RootBehavior) == 16 && offsetof(BehaviorSet, Goals) == 24);

} // namespace Zozu
