/*
 * Takes entity handles through their life: the first activation calls the create callback of the
 * handle's type, further ones only count, and the last release deactivates the entity. Handles
 * added to the world go into a list of fixed capacity in the world module, which StepEnd walks to
 * render their entities. The fixture records each entity it creates in made, in order of creation,
 * and its failCreate and wantRender switches change how the test type behaves. The last test
 * covers the allocator behind aaEntityPool.
 */
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "WorldTestSupport.h"

#include <string>

namespace {

using World::EntityHandleBase;
constexpr Util::Referrer kUs{};

TEST_F(WorldTest, TheFirstActivationCreatesAndTheLastReleaseDeactivatesOnce) {
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    testing::internal::CaptureStdout();
    EntityHandleBase* h = Handle(5, xStrHash("Basic3D"));
    EXPECT_EQ(h->typeID, kBasic3D);
    // Activate returns the count from before the call, 0 here and 1 the second time. A refused
    // activation returns 0 as well, so success has to be read from the entity pointer.
    EXPECT_EQ(h->Activate(kUs), 0);
    ASSERT_EQ(made.size(), 1u);
    World::Entity* first = h->entity;
    EXPECT_EQ(first, made[0]);
    EXPECT_EQ(h->Activate(kUs), 1);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(h->entity, first);
    h->Release(kUs);
    EXPECT_EQ(made[0]->deactivations, 0);
    h->Release(kUs);
    // Reads the entity after its deactivation, which relies on made keeping it in memory.
    EXPECT_EQ(made[0]->deactivations, 1);
    EXPECT_EQ(h->entity, nullptr);
    h->Release(kUs); // nothing held: nothing happens
    EXPECT_EQ(h->rc.count, 0);
    EXPECT_EQ(made[0]->deactivations, 1);
    EXPECT_EQ(h->Activate(kUs), 0);
    // A handle that is activated again gets a new entity; pointers taken before the last release
    // do not refer to it.
    EXPECT_EQ(made.size(), 2u);
    EntityHandleBase* other = Handle(6, xStrHash("Texture"));
    // The entity takes over both the new handle and that handle's type, while h goes on pointing
    // at the entity.
    h->entity->TotalHackReplaceHandle(other);
    EXPECT_EQ(h->entity->handle, other);
    EXPECT_EQ(h->entity->typeID, kTexture);
    // The comparison is exact, so the second activation, the surplus release and the change of
    // handle must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "entity 0x0000000000000005 Basic3D created\n"
                                                       "entity 0x0000000000000005 Basic3D deactivated\n"
                                                       "entity 0x0000000000000005 Basic3D created\n");
}

TEST_F(WorldTest, TypesThatCreateNothingAreNeverActivated) {
    // RawAsset stands for a type without a create callback.
    Util::RTTID_Data& rawAsset = Util::g_rttidDataTable[Util::RTTID_IndexOfName("RawAsset")];
    rawAsset.createCB = nullptr;
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    EntityHandleBase* texture = Handle(7, xStrHash("RawAsset"));
    EntityHandleBase* texture2 = Handle(8, xStrHash("RawAsset"));
    EntityHandleBase* abstract = Handle(9, xStrHash("xEnt"));
    EntityHandleBase* unknown = Handle(10, xStrHash("NotAType"));
    for (EntityHandleBase* h : {texture, texture2, abstract, unknown}) {
        EXPECT_EQ(h->Activate(kUs), 0);
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_EQ(h->rc.count, 0);
        // No entity exists at this point, so adding must leave the list alone; its size is checked
        // below.
        h->AddEntityToWorld();
    }
    // A name that is not in the type table gives type 0.
    EXPECT_EQ(unknown->typeID, 0u);
    const std::string out = Captured();
    size_t reports = 0;
    for (size_t at = out.find("type RawAsset has no create callback"); at != std::string::npos; at = out.find("type RawAsset has no", at + 1)) ++reports;
    // Two RawAsset handles were refused, but the message is given once per type.
    EXPECT_EQ(reports, 1u);
    EXPECT_NE(out.find("type xEnt has no create callback: its entities are not created"), std::string::npos);
    EXPECT_EQ(World::worldModule->entitiesUpdateRender.size, 0);
    // A create callback that makes nothing is refused the same way.
    failCreate = true;
    EntityHandleBase* h = Handle(11, xStrHash("Basic3D"));
    EXPECT_EQ(h->Activate(kUs), 0);
    EXPECT_EQ(h->rc.count, 0);
    failCreate = false;
    EXPECT_NE(Captured().find("entity 0x000000000000000B Basic3D: its create callback made nothing"), std::string::npos);
}

