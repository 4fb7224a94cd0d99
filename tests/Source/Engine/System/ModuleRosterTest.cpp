/*
 * Checks which modules are registered before main and the order in which ModuleManager binds them,
 * against a hand-written table. The fixture builds the bindings with ModuleManager::Create before
 * each test and drops them afterwards. One test walks the registrator list and compares counts and
 * names; the other walks each bound list beside the table, level by level, and then requires the
 * bindings that the table leaves out to be empty. Adding, removing or rebinding a module therefore
 * means changing the counts or the table here.
 */
#include "Source/Engine/System/ModuleManager.h"
#include "TestSupport.h"

#include <set>
#include <string>
#include <vector>

namespace {

using System::Module;
using System::ModuleManager;
using Event = Module::EventType;

// The dispatch order of the whole program: for each event and stage, its modules level by level;
// modules of one level run in no defined order, each level after the previous one.
struct Binding {
    Event event;
    int stage;
    // Names within a level are compared as a set, but the levels take consecutive slices of the
    // dispatch list. For StepBegin stage 0 the three names of the first level may stand in any
    // order at positions 0 to 2, while IO::PadModule has to be at position 3.
    std::vector<std::vector<std::string>> levels;
};

const std::vector<Binding>& Roster() {
    // Built on the first call and shared by later ones. The level sizes have to add up to the size
    // of the bound list: Startup stage 1 has 4 + 1 + 1 + 1 = 7 entries, the number the first test
    // expects too.
    static const std::vector<Binding> roster = {
        {Event::Startup, 0,
         {{"BasicColorModule", "Graphics::RenderModule", "IO::FileModule", "IO::NetworkModule", "IO::PadModule",
           "Graphics::SceneGraphModule", "MathModule", "Memory::AllocModule", "ScaleformModule", "Tasking.cpp", "Time.cpp",
           "Test::TestSuite", "TRCModule", "Font.cpp", "UtilModule", "EntityMgrModule", "WorldModule", "GlobalsModule"},
          {"DynaMemModule", "Effect.cpp", "Scene.cpp", "IO::ConsolePadDeviceModule", "IO::MediaModule", "IO::LFDeviceModule",
           "PhysicsModule", "CoreTasking.cpp", "EntityModule"},
          {"MSTQueryModule", "LSPoolModule", "Builder.cpp", "IO::MediaModuleLFS"},
          {"BootStrapModule"},
          {"DomainModule"},
          {"CoordinatorModule"}}},
        {Event::Startup, 1, {{"IO::FileModule", "IO::PadModule", "Tasking.cpp", "Test::TestSuite"}, {"IO::MediaModule"}, {"BootStrapModule"}, {"HavokModule"}}},
        {Event::Startup, 2, {{"ZevaroDEModule", "SoundModule", "Test::TestSuite", "CinematicModule"}}},
        {Event::Shutdown, 0,
         {{"LSPoolModule", "CoordinatorModule", "Graphics::RenderModule", "Scene.cpp", "IO::ConsolePadDeviceModule", "IO::FileModule",
           "IO::NetworkModule", "IO::PadModule", "Memory::AllocModule", "PhysicsModule", "Tasking.cpp", "Font.cpp", "UtilModule",
           "EntityMgrModule", "WorldModule", "GlobalsModule"},
          {"DomainModule", "Builder.cpp", "Graphics::SceneGraphModule", "CoreTasking.cpp"},
          {"BootStrapModule"},
          {"MSTQueryModule"},
          {"IO::MediaModule"},
          {"IO::MediaModuleLFS", "Test::TestSuite"}}},
        {Event::Shutdown, 1, {{"HavokModule"}}},
        {Event::Shutdown, 2, {{"ZevaroDEModule", "SoundModule", "Test::TestSuite", "CinematicModule"}}},
        {Event::Shutdown, 3, {{"DynaMemModule"}}},
        {Event::StepBegin, 0, {{"IO::ConsolePadDeviceModule", "Graphics::SceneGraphModule", "Font.cpp"}, {"IO::PadModule"}}},
        {Event::StepEnd, 0, {{"IO::ConsolePadDeviceModule", "Graphics::SceneGraphModule", "Font.cpp", "WorldModule"}}},
        {Event::StepEnd, 2, {{"ZevaroDEModule"}}},
        {Event::FinalStepEnd, 0, {{"IO::PadModule", "Font.cpp"}}},
        {Event::FirstUpdate, 0, {{"DynaMemModule", "CoordinatorModule", "Effect.cpp", "Memory::AllocModule", "Font.cpp"}}},
        {Event::FirstUpdate, 2, {{"ZevaroDEModule"}}},
        {Event::Update, 0,
         {{"DomainModule", "MSTQueryModule", "LSPoolModule", "DynaMemModule", "CoordinatorModule", "Graphics::RenderModule",
           "IO::PadModule", "Graphics::SceneGraphModule", "CoreTasking.cpp", "WorldModule"}}},
        {Event::Update, 2, {{"SoundModule", "Test::TestSuite", "TRCModule"}, {"ZevaroDEModule"}, {"CinematicModule"}}},
        {Event::Update, 3, {{"ScaleformModule"}}},
        {Event::RenderStartup, 0,
         {{"Display.cpp", "Effect.cpp", "Graphics::PrimitiveModule"}, {"BuildMemory.cpp", "Graphics::SceneGraphModule"},
          {"Graphics::RenderStateModule"}, {"Sampler.cpp"}}},
        {Event::RenderStartup, 2, {{"ZevaroDEModule"}}},
        {Event::RenderShutdown, 0, {{"BuildMemory.cpp", "Graphics::PrimitiveModule", "Graphics::SceneGraphModule"}, {"Display.cpp"}}},
        {Event::RenderShutdown, 2, {{"ZevaroDEModule"}}},
        {Event::RenderFrameBegin, 0, {{"Graphics::PrimitiveModule", "Sampler.cpp", "Graphics::SceneGraphModule"}}},
        {Event::RenderFrameEnd, 0, {{"BuildMemory.cpp", "Graphics::PrimitiveModule", "Graphics::SceneGraphModule"}}},
        {Event::ThreadStart, 0, {{"GlobalsModule"}}},
        {Event::ThreadStop, 0, {{"GlobalsModule"}}},
        {Event::SwapUpdate, 0, {{"ScaleformModule"}}},
        {Event::SwapRender, 0, {{"HomeMenuModule"}}},
    };
    return roster;
}

class ModuleRosterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A failed assertion here makes GoogleTest skip the test body, yet TearDown still runs, so
        // Destroy is also called after a failed Create.
        ASSERT_TRUE(ModuleManager::Create());
    }
    void TearDown() override {
        ModuleManager::Destroy();
        EngineTest::TearDown();
    }
};

