/*
 * Makes the node that fits a decorator record, reads the record's settings into it, and creates
 * tasks from those settings. Make only constructs the node; Setup must follow before CreateTask
 * gives a meaningful task. A record's payload depends on its decorator type, so each Setup reads
 * the arm that belongs to the type Make chose it for. Random values are drawn in CreateTask rather
 * than in Setup, because one node serves many tasks.
 */
#include "Engine/Game/zBTNodeDecorator.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zBTDecoratorTask.h"
#include "Engine/Schema/BehaviorTree.h"

#include <new>

namespace {

using Record = Zozu::DecoratorNode;

// The cast holds only for decorator records, so a node must be given a record of the type it was
// made for.
const Record& AsDecorator(const Zozu::BTNodeBase* record) { return *reinterpret_cast<const Record*>(record); }

template <typename T>
zBTNodeDecorator* MakeNode() {
    // The node is constructed in place in scene memory, so its default field values apply whatever
    // the block held before.
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), 0, eMemMgrTag_AI_BT);
    return block ? new (block) T() : nullptr;
}

/// `a` when fixed, else a draw between `a` and `b`.
float Draw(bool isRange, float a, float b) { return isRange ? a + xrand_GenRandFloat() * (b - a) : a; }

} // namespace

// Null stands for an unknown decorator type as well as for a lack of scene memory; the caller
// cannot tell the two apart.
zBTNodeDecorator* zBTNodeDecorator::Make(const Zozu::DecoratorNode* record) {
    switch (record->decoratorType) {
    case Record::Loop: return MakeNode<zBTNodeLoopDecorator>();
    case Record::ForceStatus: return MakeNode<zBTNodeForceStatusDecorator>();
    case Record::Timer: return MakeNode<zBTNodeTimerDecorator>();
    case Record::RandomChance: return MakeNode<zBTNodeRandomChanceDecorator>();
    case Record::TimeDelay: return MakeNode<zBTNodeTimeDelayDecorator>();
    case Record::EventHandler: return MakeNode<zBTNodeEventHandlerDecorator>();
    case Record::TryAndCatch: return MakeNode<zBTNodeTryAndCatchDecorator>();
    default: return nullptr;
    }
}

bool zBTNodeLoopDecorator::Setup(const Zozu::BTNodeBase* record) {
    const auto& arm = AsDecorator(record).As<Record::LoopArm>();
    // Copied unchanged, so a negative count reaches the task and makes it repeat without end.
    loop = arm.loopCount;
    frameDelay = arm.FrameDelay != 0;
    return true;
}

zBTTask* zBTNodeLoopDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTLoopDecoratorTask>();
    if (task) {
        task->loopCount = loop;
        task->frameDelay = frameDelay;
    }
    return task;
}

bool zBTNodeForceStatusDecorator::Setup(const Zozu::BTNodeBase* record) {
    // Status 0 forces completion and 1 forces failure. Any other value is stored as the unknown
    // state, which leaves the choice of outcome to the task.
    switch (AsDecorator(record).As<Record::ForceStatusArm>().status) {
    case 0: forcedStatus = eTaskState_Complete; break;
    case 1: forcedStatus = eTaskState_Fail; break;
    default: forcedStatus = eTaskState_Unknown; break;
    }
    return true;
}

zBTTask* zBTNodeForceStatusDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTForceStatusDecoratorTask>();
    if (task) task->forcedState = forcedStatus;
    return task;
}

bool zBTNodeTimerDecorator::Setup(const Zozu::BTNodeBase* record) {
    timeMax = AsDecorator(record).As<Record::TimerArm>().timer;
    return true;
}

zBTTask* zBTNodeTimerDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTTimerDecoratorTask>();
    if (task) {
        task->time = timeMax;
        task->variableName = variableName;
    }
    return task;
}

bool zBTNodeRandomChanceDecorator::Setup(const Zozu::BTNodeBase* record) {
    const auto& arm = AsDecorator(record).As<Record::RandomChanceArm>();
    // Any nonzero type means a range. Only then is the upper bound read from the record.
    isRange = arm.chanceType != 0u;
    chance1 = arm.chance;
    chance2 = isRange ? static_cast<float>(arm.maxChance) : 0.0f;
    // An upper bound below the lower one is raised to it, so the draw gives the lower bound: 40 to
    // 10 becomes 40 to 40.
    if (isRange && chance2 < chance1) chance2 = chance1;
    return true;
}

zBTTask* zBTNodeRandomChanceDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTRandomChanceDecoratorTask>();
    // Each task gets its own chance. For a range of 20 to 60, a random value of 0.25 gives 20 +
    // 0.25 * 40 = 30 percent.
    if (task) task->chance = Draw(isRange, chance1, chance2);
    return task;
}

bool zBTNodeTimeDelayDecorator::Setup(const Zozu::BTNodeBase* record) {
    const auto& arm = AsDecorator(record).As<Record::TimeDelayArm>();
    variable = 0;
    const uint32_t type = arm.delayType;
    // Type 0 is a fixed delay, 2 takes the delay from a named variable, and any other value is a
    // range.
    isVariable = type == 2;
    isRange = type != 0 && type != 2;
    // Cleared first because the variable case sets neither bound; its tasks then start with a
    // delay of 0 until their own Setup looks at the variable.
    delay1 = delay2 = 0.0f;
    if (type == 0) {
        delay1 = arm.delay;
    } else if (type == 2) {
        // The variable case has an arm of its own, so the name must be read through that arm and
        // not through the one used above.
        variable = AsDecorator(record).As<Record::TimeDelayVariableArm>().VariableName;
    } else {
        delay1 = arm.delay;
        delay2 = arm.maxDelay;
        // Keeps the range from running backwards: bounds of 3 and 1 become 3 and 3, a fixed delay
        // of 3.
        if (delay2 < delay1) delay2 = delay1;
    }
    return true;
}

zBTTask* zBTNodeTimeDelayDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTTimeDelayDecoratorTask>();
    if (task) {
        // Drawn for each task, so a repeated node can wait a different time on each run. Outside
        // the range case this is simply `delay1`.
        task->delay = Draw(isRange, delay1, delay2);
        task->variableName = variable;
    }
    return task;
}

bool zBTNodeEventHandlerDecorator::Setup(const Zozu::BTNodeBase* record) {
    const auto& arm = AsDecorator(record).As<Record::EventHandlerArm>();
    checkEvent = static_cast<uint32_t>(static_cast<int32_t>(arm.Event.type));
    skipOtherHandlersIfHandled = arm.SkipOtherHandlersIfHandled != 0;
    // Only 0 selects completion; every other value makes the task fail when the event arrives.
    returnStatus = arm.ReturnStatus == 0u ? eTaskState_Complete : eTaskState_Fail;
    return true;
}

zBTTask* zBTNodeEventHandlerDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTEventHandlerDecoratorTask>();
    if (task) {
        task->checkEvent = checkEvent;
        task->returnStatus = returnStatus;
        task->skipOtherHandlersIfHandled = skipOtherHandlersIfHandled;
    }
    return task;
}

bool zBTNodeTryAndCatchDecorator::Setup(const Zozu::BTNodeBase* record) {
    // Keeps a pointer into the asset instead of copying fields, so the record must stay loaded for
    // as long as the node and its tasks are in use.
    asset = &AsDecorator(record);
    return true;
}

zBTTask* zBTNodeTryAndCatchDecorator::CreateTask() {
    auto* task = zBTFactory::Create<zBTTryAndCatchDecoratorTask>();
    // The task shares the node's record pointer and does not own it.
    if (task) task->asset = asset;
    return task;
}