// The report of a type without a create callback is made once per world: a world shut down and
// started again reports it afresh.
TEST_F(WorldTest, AWorldStartedAgainReportsATypeWithoutACreateCallbackAfresh) {
    Util::g_rttidDataTable[Util::RTTID_IndexOfName("RawAsset")].createCB = nullptr;
    for (uint64_t start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        if (start) {
            System::ModuleManager::StopModules();
            ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule}));
        }
        // Drops the first pass's message, which would otherwise be counted again in the second.
        ClearCaptured();
        EXPECT_EQ(Handle(300 + 2 * start, xStrHash("RawAsset"))->Activate(kUs), 0);
        EXPECT_EQ(Handle(301 + 2 * start, xStrHash("RawAsset"))->Activate(kUs), 0);
        const std::string out = Captured();
        size_t reports = 0;
        for (size_t at = out.find("type RawAsset has no create callback"); at != std::string::npos; at = out.find("type RawAsset has no", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << out;
    }
}

TEST_F(WorldTest, TheUpdateRenderListVisitsLiveListedEntitiesOnce) {
    EntityHandleBase* h[3];
    for (int i = 0; i < 3; ++i) {
        h[i] = Handle(100 + i, xStrHash("Basic3D"));
        h[i]->Activate(kUs);
        h[i]->AddEntityToWorld();
    }
    auto& list = World::worldModule->entitiesUpdateRender;
    h[1]->Activate(kUs);
    h[1]->AddEntityToWorld(); // a count of 2: not listed again
    EXPECT_EQ(list.size, 3);
    // The last entry fills the gap, so h0 h1 h2 becomes h2 h1. The list does not keep its order.
    h[0]->RemoveEntityFromWorld();
    ASSERT_EQ(list.size, 2);
    EXPECT_EQ(list[0], h[2]);
    EXPECT_EQ(list[1], h[1]);
    h[0]->RemoveEntityFromWorld(); // not listed: nothing changes
    EXPECT_EQ(list.size, 2);
    // Released to a count of 0 but still listed: skipped by the render update.
    h[2]->Release(kUs);
    // The handles were activated in index order, so made[i] is the entity of h[i] here.
    World::worldModule->StepEnd(0);
    EXPECT_EQ(made[2]->renders, 0);
    EXPECT_EQ(made[1]->renders, 1);
    // Activated again: one entry still.
    h[2]->Activate(kUs);
    // The list stores handles, not entities, so the entry h[2] kept while its count was 0 now
    // serves its new entity.
    h[2]->AddEntityToWorld();
    EXPECT_EQ(list.size, 2);
    // An entity that wants no render updates is not listed.
    wantRender = false;
    EntityHandleBase* quiet = Handle(200, xStrHash("Basic3D"));
    quiet->Activate(kUs);
    quiet->AddEntityToWorld();
    EXPECT_EQ(list.size, 2);
}

