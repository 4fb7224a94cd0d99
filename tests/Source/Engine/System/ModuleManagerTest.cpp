/*
 * Checks how registered modules become ordered call lists, one for each event and stage, and how
 * events are dispatched through them. Modules are registered by local ModuleRegistrator objects;
 * Create then sorts them by their relations into the bindings, and DispatchEvent, Startup and
 * Shutdown call the handlers, which log to gModuleCalls. StartModules and StopModules do the same
 * for a chosen set of root modules and what those need. Registrations, bindings and the log are
 * global, so the fixture resets them around each test.
 */
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using System::Module;
using System::ModuleManager;
using System::ModuleRegistrator;
using System::RelativePriority;
using Event = Module::EventType;

std::vector<std::string> gModuleCalls;

// A module that records every call and can carry relations.
class Probe : public Module {
public:
    // Each mask holds one bit per event and subscribes the probe to those events in that stage; a
    // mask of 0 keeps it out of the stage altogether.
    Probe(int32_t stage0, int32_t stage1 = 0) {
        events.stage[0] = stage0;
        events.stage[1] = stage1;
    }
    const RelativePriority* GetPriority(int& count) const override {
        count = static_cast<int>(relations.size());
        // The pointer leads into the vector, so relations have to be filled before the manager
        // asks for them and left alone while it uses the result.
        return relations.data();
    }
    void Startup(int stage) override { Record("Startup", stage); }
    void Shutdown(int stage) override { Record("Shutdown", stage); }
    void Update(int stage) override {
        Record("Update", stage);
        // The call is recorded first, so the run that disables the module still shows in the log.
        if (disableInUpdate) enabled = false;
    }
    // The name is the one given at registration, as the constructor takes none. An entry reads
    // like "A:Update0", with the stage at the end.
    void Record(const char* event, int stage) { gModuleCalls.push_back(std::string(name) + ":" + event + std::to_string(stage)); }

    std::vector<RelativePriority> relations;
    bool disableInUpdate = false;
};

constexpr int32_t kStartup = Module::Bit(Event::Startup);
constexpr int32_t kShutdown = Module::Bit(Event::Shutdown);
constexpr int32_t kUpdate = Module::Bit(Event::Update);

class ModuleManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only this test's modules take part: the program's own registrations are set aside.
        ModuleRegistrator::head = nullptr;
        // The count has to be reset along with the head, or it would disagree with the now empty
        // list.
        ModuleRegistrator::size = 0;
        gModuleCalls.clear();
    }
    void TearDown() override {
        // The manager is taken down before the base fixture, in the reverse order of SetUp.
        ModuleManager::Destroy();
        EngineTest::TearDown();
    }
    static std::vector<std::string> Names(Event e, int stage) {
        std::vector<std::string> names;
        // The binding is read front to back, so the names come out in dispatch order.
        const auto& list = ModuleManager::Binding(e, stage);
        for (int i = 0; i < list.size; ++i) names.push_back(list[i]->name);
        return names;
    }
};

TEST_F(ModuleManagerTest, RelationsOrderModulesOnlyForTheirEventsAndStages) {
    Probe a(kStartup | kShutdown), b(kStartup | kShutdown), c(0, kStartup), unregistered(kStartup);
    // A starts after B but shuts down before it, because each relation applies only to the events
    // in its mask. The relation to C changes nothing, as C starts in stage 1 and A in stage 0, and
    // those to the module without a registrator have to be ignored.
    a.relations = {{System::PRIORITY_AFTER, &b, kStartup}, {System::PRIORITY_BEFORE, &b, kShutdown},
                   {System::PRIORITY_AFTER, &c, kStartup}, {System::PRIORITY_BEFORE, &unregistered, kStartup}};
    b.relations = {{System::PRIORITY_BEFORE, &unregistered, kStartup | kShutdown}};
    ModuleRegistrator ra(&a, "A"), rb(&b, "B"), rc(&c, "C");
    // An unchanged mark after Create shows that any scratch memory it took from this thread's
    // stack arena was given back.
    const unsigned char* mark = Memory::GetThreadStackAllocator()->Mark();
    ASSERT_TRUE(ModuleManager::Create());
    EXPECT_EQ(Memory::GetThreadStackAllocator()->Mark(), mark);
    EXPECT_EQ(Names(Event::Startup, 0), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Names(Event::Shutdown, 0), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(Event::Startup, 1), (std::vector<std::string>{"C"}));
    // The table is indexed by event and then stage, with four slots to an event: slot 1 is Startup
    // stage 1 and slot 4 is Shutdown stage 0. The value is the module's position in that binding,
    // or -1 where it is not listed.
    EXPECT_EQ(a.eventBindingIndices[0], 1);
    EXPECT_EQ(a.eventBindingIndices[4], 0);
    EXPECT_EQ(c.eventBindingIndices[1], 0);
    EXPECT_EQ(c.eventBindingIndices[0], -1);

    ModuleManager::Startup();
    ModuleManager::Shutdown();
    // Startup finishes stage 0 for its modules before it moves on to stage 1, so C comes last.
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"B:Startup0", "A:Startup0", "C:Startup1", "A:Shutdown0", "B:Shutdown0"}));
}

