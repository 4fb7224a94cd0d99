#pragma once
// The decorator node kinds: each has one child and changes how, when or how often it runs, or what
// its outcome counts as. The parameters are read once when the tree is built.

#include "Engine/Game/zBTNode.h"
#include "Engine/Game/zSchedulerTask.h"

#include <cstdint>

namespace Zozu {
struct DecoratorNode;
}

class zBTNodeDecorator : public zBTNode {
public:
    zBTNodeDecorator() { kindName = "decorator"; }
    ChildIteratorBase* CreateIterator() override { return MakeIterator<ChildIterator>(); }

    /// A new node of the record's `decoratorType` in scene memory; null for an unknown type.
    static zBTNodeDecorator* Make(const Zozu::DecoratorNode* record);

protected:
    ~zBTNodeDecorator() = default;
};

class zBTNodeLoopDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    int loop = 0;
    bool frameDelay = false;
};

class zBTNodeForceStatusDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    eTaskState forcedStatus = eTaskState_Unknown;
};

class zBTNodeTimerDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    float timeMax = 0.0f;
    uint32_t variableName = 0;
};

class zBTNodeRandomChanceDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    bool isRange = false;
    float chance1 = 0.0f;
    float chance2 = 0.0f;
};

class zBTNodeTimeDelayDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    bool isRange = false;
    bool isVariable = false;
    float delay1 = 0.0f;
    float delay2 = 0.0f;
    uint32_t variable = 0;
};

class zBTNodeEventHandlerDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    uint32_t checkEvent = 0;
    eTaskState returnStatus = eTaskState_Complete;
    bool skipOtherHandlersIfHandled = false;
};

class zBTNodeTryAndCatchDecorator : public zBTNodeDecorator {
public:
    bool Setup(const Zozu::BTNodeBase* record) override;
    zBTTask* CreateTask() override;

    const Zozu::DecoratorNode* asset = nullptr;
};
