/*
 * Checks how the tasking modules are registered and ordered, and how TaskingModule runs the job
 * processors in its list. The registration tests read the modules' event masks and the bindings
 * built by ModuleManager::Create. The others call Startup and Shutdown directly on the engine's
 * own module object: stage 0 creates the list, processors are then pushed, stage 1 starts them,
 * and Shutdown stops them and frees the list.
 */
#include "Source/Engine/System/Tasking.h"

#include "Source/Engine/Basic/BasicColorModule.h"
#include "Source/Engine/System/CoreTasking.h"
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <cstring>
#include <string>

namespace {

using Event = System::Module::EventType;
using System::Module;

// Gives the module's place in the dispatch list of that event and stage, or -1 when it is not
// bound there.
int PositionIn(Event event, int stage, const Module* module) {
    const Util::PoolArray<Module*>& list = System::ModuleManager::Binding(event, stage);
    for (int i = 0; i < list.size; ++i)
        if (list[i] == module) return i;
    return -1;
}

using TaskingTest = EngineTest;

TEST_F(TaskingTest, ModulesAreRegisteredWithTheirNamesAndStages) {
    // Each stage has a mask with one bit per event; Startup in both masks of Tasking.cpp is what
    // gives it the two start steps used below.
    const struct {
        const Module* module;
        const char* name;
        int32_t stage0, stage1;
    } cases[] = {
        {System::taskingModule, "Tasking.cpp", Module::Bit(Event::Startup) | Module::Bit(Event::Shutdown), Module::Bit(Event::Startup)},
        {System::coreTaskingModule, "CoreTasking.cpp",
         Module::Bit(Event::Startup) | Module::Bit(Event::Shutdown) | Module::Bit(Event::Update), 0},
        {Basic::colorModule, "BasicColorModule", Module::Bit(Event::Startup), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int registrations = 0;
        for (System::ModuleRegistrator* r = System::ModuleRegistrator::head; r; r = r->next)
            if (r->mod == c.module) ++registrations;
        EXPECT_EQ(registrations, 1);
        EXPECT_STREQ(c.module->name, c.name);
        EXPECT_EQ(c.module->events.stage[0], c.stage0);
        EXPECT_EQ(c.module->events.stage[1], c.stage1);
        EXPECT_EQ(c.module->events.stage[2], 0);
        EXPECT_EQ(c.module->events.stage[3], 0);
    }
}

TEST_F(TaskingTest, CoreTaskingRunsAfterTaskingForStartupAndShutdown) {
    int count = 0;
    const System::RelativePriority* relations = System::coreTaskingModule->GetPriority(count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(relations[0].order, System::PRIORITY_AFTER);
    EXPECT_EQ(relations[0].associate, System::taskingModule);
    EXPECT_EQ(relations[0].events, Module::Bit(Event::Startup) | Module::Bit(Event::Shutdown));

    ASSERT_TRUE(System::ModuleManager::Create());
    for (Event event : {Event::Startup, Event::Shutdown}) {
        SCOPED_TRACE(Module::EventName(event));
        const int tasking = PositionIn(event, 0, System::taskingModule);
        // Without this check an unbound tasking module, at -1, would let the comparison below pass
        // for any bound CoreTasking.
        ASSERT_GE(tasking, 0);
        EXPECT_GT(PositionIn(event, 0, System::coreTaskingModule), tasking);
    }
    System::ModuleManager::Destroy();
}

// Shared by the fake processors, so one string shows the order across both of them; it is cleared
// before each step to hold that step's calls alone.
std::string gTaskCalls;

class FakeProcessor : public System::JobProcessor {
public:
    explicit FakeProcessor(const char* name) : name_(name) {}
    void Start() override { gTaskCalls += std::string("start ") + name_ + ' '; }
    void Stop() override { gTaskCalls += std::string("stop ") + name_ + ' '; }

private:
    const char* name_;
};

TEST_F(TaskingTest, StartupCreatesTheListAndShutdownFreesIt) {
    TaskingModule& tasking = *System::taskingModule;
    tasking.Startup(0);
    ASSERT_NE(tasking.jobProcessors.pool, nullptr);
    EXPECT_EQ(tasking.jobProcessors.poolSize, 4);
    EXPECT_EQ(tasking.jobProcessors.size, 0);
    // With an empty list there is nothing to start, and Shutdown still has to free the pool.
    tasking.Startup(1);
    tasking.Shutdown(0);
    EXPECT_EQ(tasking.jobProcessors.pool, nullptr);
    EXPECT_EQ(tasking.jobProcessors.size, 0);
}

TEST_F(TaskingTest, ListedProcessorsStartAtStageOneAndStopAtShutdownInListOrder) {
    TaskingModule& tasking = *System::taskingModule;
    // The list holds plain pointers, so both have to outlive the Shutdown that calls Stop on them.
    FakeProcessor a("a"), b("b");
    tasking.Startup(0);
    tasking.jobProcessors.PushBack(&a);
    tasking.jobProcessors.PushBack(&b);
    gTaskCalls.clear();
    tasking.Startup(1);
    EXPECT_EQ(gTaskCalls, "start a start b ");
    gTaskCalls.clear();
    tasking.Shutdown(0);
    EXPECT_EQ(gTaskCalls, "stop a stop b ");
    EXPECT_EQ(tasking.jobProcessors.pool, nullptr);
}

} // namespace