TEST_F(ModuleManagerTest, ACycleIsReportedWithItsEventAndStage) {
    // The cycle is confined to stage 1. C listens in stage 0, to show that one bad binding does
    // not spoil another.
    Probe a(0, kUpdate), b(0, kUpdate), c(kUpdate);
    a.relations = {{System::PRIORITY_BEFORE, &b, kUpdate}};
    b.relations = {{System::PRIORITY_BEFORE, &a, kUpdate}};
    ModuleRegistrator ra(&a, "A"), rb(&b, "B"), rc(&c, "C");
    EXPECT_FALSE(ModuleManager::Create());
    const std::string report = Captured();
    EXPECT_NE(report.find("Module relations contain a cycle in Update stage 1:"), std::string::npos) << report;
    // The sort visits B first (the last name first); the cycle closes where it began.
    EXPECT_NE(report.find("stage 1: B -> A\n"), std::string::npos) << report;
    EXPECT_TRUE(Names(Event::Update, 1).empty()); // the sort's output is not used
    // Create reported failure, yet the stage without a cycle was still filled.
    EXPECT_EQ(Names(Event::Update, 0), (std::vector<std::string>{"C"}));
}

// Modules that no relation orders run by name, the last name first, wherever they lie in memory and
// in whatever order they were registered: the same program built in other groupings of its sources,
// which places and initialises the modules differently, dispatches them in the same order.
TEST_F(ModuleManagerTest, UnrelatedModulesRunByNameWhereverTheyLieAndWhenTheyRegistered) {
    const char* ascending[3] = {"P0", "P1", "P2"};  // names in the order of the modules' addresses
    const char* descending[3] = {"P2", "P1", "P0"};
    const char* const* layouts[] = {ascending, descending};
    // Each number is a slot in the probes array, and a slot keeps its name whatever the order.
    // With {2, 1, 0} slot 2 registers first, as "P2" in the ascending layout and as "P0" in the
    // descending one.
    const int registrations[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}; // slots of the array below, first one first
    for (const char* const* names : layouts) {
        for (const auto& registered : registrations) {
            // Array elements lie at rising addresses, so swapping the name table changes which
            // name has the lowest address. Each value converts through the constructor, whose
            // stage 1 mask defaults to 0.
            Probe probes[3] = {kUpdate, kUpdate, kUpdate};
            ModuleRegistrator first(&probes[registered[0]], names[registered[0]]);
            ModuleRegistrator second(&probes[registered[1]], names[registered[1]]);
            ModuleRegistrator third(&probes[registered[2]], names[registered[2]]);
            ASSERT_TRUE(ModuleManager::Create());
            EXPECT_EQ(Names(Event::Update, 0), (std::vector<std::string>{"P2", "P1", "P0"}))
                << "lowest address " << names[0] << ", registered slots " << registered[0] << registered[1]
                << registered[2];
            // Destroyed while the probes still exist, since they go out of scope at the end of the
            // iteration.
            ModuleManager::Destroy();
        }
    }
}

TEST_F(ModuleManagerTest, ModuleDisabledInItsHandlerIsSkippedFromThenOn) {
    // A listens in both stages. Its stage 0 handler disables it, which also cancels the stage 1
    // call of the same dispatch, so two dispatches leave one entry instead of four.
    Probe a(kUpdate, kUpdate), idle(0);
    a.disableInUpdate = true;
    ModuleRegistrator ra(&a, "A"), ri(&idle, "Idle");
    ASSERT_TRUE(ModuleManager::Create());
    ModuleManager::DispatchEvent(Event::Update);
    ModuleManager::DispatchEvent(Event::Update);
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"A:Update0"}));
    for (int16_t index : idle.eventBindingIndices) EXPECT_EQ(index, -1); // registered, never listed
}

