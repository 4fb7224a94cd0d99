#pragma once
// The composite node kinds: sequence, the three selectors, parallel and reference.

#include "Engine/Game/zBTNode.h"

#include <cstdint>

class zBTNodeSequence : public zBTNode {
public:
    zBTNodeSequence() { kindName = "sequence"; }
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;
    /// Random order for `sequenceType` 1, stored order otherwise.
    ChildIteratorBase* CreateIterator() override;

    uint32_t sequenceType = 0;
};

class zBTNodeSelector : public zBTNode {
public:
    zBTNodeSelector() { kindName = "selector"; }
    bool Setup(const Zozu::BTNodeBase*) override { return true; }
    zBTTask* CreateTask() override;
};

/// Tries the children in stored order.
class zBTNodePrioritySelector : public zBTNodeSelector {
public:
    ChildIteratorBase* CreateIterator() override { return MakeIterator<ChildIterator>(); }
};

/// Tries the children in a weighted random order.
class zBTNodeProbabilitySelector : public zBTNodeSelector {
public:
    /// Draws children without repetition, weighted by the node's probabilities.
    class ProbabilityChildIterator : public RandomChildIterator {
    protected:
        void Draw() override;
    };

    /// Copies the first `childCount` weights of the record.
    bool Setup(const Zozu::BTNodeBase* record) override;
    ChildIteratorBase* CreateIterator() override { return MakeIterator<ProbabilityChildIterator>(); }

    float* probabilities = nullptr;
};

/// Tries the children in a uniformly random order.
class zBTNodeRandomSelector : public zBTNodeSelector {
public:
    ChildIteratorBase* CreateIterator() override { return MakeIterator<RandomChildIterator>(); }
};

class zBTNodeParallel : public zBTNode {
public:
    zBTNodeParallel() { kindName = "parallel"; }
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;
    ChildIteratorBase* CreateIterator() override { return MakeIterator<ReverseChildIterator>(); }

    uint16_t successPolicy = 0;
    uint16_t failPolicy = 0;
};

/// Runs one tree of a goal of the client's behaviour set.
class zBTNodeReference : public zBTNode {
public:
    zBTNodeReference() { kindName = "reference"; }
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    uint32_t taskID = 0;
};