// No code names the modules to keep them: the build links every object of the engine, so every
// module's registration runs in every program.
TEST_F(ModuleRosterTest, FortyFiveModulesAreRegisteredBeforeMain) {
    EXPECT_EQ(System::ModuleRegistrator::size, 45);
    std::set<std::string> names;
    for (System::ModuleRegistrator* r = System::ModuleRegistrator::head; r; r = r->next) names.insert(r->mod->name);
    // A set drops duplicates, so 45 names from 45 registrations means that no two modules share a
    // name, which the roster needs to tell them apart.
    EXPECT_EQ(names.size(), 45u);
    // This module stands in no level of the roster, so the dispatch test would not notice its
    // absence.
    EXPECT_EQ(names.count("System::GameWindowModule"), 1u);
    EXPECT_EQ(ModuleManager::Binding(Event::Startup, 0).size, 34);
    EXPECT_EQ(ModuleManager::Binding(Event::Startup, 1).size, 7);
    EXPECT_EQ(ModuleManager::Binding(Event::Startup, 2).size, 4);
    EXPECT_EQ(ModuleManager::Binding(Event::Startup, 3).size, 0);
}

TEST_F(ModuleRosterTest, EveryEventAndStageDispatchesInTheProgramsOrder) {
    std::set<int> listed;
    for (const Binding& b : Roster()) {
        // Event and stage are packed into one number, four stages to an event: event 2 at stage 1
        // gives 9, and 9 / 4 and 9 % 4 give them back below.
        listed.insert(static_cast<int>(b.event) * 4 + b.stage);
        const auto& list = ModuleManager::Binding(b.event, b.stage);
        int position = 0;
        for (const auto& level : b.levels) {
            std::set<std::string> expected(level.begin(), level.end()), seen;
            // The size check stops the read at the end of a list that is too short; the missing
            // names then make the sets differ.
            for (size_t i = 0; i < level.size() && position < list.size; ++i) seen.insert(list[position++]->name);
            EXPECT_EQ(seen, expected) << Module::EventName(b.event) << " stage " << b.stage;
        }
        // Catches modules bound beyond the last level, which the set comparisons do not reach.
        EXPECT_EQ(position, list.size) << Module::EventName(b.event) << " stage " << b.stage;
    }
    for (int binding = 0; binding < Module::kBindingCount; ++binding) {
        // Whatever the roster leaves out must have no module bound, so a new binding fails until
        // it is listed.
        if (listed.count(binding)) continue;
        EXPECT_EQ(ModuleManager::Binding(static_cast<Event>(binding / 4), binding % 4).size, 0)
            << Module::EventName(static_cast<Event>(binding / 4)) << " stage " << binding % 4;
    }
}

} // namespace
