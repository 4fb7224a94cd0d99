/*
 * Runs whole domains through their life: a pack and its directory are written to the test disc,
 * the boot files are read, and frames are run until a domain has loaded, become active and been
 * unloaded. Loading works through a queue of activities, activation creates entities from the
 * registered handles, and unloading must give back handles, tables, domain bits and memory. The
 * tests follow this through the domain's status, the handle manager and the list of created
 * entities. Status only moves while frames run, so each step waits for it before looking at the
 * results.
 */
#include "Source/Engine/AssetManager/Domains/ActCheckpoint.h"
#include "Source/Engine/AssetManager/Domains/ActLoadParcel.h"
#include "Source/Engine/AssetManager/LoaderTestSupport.h"

#include "Source/Engine/AssetManager/NameHash.h"

#include <algorithm>

namespace {

using Domains::Domain;
using namespace Loader;

class DomainTest : public LoaderTest {
protected:
    /// Writes the pack and a directory for it and reads the boot files.
    void Disc(const PackTool::Pack& pack, PackTool::PackLayout* layout = nullptr) {
        WritePack("packs/test.PQ", pack, layout);
        // All domains of the pack are listed under the same file, so a test with two domains reads
        // both from one pack. The directory has to be written before the boot files are read.
        std::vector<PackTool::DirectoryEntry> dir;
        for (const auto& d : pack.domains) dir.push_back({d.name, "packs/test.PQ"});
        WriteDirectory(dir);
        Boot();
    }
    /// Blocks allocated in a volume.
    static int Blocks(Domains::enVolIdx v) {
        // Counts allocations only, so a test can compare a volume with an earlier count when
        // something, such as the directory, is meant to stay.
        int n = 0;
        for (const Domains::AllocEntry* e = Volume(v).mat.allocList.First(); e; e = e->Next()) ++n;
        return n;
    }
    static uint64_t CreatedUid(int i) { return created[static_cast<size_t>(i)]->handle->blobUID; }
};

TEST_F(DomainTest, StartLoadQueuesTheParcelsOfEachLanguageInOrder) {
    // A language brings its less specific forms with it, the most general first: 0x409 gives 0,
    // 0x9 and 0x409. The primary part of 0x400 is 0, so it adds nothing to neutral and is not
    // queued itself.
    const struct {
        uint16_t lang;
        std::vector<uint16_t> languages;
    } cases[] = {{0, {0}}, {0x9, {0, 0x9}}, {0x409, {0, 0x9, 0x409}}, {0x400, {0}}};
    for (const auto& c : cases) {
        Domain* d = Mgr()->CreateDomain("Queue");
        ASSERT_NE(d, nullptr);
        d->domainPriv->StartLoad(c.lang);
        EXPECT_EQ(d->domStatus, Domain::LOADING);
        // Every activity but the last loads a parcel; the last is the "loaded" checkpoint.
        std::vector<std::string> got;
        auto& queue = d->domainPriv->activityQueue;
        for (Util::NodeHeader* n = queue.First(); n != queue.End(); n = n->next) {
            Domains::Activity* a = Util::PoolList<Domains::Activity*>::Value(n);
            if (n->next == queue.End()) {
                got.push_back("checkpoint " + std::to_string(static_cast<Domains::ActCheckpoint*>(a)->checkpointMode));
                continue;
            }
            // The cast relies on the position in the queue, as the activities are not asked for
            // their type here. The checkpoint at the end was handled above and must not reach this
            // line.
            auto* p = static_cast<Domains::ActLoadParcel*>(a);
            char kind[5];
            FourCCText(p->Kind(), kind);
            got.push_back(std::string(kind) + " " + std::to_string(p->parcelLangID) + " " + std::to_string(p->parcelUserKey));
        }
        std::vector<std::string> want;
        for (uint16_t l : c.languages) {
            // The kind is four characters padded with blanks, so the plain P is followed by three
            // pad characters and the separating one. Each language has four parcels, which makes 4
            // * 3 + 1 = 13 activities for 0x409.
            for (const char* p : {"PFST %u 0", "PTEX %u 0", "PTEX %u 1", "P    %u 0"}) {
                char line[32];
                std::snprintf(line, sizeof line, p, l);
                want.push_back(line);
            }
        }
        want.push_back("checkpoint 0");
        EXPECT_EQ(got, want) << c.lang;
        // The domain must be gone before the next round, since creating one under a live name
        // returns the existing domain.
        d->domainPriv->QueueUnload();
        ASSERT_TRUE(RunUntilStatus("Queue", Domain::OBSOLETE));
    }
}

TEST_F(DomainTest, AnUnlistedParcelEndsInTheFrameItsQueryFails) {
    PackTool::Pack pack;
    // Only the neutral section parcel is in the pack, so the fast-memory parcel and both texture
    // parcels are queued without anything to read.
    pack.domains.push_back(PackDomain("Sparse", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob)})}));
    Disc(pack);
    Domain* d = Load("sparse", 0);
    ASSERT_NE(d, nullptr);
    auto& queue = d->domainPriv->activityQueue;
    // The first three activities read 'PFST' and 'PTEX' parcels that the table does not list: each
    // is skipped at its query's answer, with no file to close.
    std::vector<int> stages;
    ASSERT_TRUE(RunUntil([&] {
        // The neutral queue starts with five activities, four parcels and the checkpoint. While
        // five, four or three are left, the first is one of the three unlisted parcels; with two
        // left it is the real one, whose stages are not recorded.
        if (queue.size >= 3) stages.push_back(static_cast<Domains::ActLoadParcel*>(Util::PoolList<Domains::Activity*>::Value(queue.First()))->stage);
        return d->domStatus == Domain::LOADED;
    }));
    // Disconnecting belongs to an opened file. An activity that passed through it would have spent
    // frames closing something it never opened.
    EXPECT_EQ(std::count(stages.begin(), stages.end(), Domains::ActLoadParcel::DISCONNECTING), 0);
    EXPECT_NE(Handles().FindHandle(1), nullptr);
    d->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("sparse", Domain::OBSOLETE));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, LanguagesLoadInOrderAndTheMostSpecificCopyOfEachIdStays) {
    // The language is stored in the first two bytes of the data as well, low byte first. The
    // handle's language and the bytes it points at can then be compared, which would catch a
    // handle that was replaced but kept the old data.
    auto blob = [](uint64_t uid, uint32_t tid, uint16_t lang) {
        PackTool::Blob b = PackBlob(uid, tid);
        b.data[0] = static_cast<unsigned char>(lang);
        b.data[1] = static_cast<unsigned char>(lang >> 8);
        return b;
    };
    PackTool::Pack pack;
    // Id 2 comes in all three requested languages and id 3 in two of them, while 0x809 is a
    // sibling of 0x409 that must not load. The parcels are not listed in load order, as the queue
    // decides that.
    pack.domains.push_back(PackDomain("Level", {
        PackParcel(kSectionParcel, 0, {blob(1, kRawBlob, 0), blob(2, kRawBlob, 0), blob(3, kTexture, 0)}),
        PackParcel(kSectionParcel, 0x9, {blob(2, kRawBlob, 0x9), blob(4, kRawAsset, 0x9)}),
        PackParcel(kSectionParcel, 0x409, {blob(3, kTexture, 0x409), blob(2, kRawBlob, 0x409)}),
        PackParcel(kSectionTexture, 0x409, {blob(5, kTexture, 0x409)}, 1),
        PackParcel(kSectionParcel, 0x809, {blob(6, kRawBlob, 0x809)}),
        PackParcel(kSectionFast, 0, {blob(7, kRawBlob, 0)}),
    }));
    Disc(pack);
    // The directory read at boot already occupies the work volume, so the count is taken before
    // the load and compared after the unload.
    const int workBlocks = Blocks(Domains::MEMVOL_IDX_WORK);
    Domain* d = Load("LEVEL", 0x409);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->Name(), "level");
    ASSERT_TRUE(RunUntilStatus("level", Domain::LOADED));
    const struct {
        uint64_t uid;
        uint16_t lang;
    } kept[] = {{1, 0}, {2, 0x409}, {3, 0x409}, {4, 0x9}, {5, 0x409}, {7, 0}};
    for (const auto& k : kept) {
        World::EntityHandleBase* h = Handles().FindHandle(k.uid);
        ASSERT_NE(h, nullptr) << k.uid;
        EXPECT_EQ(h->langID, k.lang) << k.uid;
        const auto* data = static_cast<const unsigned char*>(h->BlobData());
        EXPECT_EQ(data[0] | data[1] << 8, k.lang) << k.uid;
        EXPECT_EQ(h->domRefMaskList, d->domainPriv->refMask) << k.uid;
    }
    EXPECT_EQ(Handles().FindHandle(6), nullptr);
    // Ids 1, 2, 3, 4, 5 and 7 have one handle each. The replaced copies of 2 and 3 are gone, as no
    // other domain held them.
    EXPECT_EQ(Handles().handleList.size, 6);
    // The fast-memory parcel's blob lives in the main heap, not in MAIN.
    World::EntityHandleBase* fast = Handles().FindHandle(7);
    EXPECT_EQ(fast->blobFlags & Domains::kBlobCustomAlloc, Domains::kBlobCustomAlloc);
    const auto* fastData = static_cast<const unsigned char*>(fast->BlobData());
    EXPECT_FALSE(fastData >= Volume(Domains::MEMVOL_IDX_MAIN).memMound &&
                 fastData < Volume(Domains::MEMVOL_IDX_MAIN).memMound + Volume(Domains::MEMVOL_IDX_MAIN).moundSize);
    // Ids in load order: each once.
    std::vector<uint64_t> ids;
    // Neutral loads the fast parcel first, giving 7, then 1, 2 and 3. Language 0x9 adds 4, and
    // 0x409 adds 5 from its texture parcel. Ids 2 and 3 arrive again in later languages but keep
    // the place of their first copy.
    for (int i = 0; i < d->GetAssetCount(); ++i) ids.push_back(d->GetAssetIDFromList(i));
    EXPECT_EQ(ids, (std::vector<uint64_t>{7, 1, 2, 3, 4, 5}));

    d->domainPriv->QueueActivation();
    ASSERT_TRUE(RunUntilStatus("level", Domain::ACTIVE));
    std::vector<uint64_t> made;
    for (int i = 0; i < static_cast<int>(created.size()); ++i) made.push_back(CreatedUid(i));
    // Entities are made by the create order of their type and then by id, not in load order: raw
    // blobs 1, 2 and 7, then textures 3 and 5. Id 4 is a raw asset, a type without a create
    // callback, and makes none.
    EXPECT_EQ(made, (std::vector<uint64_t>{1, 2, 7, 3, 5}));

    d->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("level", Domain::OBSOLETE));
    for (LoadedEntity* e : created) EXPECT_EQ(e->deactivations, 1);
    EXPECT_EQ(Handles().handleList.size, 0);
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
    EXPECT_EQ(Blocks(Domains::MEMVOL_IDX_WORK), workBlocks); // the directory alone
    EXPECT_TRUE(Mgr()->domainList.Empty());
    // The domain's bit must be free again, or it would be lost to later domains.
    EXPECT_EQ(Mgr()->refMaskUsed, 0u);
}

