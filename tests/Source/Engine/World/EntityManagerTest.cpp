/*
 * Checks how the entity manager files handles: by blob id, by type, and in a fixed pool of nodes
 * that are reused after removal. Inserting takes a node and files it, lookups go through the
 * sorted trees, and removing returns the node. Shutdown drops all of this without deactivating
 * entities.
 */
#include "WorldTestSupport.h"

#include <string>

namespace {

using World::EntityHandleBase;
constexpr Util::Referrer kManagerUs{};

TEST_F(WorldTest, HandlesOfATypeAreFoundInAscendingIdOrder) {
    for (uint64_t uid : {5, 1, 3}) Handle(uid, xStrHash("Basic3D"))->Activate(kManagerUs);
    Handle(2, xStrHash("Texture"));
    const uint64_t expected[] = {1, 3, 5};
    for (uint32_t n = 0; n < 3; ++n) {
        // n counts through the type's handles by id, not by age: activated as 5, 1, 3, they come
        // back as 1, 3, 5, and n = 3 is past the end.
        World::Entity* e = Mgr().FindEntityByType(kBasic3D, n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->handle->blobUID, expected[n]);
    }
    EXPECT_EQ(Mgr().FindEntityByType(kBasic3D, 3), nullptr);
    EXPECT_EQ(Mgr().CountEntityByType(kBasic3D), 3u);
    EXPECT_EQ(Mgr().CountEntityByType(kTexture), 1u);
    EXPECT_EQ(Mgr().FindEntityByType(kTexture, 0), nullptr); // registered, not active
    EXPECT_EQ(Mgr().FindEntityByType(300, 0), nullptr);
    EXPECT_EQ(Mgr().CountEntityByType(300), 0u);
    EXPECT_EQ(Mgr().Find<TestEntity>(3)->Get(), made[2]); // made third
}

TEST_F(WorldTest, RemovedHandlesAreForgottenAndTheirNodeIsHandedOutNext) {
    EntityHandleBase* a = Handle(10, xStrHash("Texture"));
    Handle(11, xStrHash("Texture"));
    Handle(12, xStrHash("Texture"));
    EXPECT_EQ(Mgr().handleList.peakSize, 3);
    Mgr().RemoveHandle(a);
    EXPECT_EQ(Mgr().FindHandle(10), nullptr);
    EXPECT_EQ(Mgr().CountEntityByType(kTexture), 2u);
    EXPECT_EQ(Mgr().handleList.size, 2);
    EntityHandleBase stranger{};
    Mgr().RemoveHandle(&stranger); // not in the list: ignored
    Mgr().RemoveHandle(a);         // already removed: ignored
    EXPECT_EQ(Mgr().handleList.size, 2);
    EXPECT_EQ(Mgr().InsertHandle(13), a);
    // peakSize is the most nodes used at once, so it neither fell with the removal nor grows when
    // the node is reused.
    EXPECT_EQ(Mgr().handleList.peakSize, 3);
    EXPECT_EQ(Mgr().FindHandle(13), a);
    // Id 13 has a handle but no asset, and 99 has no handle; both give null, so the result does
    // not tell them apart.
    EXPECT_EQ(Mgr().FindAsset(13), nullptr);
    EXPECT_EQ(Mgr().FindAsset(99), nullptr);
}

TEST_F(WorldTest, AnOlderHandleOfTheSameIdLeavesTheNewerOneFiled) {
    EntityHandleBase* older = Handle(7, xStrHash("Texture"));
    EntityHandleBase* newer = Handle(7, xStrHash("Texture"));
    EXPECT_EQ(Mgr().FindHandle(7), newer);
    // Removal has to match the handle itself: going by id 7 alone would take out the newer one.
    Mgr().RemoveHandle(older);
    EXPECT_EQ(Mgr().FindHandle(7), newer);
    EXPECT_EQ(Mgr().CountEntityByType(kTexture), 1u);
}

TEST_F(WorldTest, TwelveThousandHandlesAndThenARefusal) {
    // The ids are distinct multiples of 7919, so id 1 below is new and is refused only for lack of
    // a node.
    for (int i = 0; i < World::EntityManager::kMaxHandles; ++i) ASSERT_NE(Mgr().InsertHandle(static_cast<uint64_t>(i) * 7919), nullptr);
    EXPECT_EQ(Mgr().InsertHandle(1), nullptr);
    EXPECT_NE(Captured().find("entity manager: no handle left for blob 0x0000000000000001 (12288 in use)"), std::string::npos);
    EXPECT_EQ(World::EntityManager::g_handleSortedTree.count, 12288u);
}

TEST_F(WorldTest, ShutdownEmptiesTheListAndEveryTree) {
    EntityHandleBase* h = Handle(1, xStrHash("Basic3D"));
    h->Activate(kManagerUs);
    h->AddEntityToWorld();
    Handle(2, xStrHash("Texture"));
    World::entityMgrModule->Shutdown(0);
    EXPECT_EQ(World::GetEntityManager(), nullptr);
    EXPECT_EQ(World::EntityManager::g_handleSortedTree.count, 0u);
    EXPECT_EQ(World::EntityManager::g_handleSortedTree.root, nullptr);
    EXPECT_EQ(World::EntityManager::g_handleTypeTrees, nullptr);
    // The render list held a pointer to h, whose node goes with the manager, so it has to be
    // emptied too.
    EXPECT_EQ(World::worldModule->entitiesUpdateRender.size, 0);
    EXPECT_EQ(made[0]->deactivations, 0); // active entities are not deactivated here
    World::entityMgrModule->Startup(0);
    EXPECT_EQ(Mgr().handleList.size, 0);
    EXPECT_EQ(Mgr().CountEntityByType(kBasic3D), 0u);
}

} // namespace