TEST_F(WorldTest, RemovalsFromTheMiddleOfTheUpdateRenderListKeepTheOthersUpdated) {
    EntityHandleBase* h[5];
    for (int i = 0; i < 5; ++i) {
        h[i] = Handle(300 + i, xStrHash("Basic3D"));
        h[i]->Activate(kUs);
        h[i]->AddEntityToWorld();
    }
    auto& list = World::worldModule->entitiesUpdateRender;
    h[1]->RemoveEntityFromWorld(); // the last entry moves into the gap: 0 4 2 3
    h[4]->RemoveEntityFromWorld(); // the moved entry is found at its new place: 0 3 2
    h[4]->RemoveEntityFromWorld(); // no longer listed: nothing changes
    ASSERT_EQ(list.size, 3);
    EXPECT_EQ(list[0], h[0]);
    EXPECT_EQ(list[1], h[3]);
    EXPECT_EQ(list[2], h[2]);
    h[3]->AddEntityToWorld(); // listed already: not listed again
    // h[1] is off the list by now, and this release ends its first entity. That one stays at
    // made[1] with no renders, while the activation below appends a sixth entity to made.
    h[1]->Release(kUs);
    h[1]->Activate(kUs);
    h[1]->AddEntityToWorld(); // listed anew at the end
    ASSERT_EQ(list.size, 4);
    EXPECT_EQ(list[3], h[1]);
    World::worldModule->StepEnd(0);
    const int renders[5] = {1, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(made[static_cast<size_t>(i)]->renders, renders[i]) << i;
    EXPECT_EQ(made.back()->renders, 1); // the entity made anew for the handle listed at the end
    // Removes from the middle, the front and the end in turn: 0 3 2 1 becomes 0 3 1, then 1 3,
    // then 3, then empty.
    for (EntityHandleBase* e : {h[2], h[0], h[1], h[3]}) e->RemoveEntityFromWorld();
    EXPECT_EQ(list.size, 0);
}

TEST_F(WorldTest, AFullUpdateRenderListRefusesWithAMessage) {
    auto& list = World::worldModule->entitiesUpdateRender;
    EXPECT_EQ(list.poolSize, 2500);
    // The list keeps pointers to these handles, so the vector gets its full size up front and
    // never moves them, and they are all taken off the list before it is destroyed. They have no
    // entities, so no render update is run.
    std::vector<EntityHandleBase> handles(2501);
    for (size_t i = 0; i < handles.size(); ++i) {
        handles[i].blobUID = i;
        handles[i].typeID = kBasic3D;
        // Indexes 0 to 2499 fit. The 2501st handle, index 2500, is refused; its id is the 0x9C4 in
        // the message below.
        EXPECT_EQ(World::worldModule->AddToUpdateRender(&handles[i]), i < 2500) << i;
    }
    EXPECT_EQ(list.size, 2500);
    EXPECT_NE(Captured().find("update-render list full (2500 entities): entity 0x00000000000009C4 Basic3D gets no render updates"),
              std::string::npos);
    // This includes the refused handle, whose removal changes nothing.
    for (auto& h : handles) World::worldModule->RemoveFromUpdateRender(&h);
    EXPECT_EQ(list.size, 0);
}

TEST_F(WorldTest, EntityPoolAllocatorServesSmallBlocksFromThePools) {
    void* small = Memory::aaEntityPool.allocCB(&Memory::aaEntityPool, 20, eMemMgrTag_EntityMisc);
    void* large = Memory::aaEntityPool.allocCB(&Memory::aaEntityPool, 49, eMemMgrTag_EntityMisc);
    EXPECT_EQ(Memory::aaEntityPool.allocCB(&Memory::aaEntityPool, 0, eMemMgrTag_EntityMisc), nullptr);
    // The 20 bytes asked for come from a 32-byte block. The 49-byte request is only held to its
    // minimum size and to 16-byte alignment.
    EXPECT_EQ(Memory::GetMemorySize(small), 32);
    EXPECT_GE(Memory::GetMemorySize(large), 49);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 16, 0u);
    // Freeing passes the size that was requested, 20, not the block's 32, so a caller has to
    // remember it.
    Memory::aaEntityPool.freeCB(&Memory::aaEntityPool, small, 20);
    Memory::aaEntityPool.freeCB(&Memory::aaEntityPool, large, 49);
}

} // namespace