TEST_F(DomainTest, ActivationTakesFlaggedBlobsOfCreatingTypesInCreateOrderThenId) {
    PackTool::Pack pack;
    PackTool::Blob unknown = PackBlob(4, kRawBlob);
    // No registered type has this id. The blob still loads and gets a handle of type 0, but
    // activation passes it by.
    unknown.wmlTypeID = 0x12345678;
    // Id 9 has no flags and is therefore not activated, while 0x101 on id 6 has the needed low bit
    // among others. Ids 2, 3 and 4 are flagged but have types that create nothing.
    pack.domains.push_back(PackDomain("Order", {PackParcel(kSectionParcel, 0, {
        PackBlob(0x8000000000000000ull, kRawBlob), PackBlob(9, kRawBlob, 16, 0), PackBlob(5, kRawBlob), PackBlob(1, kTexture),
        PackBlob(2, kGeometry), PackBlob(3, kRawAsset), unknown, PackBlob(6, kTexture, 16, 0x101)})}));
    Disc(pack);
    Domain* d = Load("order", 0);
    ASSERT_TRUE(RunUntilStatus("order", Domain::LOADED));
    EXPECT_EQ(Handles().FindHandle(4)->typeID, 0u);
    d->domainPriv->QueueActivation();
    ASSERT_TRUE(RunUntilStatus("order", Domain::ACTIVE));
    std::vector<uint64_t> made;
    for (int i = 0; i < static_cast<int>(created.size()); ++i) made.push_back(CreatedUid(i));
    // Raw blobs come before textures, each group sorted by id. Ids compare as unsigned: as a
    // signed number 0x8000000000000000 would be negative and come before 5.
    EXPECT_EQ(made, (std::vector<uint64_t>{5, 0x8000000000000000ull, 1, 6}));
    EXPECT_EQ(Handles().FindHandle(2)->rc.count, 0); // abstract
    EXPECT_EQ(Handles().FindHandle(3)->rc.count, 0); // no create callback
    EXPECT_NE(Captured().find("type RawAsset has no create callback"), std::string::npos);
    d->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("order", Domain::OBSOLETE));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, ActivationStopsForTheFrameAfterATenthOfASecond) {
    std::vector<PackTool::Blob> blobs;
    for (uint64_t uid = 1; uid <= 10; ++uid) blobs.push_back(PackBlob(uid, kRawBlob));
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Slow", {PackParcel(kSectionParcel, 0, blobs)}));
    Disc(pack);
    Domain* d = Load("slow", 0);
    ASSERT_TRUE(RunUntilStatus("slow", Domain::LOADED));
    createCost = 0.03; // the fourth entity of a frame passes 0.1 s
    d->domainPriv->QueueActivation();
    std::vector<size_t> perFrame;
    // Only the domain module is updated, so each pass is one frame's share of activation. The list
    // also records the frame that ends it.
    while (d->domStatus != Domain::ACTIVE) {
        Domains::domainModule->Update(0);
        perFrame.push_back(created.size());
    }
    createCost = 0;
    // Three entities take 0.09 s and a fourth 0.12 s, so a frame stops after four. The third frame
    // makes the remaining two, and the domain becomes active in the fourth, which makes none.
    EXPECT_EQ(perFrame, (std::vector<size_t>{4, 8, 10, 10}));
}