TEST_F(ModuleManagerTest, HooksRunBeforeTheirModuleAndAtTheTail) {
    Probe a(kStartup | kUpdate);
    ModuleRegistrator ra(&a, "A");
    ASSERT_TRUE(ModuleManager::Create());
    // Hooks are linked in by address, so these locals have to stay alive for as long as an event
    // can reach them.
    Module::Hook before{{}, [](Module::Hook*) { gModuleCalls.push_back("before"); }};
    Module::Hook tail{{}, [](Module::Hook*) { gModuleCalls.push_back("tail"); }};
    Module::Hook never{{}, [](Module::Hook*) { gModuleCalls.push_back("never"); }};
    // The arguments are event, stage and position in the binding. A is the only module listed, so
    // its position is 0, and the hook is attached after Create because that is what assigns
    // positions.
    ModuleManager::ModuleHooks(Event::Update, 0, 0).PushBack(&before);
    ModuleManager::TailHooks(Event::Update, 0).PushBack(&tail);
    ModuleManager::ModuleHooks(Event::Startup, 0, 0).PushBack(&never);
    ModuleManager::DispatchEvent(Event::Update);
    ModuleManager::Startup(); // start-up and shut-down run no hooks
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"before", "A:Update0", "tail", "A:Startup0"}));
}

TEST_F(ModuleManagerTest, NoModulesMeansEmptyBindings) {
    // Having nothing to sort counts as success: the bindings exist but are empty, and a dispatch
    // through them does nothing.
    ASSERT_TRUE(ModuleManager::Create());
    for (int e = 0; e < Module::kEventCount; ++e)
        for (int s = 0; s < Module::kStageCount; ++s) EXPECT_EQ(ModuleManager::Binding(static_cast<Event>(e), s).size, 0);
    ModuleManager::DispatchEvent(Event::Update);
    EXPECT_TRUE(gModuleCalls.empty());
}

TEST_F(ModuleManagerTest, ModulesTraceListsEveryBindingInDispatchOrder) {
    Probe a(kStartup), b(kStartup);
    a.relations = {{System::PRIORITY_AFTER, &b, kStartup}};
    ModuleRegistrator ra(&a, "A"), rb(&b, "B");
    // The trace has to be on before Create, which is where the bindings are printed.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Modules));
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(ModuleManager::Create());
    // The line gives the event, the stage, the number of modules in brackets and their names in
    // call order. The exact comparison also shows that empty bindings print nothing.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "modules Startup 0 (2): B, A\n");
}

// Records which operation each event calls.
class EveryEvent : public Module {
public:
    // (1 << 15) - 1 sets bits 0 to 14, one for each event, all in stage 0.
    EveryEvent() { events.stage[0] = (1 << kEventCount) - 1; }
    void Startup(int) override { gModuleCalls.push_back("Startup"); }
    void Shutdown(int) override { gModuleCalls.push_back("Shutdown"); }
    void StepBegin(int) override { gModuleCalls.push_back("StepBegin"); }
    void StepEnd(int) override { gModuleCalls.push_back("StepEnd"); }
    void FinalStepEnd(int) override { gModuleCalls.push_back("FinalStepEnd"); }
    void FirstUpdate(int) override { gModuleCalls.push_back("FirstUpdate"); }
    void Update(int) override { gModuleCalls.push_back("Update"); }
    void RenderStartup(int) override { gModuleCalls.push_back("RenderStartup"); }
    void RenderShutdown(int) override { gModuleCalls.push_back("RenderShutdown"); }
    void RenderFrameBegin(int) override { gModuleCalls.push_back("RenderFrameBegin"); }
    void RenderFrameEnd(int) override { gModuleCalls.push_back("RenderFrameEnd"); }
    void ThreadStart(int) override { gModuleCalls.push_back("ThreadStart"); }
    void ThreadStop(int) override { gModuleCalls.push_back("ThreadStop"); }
    void SwapUpdate(int) override { gModuleCalls.push_back("SwapUpdate"); }
    void SwapRender(int) override { gModuleCalls.push_back("SwapRender"); }
    // Hides the count inherited from Module. The test asserts that the two agree, so a new event
    // fails there until a handler and a name are added for it.
    static constexpr int kEventCount = 15;
};

TEST_F(ModuleManagerTest, EachEventCallsTheOperationOfItsName) {
    // The order has to follow the numeric values of EventType, because the loop uses one number
    // both as the event and as the index here.
    const char* const names[] = {"Startup",        "Shutdown",         "StepBegin",      "StepEnd",     "FinalStepEnd",
                                 "FirstUpdate",    "Update",           "RenderStartup",  "RenderShutdown",
                                 "RenderFrameBegin", "RenderFrameEnd", "ThreadStart",    "ThreadStop",  "SwapUpdate",
                                 "SwapRender"};
    ASSERT_EQ(Module::kEventCount, EveryEvent::kEventCount);
    EveryEvent m;
    ModuleRegistrator r(&m, "EveryEvent");
    ASSERT_TRUE(ModuleManager::Create());
    for (int e = 0; e < EveryEvent::kEventCount; ++e) {
        // Clearing before each dispatch means that the comparison also catches an event that calls
        // a second handler.
        gModuleCalls.clear();
        ModuleManager::DispatchEvent(static_cast<Event>(e));
        EXPECT_EQ(gModuleCalls, (std::vector<std::string>{names[e]}));
        EXPECT_STREQ(Module::EventName(static_cast<Event>(e)), names[e]);
    }
}

