/*
 * Reads composite records into nodes at build time and makes their tasks at run time. Parallel and
 * reference nodes copy their settings into each new task, while sequences and selectors express
 * their order through the iterator they create. The probability selector reuses the random
 * iterator's walk and replaces only the way the next child is picked.
 */
#include "Engine/Game/zBTNodeComposite.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTCompositeTask.h"
#include "Engine/Schema/BehaviorTree.h"

bool zBTNodeSequence::Setup(const Zozu::BTNodeBase* record) {
    sequenceType = reinterpret_cast<const Zozu::SequenceNode*>(record)->sequenceType;
    return true;
}

zBTTask* zBTNodeSequence::CreateTask() { return zBTFactory::Create<zBTSequenceTask>(); }

zBTNode::ChildIteratorBase* zBTNodeSequence::CreateIterator() {
    return sequenceType == 1 ? MakeIterator<RandomChildIterator>() : MakeIterator<ChildIterator>();
}

zBTTask* zBTNodeSelector::CreateTask() { return zBTFactory::Create<zBTSelectorTask>(); }

bool zBTNodeProbabilitySelector::Setup(const Zozu::BTNodeBase* record) {
    const auto* selector = reinterpret_cast<const Zozu::SelectorNode*>(record);
    // The tree's validation made sure the weight array holds a weight for every child.
    if (childCount <= 0) return true;
    // The weights are converted from the record's big-endian form once, so that draws can read
    // plain floats. This relies on `childCount` being set before Setup is called.
    probabilities = static_cast<float*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(childCount) * sizeof(float), 0, eMemMgrTag_AI_BT));
    if (!probabilities) return false;
    const auto* weights = reinterpret_cast<const BE<float>*>(selector->probabilities.data.Get());
    for (int i = 0; i < childCount; ++i) probabilities[i] = weights[i];
    return true;
}

// Called by the base iterator's Begin and Next. Next removes the previous pick first, so a child
// cannot be drawn twice in one walk.
void zBTNodeProbabilitySelector::ProbabilityChildIterator::Draw() {
    if (validCount <= 0) return;
    const float* weights = static_cast<zBTNodeProbabilitySelector*>(owner)->probabilities;
    float total = 0.0f;
    // The total is summed anew for each draw because the set of remaining children shrinks. The
    // weights therefore need not add up to 1.
    for (int i = 0; i < validCount; ++i) total += weights[indices[i]];
    float x = xrand_GenRandFloat() * total;
    // The last entry is the fallback in case rounding leaves `x` just above zero after every
    // weight is subtracted.
    int chosen = validCount - 1;
    for (int i = 0; i < validCount; ++i) {
        // With weights 1, 3 and 4 and a random value of 0.3, `x` starts at 2.4, drops to 1.4, then
        // to -1.6, so the second entry is chosen. If all weights are 0, the first entry is taken.
        x -= weights[indices[i]];
        if (x <= 0.0f) {
            chosen = i;
            break;
        }
    }
    currIdx = chosen;
    current = indices[chosen];
}

bool zBTNodeParallel::Setup(const Zozu::BTNodeBase* record) {
    const auto* parallel = reinterpret_cast<const Zozu::ParallelNode*>(record);
    successPolicy = parallel->SuccessPolicy;
    failPolicy = parallel->FailPolicy;
    return true;
}

zBTTask* zBTNodeParallel::CreateTask() {
    auto* task = zBTFactory::Create<zBTParallelTask>();
    // A full factory heap gives null, which is passed on to the caller.
    if (task) {
        task->successPolicy = successPolicy;
        task->failPolicy = failPolicy;
    }
    return task;
}

bool zBTNodeReference::Setup(const Zozu::BTNodeBase* record) {
    taskID = reinterpret_cast<const Zozu::ReferenceNode*>(record)->taskID;
    return true;
}

zBTTask* zBTNodeReference::CreateTask() {
    auto* task = zBTFactory::Create<zBTReferenceTask>();
    if (task) task->taskID = taskID;
    return task;
}