TEST_F(DomainTest, AnUnloadWaitsWhileSomeoneElseKeepsAnEntity) {
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Kept", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob), PackBlob(2, kRawBlob)})}));
    Disc(pack);
    Domain* d = Load("kept", 0);
    ASSERT_TRUE(RunUntilStatus("kept", Domain::LOADED));
    d->domainPriv->QueueActivation();
    ASSERT_TRUE(RunUntilStatus("kept", Domain::ACTIVE));
    World::EntityHandleBase* h = Handles().FindHandle(1);
    // A second reference besides the domain's own, standing for some other user of the entity.
    h->Activate(Util::Referrer{});
    d->domainPriv->QueueUnload();
    // Far more frames than an unload needs, to show that the domain really waits and is not merely
    // slow.
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_EQ(Mgr()->FindDomain("kept"), d);
    EXPECT_EQ(d->domStatus, Domain::UNLOADING);
    // The domain has given up its own reference, and the one left is the other holder's. Entity 2
    // had no other holder and is already deactivated, so one kept entity does not hold up the
    // rest.
    EXPECT_EQ(h->rc.count, 1);
    EXPECT_EQ(created[0]->deactivations, 0);
    EXPECT_EQ(created[1]->deactivations, 1);
    // The last release deactivates the entity at once, without a frame, and the waiting unload can
    // then finish.
    h->Release(Util::Referrer{});
    EXPECT_EQ(created[0]->deactivations, 1);
    ASSERT_TRUE(RunUntilStatus("kept", Domain::OBSOLETE));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, AnUnloadDuringRegistrationGivesBackOnlyWhatRegistrationTook) {
    // Registration stops after the first entity; another holder then takes the second handle.
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Half", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob), PackBlob(2, kRawBlob)})}));
    Disc(pack);
    Domain* d = Load("half", 0);
    ASSERT_TRUE(RunUntilStatus("half", Domain::LOADED));
    // One entity costs more than the 0.1 s a frame may spend, so a single update makes just the
    // first and leaves the domain between loaded and active.
    createCost = 0.2;
    d->domainPriv->QueueActivation();
    Domains::domainModule->Update(0);
    createCost = 0;
    ASSERT_EQ(created.size(), 1u);
    World::EntityHandleBase* second = Handles().FindHandle(2);
    second->Activate(Util::Referrer{});
    d->domainPriv->QueueUnload();
    // No frame has run since the unload was queued, so the release of what registration had taken
    // happens in the call itself.
    EXPECT_EQ(created[0]->deactivations, 1);
    // The domain never took a reference on the second handle. Releasing all its handles alike
    // would bring this count to 0 and pull the entity away from its holder.
    EXPECT_EQ(second->rc.count, 1); // still the other holder's
    second->Release(Util::Referrer{});
    ASSERT_TRUE(RunUntilStatus("half", Domain::OBSOLETE));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, OneDomainsUnloadKeepsAnotherDomainsTables) {
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("A", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob)})}));
    pack.domains.push_back(PackDomain("B", {PackParcel(kSectionParcel, 0, {PackBlob(2, kRawBlob)})}));
    Disc(pack);
    Domain* a = Load("a", 0);
    Domain* b = Load("b", 0);
    ASSERT_TRUE(RunUntilStatus("a", Domain::LOADED));
    ASSERT_TRUE(RunUntilStatus("b", Domain::LOADED));
    Loader::TableManager* tables = mstQueryModule->tableManager;
    // One table for each of the two domains and the master table of the pack they share.
    EXPECT_EQ(tables->tableList.size, 3);
    a->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("a", Domain::OBSOLETE));
    // Only a's own table goes. The master table is still needed by b, and it leaves together with
    // b's table when the last domain of the pack is unloaded.
    EXPECT_EQ(tables->tableList.size, 2);
    EXPECT_NE(tables->Find(TYPE_DOMAIN, AssetManager::PackNameHash("b")), nullptr);
    EXPECT_NE(tables->Find(TYPE_MASTER, AssetManager::PackNameHash("packs/test.PQ")), nullptr);
    EXPECT_NE(Handles().FindHandle(2), nullptr);
    b->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("b", Domain::OBSOLETE));
    EXPECT_EQ(tables->tableList.size, 0);
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, AnotherDomainsMoreSpecificCopyLeavesNothingBehind) {
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("A", {PackParcel(kSectionParcel, 0, {PackBlob(7, kRawBlob)})}));
    pack.domains.push_back(PackDomain("B", {PackParcel(kSectionParcel, 0x409, {PackBlob(7, kRawBlob)})}));
    Disc(pack);
    Domain* a = Load("a", 0);
    ASSERT_TRUE(RunUntilStatus("a", Domain::LOADED));
    Domain* b = Load("b", 0x409);
    ASSERT_TRUE(RunUntilStatus("b", Domain::LOADED));
    EXPECT_EQ(Handles().FindHandle(7)->langID, 0x409);
    // Both copies are live at once: a lookup by id gives b's, while a still holds the neutral one,
    // which must survive until a is unloaded.
    EXPECT_EQ(Handles().handleList.size, 2); // a's copy stays a's
    a->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("a", Domain::OBSOLETE));
    EXPECT_EQ(Handles().handleList.size, 1);
    EXPECT_EQ(Handles().FindHandle(7)->langID, 0x409);
    b->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("b", Domain::OBSOLETE));
    EXPECT_EQ(Handles().handleList.size, 0);
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, ADomainFindsItsReplacedCopyWhateverTheTypeOfTheNewOneAndAfterIt) {
    // Each type is tried in both unload orders. With a different type the newer copy has the same
    // id but not the same kind of handle, so a search that relied on the type of the found copy
    // would miss a's.
    const struct {
        uint32_t newType;
        bool newOneGoesFirst;
    } cases[] = {{kRawBlob, false}, {kRawAsset, false}, {kRawBlob, true}, {kRawAsset, true}};
    for (const auto& c : cases) {
        PackTool::Pack pack;
        pack.domains.push_back(PackDomain("A", {PackParcel(kSectionParcel, 0, {PackBlob(7, kRawBlob), PackBlob(8, kRawBlob)})}));
        pack.domains.push_back(PackDomain("B", {PackParcel(kSectionParcel, 0x409, {PackBlob(7, c.newType)})}));
        Disc(pack);
        Domain* a = Load("a", 0);
        ASSERT_TRUE(RunUntilStatus("a", Domain::LOADED));
        // Taken before b loads, because from then on a lookup by id returns b's copy and the
        // manager no longer leads to this one directly.
        World::EntityHandleBase* mine = Handles().FindHandle(7);
        Domain* b = Load("b", 0x409);
        ASSERT_TRUE(RunUntilStatus("b", Domain::LOADED));
        ASSERT_NE(Handles().FindHandle(7), mine);
        EXPECT_EQ(a->domainPriv->HandleOf(7), mine) << c.newType;
        EXPECT_EQ(a->domainPriv->HandleOf(9), nullptr) << c.newType;
        EXPECT_EQ(b->domainPriv->HandleOf(8), nullptr) << c.newType; // a's id only
        // The domain that stays for the second unload is the one not picked in the next line.
        Domain* second = c.newOneGoesFirst ? a : b;
        (c.newOneGoesFirst ? b : a)->domainPriv->QueueUnload();
        ASSERT_TRUE(RunUntilStatus(c.newOneGoesFirst ? "b" : "a", Domain::OBSOLETE));
        // The id's newer copy gone, the older one is still a's, found by a alone.
        if (c.newOneGoesFirst) {
            EXPECT_EQ(a->domainPriv->HandleOf(7), mine) << c.newType;
        }
        // Three handles are live with both domains loaded: 7 and 8 of a, and 7 of b. When b goes
        // first, two are left; when a goes first, one.
        EXPECT_EQ(Handles().handleList.size, c.newOneGoesFirst ? 2 : 1) << c.newType;
        second->domainPriv->QueueUnload();
        ASSERT_TRUE(RunUntilStatus(c.newOneGoesFirst ? "a" : "b", Domain::OBSOLETE));
        EXPECT_EQ(Handles().handleList.size, 0) << c.newType;
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN)) << c.newType;
    }
}

