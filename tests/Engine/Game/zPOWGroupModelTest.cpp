// The model a physics object group's props show, named by the object record and loaded from a pack.
#include "Engine/Game/zPOWGroup.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPhysicsObject.h"
#include "Source/Engine/World/EntityManager.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kGroup = 0x51;
constexpr uint64_t kObject = 0x52;
constexpr uint64_t kModel = 0x53;

class zPOWGroupModelTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList(); // the group's slots and the factory come from the game's allocator
    }
    void TearDown() override {
        if (zPOWGroup* g = Find<zPOWGroup>(kGroup)) g->DestroyObjects();
        zPOWManager::factory.~zFactory();
        new (&zPOWManager::factory) zFactory();
        SceneObjectTest::TearDown();
    }

    /// A group of one prop at a point, disabled until the test sets it up, whose object record
    /// names the blob `model` describes (id kModel) as its model.
    bool Load(const std::string& model) {
        const std::string object = "blob " + std::to_string(kObject) + " POWObject\n  u64 " + std::to_string(kObject) +
                                   "\n  type POWObject\n  u16 0 1\n  u64 " + std::to_string(kModel) +
                                   "\n  u8 0\n  pad 3\n  f32 1.0 0.5 0.2 0.0 0.05 5.0\n  pad 60\n  u32 0 0\n";
        const std::string group = "blob " + std::to_string(kGroup) + " POWGroup\n  u64 " + std::to_string(kGroup) +
                                  "\n  type POWGroup\n  u16 0 0\n  u32 0 0\n  u32 1\n  pad 4\n  u64 " + std::to_string(kObject) +
                                  "\n  u8 0 2\n  pad 6\n  u64 0\n  pad 20\n  u32 0 0\n  u32 0x20\n  pad 8\n  f32 5.0 3.0 1.0\n  pad 52\n";
        if (!LoadScene("domain props\nparcel P\n" + object + group + model)) return false;
        gPOWManager.ScenePrepare();
        return Find<zPOWGroup>(kGroup) != nullptr;
    }

    /// Sets the group up and makes its prop: the prop's entity, null when none was made.
    const zPhysicsObjectEntity* MakeProp() {
        zPOWGroup* g = Find<zPOWGroup>(kGroup);
        g->Setup();
        g->Activate();
        return g->numObjs == 1 && g->objPtrs[0] ? g->objPtrs[0]->entity : nullptr;
    }
};

// A model instance whose words point nowhere: the customizer list's word holds an address past the
// console's memory, which the blob's own fix-up (a raw blob has none) never touched.
const std::string kStrayInstance = "  u64 0x77 0\n  u32 0 1\n  u32 0 0xFFFFFFF0\n  pad 32\n";

TEST_F(zPOWGroupModelTest, AModelNamedByABlobOfAnotherTypeIsReportedAndThePropShowsNone) {
    ASSERT_TRUE(Load("blob " + std::to_string(kModel) + " RawBlob\n" + kStrayInstance));
    ClearCaptured();
    const zPhysicsObjectEntity* prop = MakeProp();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->modelInstanceAsset, nullptr);
    EXPECT_NE(Captured().find("POW object 0x0000000000000052: its model 0x0000000000000053 is no UID model reference; the objects show none\n"),
              std::string::npos)
        << Captured();
}

TEST_F(zPOWGroupModelTest, AUIDModelReferenceGivesThePropItsModelInstance) {
    // The reference's name hash and unused words, then a model instance of no prototype.
    ASSERT_TRUE(Load("blob " + std::to_string(kModel) + " UIDModelReference\n  u32 0x1234 0\n  pad 8\n  u64 0 0\n  u32 0 0 0 0\n  pad 32\n"
                     "  f32 0 0 0\n  pad 4\n"));
    const auto* reference = static_cast<const unsigned char*>(World::GetEntityManager()->FindAsset(kModel));
    ASSERT_NE(reference, nullptr);
    const zPhysicsObjectEntity* prop = MakeProp();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(prop->modelInstanceAsset), reference + 16) << "the reference's model instance lies at +16";
}

} // namespace
