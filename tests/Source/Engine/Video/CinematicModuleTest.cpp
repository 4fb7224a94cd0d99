// The cinematic list: elements in order of addition, updated by the frame time each frame.
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Video/CinematicModule.h"

#include "Source/Engine/System/Globals.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Shared by the elements of all tests in this file, so SetUp empties it.
std::vector<std::string> gUpdates;

class Element : public Video::ICinematicElement {
public:
    explicit Element(std::string n) : name(std::move(n)) {}
    // Logs the name and the time in whole milliseconds, so 0.02 seconds for a becomes "a 20".
    void CinematicUpdate(float dt) override { gUpdates.push_back(name + " " + std::to_string(static_cast<int>(dt * 1000.0f))); }
    std::string name;
};

class CinematicModuleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gUpdates.clear();
        ASSERT_TRUE(System::ModuleManager::StartModules({Video::cinematicModule}));
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        EngineTest::TearDown();
    }
};

TEST_F(CinematicModuleTest, ElementsAreUpdatedInListOrderAndRemovalMovesTheLastIntoThePlace) {
    Element a("a"), b("b"), c("c"), d("d");
    for (Element* e : {&a, &b, &c, &d}) Video::AddCinematic(e);
    // A null element is ignored here, as it is on removal below, and leaves no entry.
    Video::AddCinematic(nullptr);
    Globals::dt = 0.02f;
    Video::cinematicModule->Update(2);
    EXPECT_EQ(gUpdates, (std::vector<std::string>{"a 20", "b 20", "c 20", "d 20"}));
    Video::RemoveCinematic(&b);
    Video::RemoveCinematic(nullptr);
    gUpdates.clear();
    Video::cinematicModule->Update(2);
    // The last element, d, fills the place of b, so removal changes the update order.
    EXPECT_EQ(gUpdates, (std::vector<std::string>{"a 20", "d 20", "c 20"}));
    // Every entry of an element registered twice goes.
    Video::AddCinematic(&a);
    // The list is a, d, c, a. Removing the first a moves the last one into its place, so that
    // place must be looked at again: a, d, c then becomes c, d.
    Video::RemoveCinematic(&a);
    gUpdates.clear();
    Video::cinematicModule->Update(2);
    EXPECT_EQ(gUpdates, (std::vector<std::string>{"c 20", "d 20"}));
}

TEST_F(CinematicModuleTest, AFullListRefusesTheNextElement) {
    // One more than the list holds, in a vector that does not grow afterwards, so the registered
    // pointers stay valid.
    std::vector<Element> elements(Video::kMaxCinematicElements + 1, Element("e"));
    for (Element& e : elements) Video::AddCinematic(&e);
    EXPECT_EQ(Video::cinematicModule->count, Video::kMaxCinematicElements);
    EXPECT_EQ(Captured(), "CinematicModule: the cinematic list is full (128 elements); an element is not added\n");
    Video::cinematicModule->Shutdown(2);
    // Drops the message about the full list so that the next check sees only the new one.
    ClearCaptured();
    Video::AddCinematic(&elements[0]);
    EXPECT_EQ(Captured(), "CinematicModule: the cinematic list does not exist; an element is not added\n");
    // Starts the module again so that TearDown stops a running one.
    Video::cinematicModule->Startup(2);
}

} // namespace