TEST_F(DomainTest, HandlesThatLostTheDomainsBitLeaveItsTreeAndTheOthersStay) {
    // More than one batch of dropped handles, spread among the kept ones.
    std::vector<PackTool::Blob> blobs;
    for (uint64_t uid = 1; uid <= 300; ++uid) blobs.push_back(PackBlob(uid, kRawBlob));
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Many", {PackParcel(kSectionParcel, 0, blobs)}));
    Disc(pack);
    Domain* d = Load("many", 0);
    ASSERT_TRUE(RunUntilStatus("many", Domain::LOADED));
    Domains::DomainPriv* p = d->domainPriv;
    ASSERT_EQ(p->myHandleTree.count, 300);
    const auto mask = static_cast<uint16_t>(p->refMask);
    for (uint64_t uid = 1; uid <= 300; ++uid) {
        // Two of every three handles lose the bit, 200 of 300. They stay in the manager, so they
        // can still be found by id, and stay in the domain's tree until it is told to drop them.
        if (uid % 3 != 0) Handles().FindHandle(uid)->DropDomains(mask);
    }
    p->UnfileDropped();
    EXPECT_EQ(p->myHandleTree.count, 100);
    for (uint64_t uid = 1; uid <= 300; ++uid) {
        // Each id is checked, not just the count, because removing entries while walking a tree
        // can skip a kept neighbour or leave a dropped one behind.
        EXPECT_EQ(p->HandleOf(uid) != nullptr, uid % 3 == 0) << uid;
    }
    for (uint64_t uid = 1; uid <= 300; ++uid) {
        // Only the bit returns, not the place in the tree. The final count of zero handles still
        // expects the unload to take these 200 along.
        if (uid % 3 != 0) Handles().FindHandle(uid)->domRefMaskList = mask; // back, for the unload
    }
    p->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("many", Domain::OBSOLETE));
    EXPECT_EQ(Handles().handleList.size, 0);
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