TEST_F(ModuleManagerTest, ASubsetStartsItsRootsAndWhatTheyStartAfterInTheRelationsOrder) {
    // Root runs after Needed, which runs after Deep; Later only runs before Root, and Unrelated
    // has no relation: neither is started. A shut-down relation brings nothing in.
    Probe root(kStartup | kShutdown), needed(kStartup | kShutdown), deep(0, kStartup), later(kStartup), unrelated(kStartup),
        shutdownOnly(kShutdown);
    // The first relation covers both events: it brings Needed in at start-up and also orders the
    // two at shut-down. The second names only shut-down, so ShutdownOnly stays out of the set.
    root.relations = {{System::PRIORITY_AFTER, &needed, kStartup | kShutdown}, {System::PRIORITY_AFTER, &shutdownOnly, kShutdown}};
    needed.relations = {{System::PRIORITY_AFTER, &deep, kStartup}};
    later.relations = {{System::PRIORITY_BEFORE, &root, kStartup}};
    ModuleRegistrator r1(&root, "Root"), r2(&needed, "Needed"), r3(&deep, "Deep"), r4(&later, "Later"), r5(&unrelated, "Unrelated"),
        r6(&shutdownOnly, "ShutdownOnly");
    ASSERT_TRUE(ModuleManager::StartModules({&root}));
    // Deep starts last although Needed is declared to run after it: relations order modules within
    // a stage, and Deep listens only in stage 1. It is still brought in, through Needed.
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"Needed:Startup0", "Root:Startup0", "Deep:Startup1"}));
    EXPECT_EQ(Names(Event::Startup, 0), (std::vector<std::string>{"Needed", "Root"}));
    gModuleCalls.clear();
    ModuleManager::StopModules();
    // Shutting down does not simply reverse starting up. Root's relation places it after Needed
    // here too, so Needed goes first.
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"Needed:Shutdown0", "Root:Shutdown0"}));
    EXPECT_TRUE(Names(Event::Startup, 0).empty());

    // The same roots by name; a root given twice, or also reached through a relation, starts once.
    gModuleCalls.clear();
    ASSERT_TRUE(ModuleManager::StartModules({"Needed", "Root", "Needed"}));
    EXPECT_EQ(gModuleCalls, (std::vector<std::string>{"Needed:Startup0", "Root:Startup0", "Deep:Startup1"}));
    ModuleManager::StopModules();
}

TEST_F(ModuleManagerTest, AnUnknownRootStartsNothing) {
    Probe known(kStartup), unregistered(kStartup);
    ModuleRegistrator r(&known, "Known");
    // "Known" is valid and comes first, yet it is not started either: one bad root rejects the
    // whole request before any handler runs.
    EXPECT_FALSE(ModuleManager::StartModules({"Known", "Missing"}));
    EXPECT_NE(Captured().find("no module is registered as \"Missing\""), std::string::npos) << Captured();
    // Roots given as pointers are checked against the registrations as well, with a message of
    // their own.
    EXPECT_FALSE(ModuleManager::StartModules({&known, &unregistered}));
    EXPECT_NE(Captured().find("a root module is not registered"), std::string::npos) << Captured();
    EXPECT_TRUE(gModuleCalls.empty());
    EXPECT_TRUE(Names(Event::Startup, 0).empty());
    // Find still works after the failed starts, as it depends on the registration and not on a
    // module having been started; a name that is not registered gives null.
    EXPECT_EQ(ModuleManager::Find("Known"), &known);
    EXPECT_EQ(ModuleManager::Find("Missing"), nullptr);
}

TEST_F(ModuleManagerTest, AThreadWithoutAStackArenaGetsOneWhileItsModulesRun) {
    Probe a(kStartup);
    ModuleRegistrator r(&a, "A");
    Memory::DestroyThreadStack(); // as a benchmark's or fuzz target's thread
    ASSERT_EQ(Memory::GetThreadStackAllocator(), nullptr);
    // StartModules supplies the missing arena and StopModules removes it again, so the thread ends
    // up as it was before the call.
    ASSERT_TRUE(ModuleManager::StartModules({&a}));
    EXPECT_NE(Memory::GetThreadStackAllocator(), nullptr);
    ModuleManager::StopModules();
    EXPECT_EQ(Memory::GetThreadStackAllocator(), nullptr);
    Memory::CreateThreadStack(kStackArenaBytes, 0); // for the fixture's tear-down
}

} // namespace
