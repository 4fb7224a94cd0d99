// The animation viewer NPC: it makes its own logic and body from the NPC factory, refuses cleanly
// when the factory has no room, and its kind makes no components.
#include "Engine/Game/zNPCAnimViewer.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCompLogicAnimViewer.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCManager.h"
#include "SceneObjectTestSupport.h"
#include "Source/Engine/Memory/GlobalHeap.h"

namespace {

// Gives the viewer a private block of heap from which the NPC factory can be opened or left
// without memory. Room or NoRoom has to be called before Activate, because the factory's state
// decides whether activation succeeds.
class zNPCAnimViewerTest : public SceneObjectTest {
protected:
    static constexpr unsigned int kViewerFactoryBytes = 64 * 1024;

    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList();
        block_ = Memory::AllocGlobalHeap(kViewerFactoryBytes, Memory::GlobalHeapMain, eMemMgrTag_Components, false);
    }
    void TearDown() override {
        // The viewer is deactivated first, while the memory its logic and body were made in still
        // exists. The factory is then reset so that it no longer refers to the block, and only
        // after that is the block freed.
        viewer_.BaseDeactivate();
        zNPCManager::factory = zFactory{};
        Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain);
        SceneObjectTest::TearDown();
    }
    void Room() { zNPCManager::factory.Initialize(block_, kViewerFactoryBytes, nullptr); }
    // A default-constructed factory has no memory behind it, so making a component from it fails;
    // this plays the part of a full factory.
    void NoRoom() { zNPCManager::factory = zFactory{}; }
    // The viewer makes a logic and a body for itself; these four pointers must still be null after
    // a successful activation.
    void ExpectNoOtherComponents() const {
        EXPECT_EQ(viewer_.npcSteering, nullptr);
        EXPECT_EQ(viewer_.npcPerception, nullptr);
        EXPECT_EQ(viewer_.npcCombat, nullptr);
        EXPECT_EQ(viewer_.npcQuickTimeCombat, nullptr);
    }

    void* block_ = nullptr;
    zNPCAnimViewer viewer_;
};

TEST_F(zNPCAnimViewerTest, ActivationMakesItsOwnLogicAndBodyOwnedByTheViewer) {
    Room();
    ASSERT_TRUE(viewer_.Activate(&viewer_.npcStatus));
    ASSERT_NE(viewer_.npcLogic, nullptr);
    ASSERT_NE(viewer_.npcEntity, nullptr);
    EXPECT_EQ(viewer_.npcLogic->owner, &viewer_);
    // The cast selects the owner declared by the component base, which is the one that must point
    // back at the viewer.
    EXPECT_EQ(static_cast<zNPCComponent*>(viewer_.npcEntity)->owner, &viewer_);
    ExpectNoOtherComponents();
    viewer_.Update(1.0f / 60.0f);
    viewer_.DeactivateNPC(&viewer_.npcStatus);
    EXPECT_EQ(viewer_.npcLogic, nullptr);
    EXPECT_EQ(viewer_.npcEntity, nullptr);
}

// A failed activation must leave no half-made state: both pointers null and activated false. The
// same object is then activated again with memory available, which works only if the failure left
// nothing behind.
TEST_F(zNPCAnimViewerTest, AFullFactoryFailsActivationCleanlyAndTheNextActivationTriesAgain) {
    NoRoom();
    EXPECT_FALSE(viewer_.Activate(&viewer_.npcStatus));
    EXPECT_EQ(viewer_.npcLogic, nullptr);
    EXPECT_EQ(viewer_.npcEntity, nullptr);
    EXPECT_FALSE(viewer_.activated);
    Room();
    EXPECT_TRUE(viewer_.Activate(&viewer_.npcStatus));
    EXPECT_NE(viewer_.npcLogic, nullptr);
    EXPECT_NE(viewer_.npcEntity, nullptr);
    ExpectNoOtherComponents();
}

// The kind reports no entity and has null creators even though an active viewer has both a logic
// and a body, because the viewer makes those itself on activation.
TEST_F(zNPCAnimViewerTest, ItsKindRegistersNoCreatorsAndTakesTheViewersTable) {
    zNPCType* kind = zNPCRegistry::npcTypes[eNPCType_AnimViewer];
    ASSERT_NE(kind, nullptr);
    // The parameters are filled in by this call, so it has to come before the checks on the kind's
    // fields.
    kind->InitTypeParameters();
    EXPECT_EQ(kind->npcTID_ID, 219u);
    EXPECT_FALSE(kind->hasEntity);
    EXPECT_EQ(kind->logicCreator, nullptr);
    EXPECT_EQ(kind->steeringCreator, nullptr);
    EXPECT_EQ(kind->combatCreator, nullptr);
    EXPECT_EQ(kind->createAnimTable, &zNPCAnimViewer::Type::CreateAnimTable);
}

} // namespace