TEST_F(DomainTest, DomainBitsAreGivenFromFourUpAndReused) {
    Domain* a = Mgr()->CreateDomain("a");
    Domain* b = Mgr()->CreateDomain("b");
    EXPECT_EQ(a->domainPriv->refMask, 0x4u);
    EXPECT_EQ(b->domainPriv->refMask, 0x8u);
    // Names are compared without regard to case, so this returns the live domain and neither
    // resets it nor uses up another bit.
    EXPECT_EQ(Mgr()->CreateDomain("A"), a);
    EXPECT_EQ(a->domStatus, Domain::INITED);
    a->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("a", Domain::OBSOLETE));
    // The lowest free bit is given, so c gets the one a left and not the next unused 0x10.
    EXPECT_EQ(Mgr()->CreateDomain("c")->domainPriv->refMask, 0x4u);
    // Bits 0x4 to 0x8000: fourteen domains at once.
    for (int i = 0; i < 12; ++i) ASSERT_NE(Mgr()->CreateDomain(("d" + std::to_string(i)).c_str()), nullptr) << i;
    EXPECT_EQ(Mgr()->CreateDomain("one too many"), nullptr);
    EXPECT_NE(Captured().find("domain \"one too many\" refused: 14 domains are live"), std::string::npos) << Captured();
    EXPECT_EQ(Mgr()->CreateDomain(std::string(128, 'x').c_str()), nullptr);
}

} // namespace
