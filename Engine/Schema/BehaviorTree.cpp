/*
 * Relocates the stored pointers of behaviour trees and behaviour sets after loading. Each Fix
 * takes the record's offset and returns false as soon as one step fails. Node kinds with a union
 * read their type byte first, since only one arm holds a pointer.
 */
#include "Engine/Schema/BehaviorTree.h"

namespace Zozu {

bool SelectorNode::Fix(Fixup& f, uint32_t at) {
    uint32_t type = 0;
    if (!f.Read(at + offsetof(SelectorNode, selectorType), 1, "selectorType", type)) return false;
    // Priority and Random selectors succeed here without touching the array member.
    return type != Probability || f.Always(at + offsetof(SelectorNode, probabilities.data), "Probability.probabilities.data");
}

bool DecoratorNode::Fix(Fixup& f, uint32_t at) {
    uint32_t type = 0;
    if (!f.Read(at + offsetof(DecoratorNode, decoratorType), 1, "decoratorType", type)) return false;
    // The other decorators keep plain values in the same bytes, such as a Timer's float at offset
    // 8, which relocation would corrupt.
    return type != EventHandler || f.Typed(at + offsetof(DecoratorNode, Event), "EventHandler.Event.v");
}

// Arrays whose elements hold no pointers need only their data pointer relocated. Those with
// pointers inside also pass an element size and a Fix to run on each element.
bool BehaviorTree::Fix(Fixup& f, uint32_t at) {
    return f.Always(at + offsetof(BehaviorTree, sequenceNodes.data), "sequenceNodes.data") &&
           f.Array(at + offsetof(BehaviorTree, selectorNodes), sizeof(SelectorNode), &SelectorNode::Fix, "selectorNodes.data") &&
           f.Always(at + offsetof(BehaviorTree, parallelNodes.data), "parallelNodes.data") &&
           f.Array(at + offsetof(BehaviorTree, decoratorNodes), sizeof(DecoratorNode), &DecoratorNode::Fix, "decoratorNodes.data") &&
           f.Array(at + offsetof(BehaviorTree, actionNodes), sizeof(ActionNode), &ActionNode::Fix, "actionNodes.data") &&
           f.Array(at + offsetof(BehaviorTree, conditionNodes), sizeof(ConditionNode), &ConditionNode::Fix, "conditionNodes.data") &&
           f.Always(at + offsetof(BehaviorTree, referenceNodes.data), "referenceNodes.data") &&
           f.Always(at + offsetof(BehaviorTree, edges.data), "edges.data");
}

// Goals need a Fix for each element because every goal holds a pointer to its own list of tree
// ids.
bool BehaviorSet::Fix(Fixup& f, uint32_t at) {
    return f.Always(at + offsetof(BehaviorSet, Variables.data), "Variables.data") &&
           f.Always(at + offsetof(BehaviorSet, VariableDefinitions.data), "VariableDefinitions.data") &&
           f.Array(at + offsetof(BehaviorSet, Goals), sizeof(BehaviorGoal), &BehaviorGoal::Fix, "Goals.data");
}

} // namespace Zozu
