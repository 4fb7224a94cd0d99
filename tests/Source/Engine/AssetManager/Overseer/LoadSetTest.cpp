/*
 * These tests drive load sets from request to unload against a small pack written to disk for each
 * test. A set is taken from the coordinator, given up to four domain names and started; it then
 * waits in the coordinator's list until frames or direct coordinator updates move it through
 * queued, pending and greenlight to standby, where its domains are active. The fixture's Disc must
 * run before a set is requested, since it writes the pack, directory and boot file and then boots.
 * The tests watch the set's status, the domains found by name and the shared list of created
 * objects, whose length shows whether something was loaded twice.
 */
#include "Source/Engine/AssetManager/LoaderTestSupport.h"

namespace {

using Domains::Domain;
using Overseer::LoadSet;
using namespace Loader;

class LoadSetTest : public LoaderTest {
protected:
    /// A pack of domains A (one blob) and B (two parcels), the directory and a boot file.
    void Disc(const std::string& boot = "FirstDomain = A\n") {
        // Three blobs in all, one in A and two in B, so the tests expect one created object after
        // A alone and three after both.
        PackTool::Pack pack;
        pack.domains.push_back(PackDomain("A", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob)})}));
        pack.domains.push_back(PackDomain("B", {PackParcel(kSectionParcel, 0, {PackBlob(2, kRawBlob)}), PackParcel(kSectionTexture, 0, {PackBlob(3, kTexture)})}));
        WritePack("packs/test.PQ", pack);
        WriteDirectory({{"A", "packs/test.PQ"}, {"B", "packs/test.PQ"}});
        // An empty string only skips the write. A boot.ini left by an earlier call in the same
        // test stays in place, so the tests that loop over boot files remove it first.
        if (!boot.empty()) Write("boot.ini", boot);
        Boot();
    }
    static Overseer::Coordinator* Coord() { return Overseer::GetCoordinator(); }
    // One language applies to the whole set. The set is returned before a frame has run, so
    // callers must run frames or updates before they expect progress. There must be room for
    // another set, because the result is used without a null check.
    static LoadSet* NewSet(std::initializer_list<const char*> names, uint16_t lang = 0) {
        LoadSet* set = Coord()->GetNewLoadSet();
        for (const char* n : names) set->AddDomain(n, lang);
        set->StartLoad();
        return set;
    }
    // The status is compared for equality, so wait for a state in which the set rests, such as
    // standby; one passed through between two checks would be missed.
    static bool RunUntilSet(LoadSet* set, Overseer::enLSetStat status) {
        return RunUntil([&] { return set->status == status; });
    }
};

TEST_F(LoadSetTest, TheBootLoadSetLoadsFirstDomainAtTheFirstUpdateAndStaysActive) {
    Disc();
    // Booting alone queues nothing; the set appears with the first coordinator update.
    EXPECT_TRUE(Coord()->loadSetList.Empty());
    Overseer::coordinatorModule->FirstUpdate(0);
    ASSERT_EQ(Coord()->loadSetList.size, 1);
    LoadSet* set = &Util::PoolList<LoadSet>::Value(Coord()->loadSetList.First());
    EXPECT_EQ(set->status, Overseer::LSTAT_QUEUED);
    EXPECT_STREQ(set->domainPath[0], "A");
    EXPECT_EQ(set->langID, 0);
    ASSERT_TRUE(RunUntilSet(set, Overseer::LSTAT_STANDBY));
    Domain* a = set->GetDomain(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->domStatus, Domain::ACTIVE);
    // Standby has to be a resting state: thirty more frames may neither deactivate the domain nor
    // move the set on.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(a->domStatus, Domain::ACTIVE);
    EXPECT_EQ(set->status, Overseer::LSTAT_STANDBY);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]->deactivations, 0);
}

TEST_F(LoadSetTest, ABootFileWithoutFirstDomainSaysSoOnce) {
    const std::string missingKey = "boot.ini: no FirstDomain key in its Default section: no domain is loaded at start-up\n";
    const struct {
        const char* boot; ///< empty: no boot.ini
        std::string log;  ///< what the first update adds
    } cases[] = {
        {"", ""}, // the boot strap has reported the missing file
        {"[Default]\nOther = A\n", missingKey},
        {"[Elsewhere]\nFirstDomain = A\n", missingKey},
    };
    for (const auto& c : cases) {
        // Without this the case with no boot file would read the one from the previous round.
        std::filesystem::remove(root_ + "/boot.ini");
        Disc(c.boot);
        // Drops what booting printed, so that the comparison below covers the first update alone.
        ClearCaptured();
        Overseer::coordinatorModule->FirstUpdate(0);
        EXPECT_EQ(Captured(), c.log) << c.boot;
        EXPECT_TRUE(Coord()->loadSetList.Empty()) << c.boot;
    }
}

TEST_F(LoadSetTest, WithoutFirstDomainThereIsNoBootLoadSet) {
    for (const char* boot : {"[Default]\nOther = A\n", "[Elsewhere]\nFirstDomain = A\n", ""}) {
        std::filesystem::remove(root_ + "/boot.ini");
        Disc(boot);
        Overseer::coordinatorModule->FirstUpdate(0);
        EXPECT_TRUE(Coord()->loadSetList.Empty()) << boot;
    }
    // With this flag set, even a boot file that names a first domain yields no load set. The
    // module object is shared, so the flag goes back to 0 before the test ends.
    Overseer::coordinatorModule->contextFlags = 0x2;
    Disc();
    Overseer::coordinatorModule->FirstUpdate(0);
    Overseer::coordinatorModule->contextFlags = 0;
    EXPECT_TRUE(Coord()->loadSetList.Empty());
}

TEST_F(LoadSetTest, ASetGoesAheadOnlyOnceAllItsDomainsAreLoaded) {
    Disc();
    LoadSet* set = NewSet({"A", "b"});
    // Guards the checks inside the loop: if the set never got as far as greenlight, they would not
    // run and the test would pass without testing anything.
    bool sawGreenlight = false;
    ASSERT_TRUE(RunUntil([&] {
        // The comparison relies on the order of the status values, so the domains are checked at
        // greenlight and again in the states that follow it.
        if (set->status >= Overseer::LSTAT_GREENLIGHT) {
            sawGreenlight = true;
            for (int i = 0; i < 2; ++i) EXPECT_GE(set->GetDomain(i)->domStatus, Domain::LOADED);
        }
        return set->status == Overseer::LSTAT_STANDBY;
    }));
    EXPECT_TRUE(sawGreenlight);
    EXPECT_EQ(Mgr()->FindDomain("a")->domStatus, Domain::ACTIVE);
    EXPECT_EQ(Mgr()->FindDomain("b")->domStatus, Domain::ACTIVE);
    EXPECT_EQ(created.size(), 3u);
}

TEST_F(LoadSetTest, ASetFindingItsDomainAlreadyPastLoadedIsToldAtOnce) {
    Disc();
    LoadSet* first = NewSet({"A"});
    ASSERT_TRUE(RunUntilSet(first, Overseer::LSTAT_STANDBY));
    // Letter case does not matter; the active domain is not registered again.
    LoadSet* second = NewSet({"a"});
    // One frame is enough because there is nothing to load; the set reaches standby from the state
    // its domain already has.
    Frame();
    EXPECT_EQ(second->status, Overseer::LSTAT_STANDBY);
    EXPECT_EQ(second->GetDomain(0), first->GetDomain(0));
    EXPECT_EQ(created.size(), 1u);
    // A domain loaded outside any set is activated by the set that finds it.
    Domain* b = Load("B", 0);
    ASSERT_TRUE(RunUntilStatus("b", Domain::LOADED));
    LoadSet* third = NewSet({"B"});
    ASSERT_TRUE(RunUntilSet(third, Overseer::LSTAT_STANDBY));
    EXPECT_EQ(third->GetDomain(0), b);
    EXPECT_EQ(b->domStatus, Domain::ACTIVE);
    EXPECT_EQ(created.size(), 3u);
}

TEST_F(LoadSetTest, AQueuedSetWaitsWhileADomainUnloadsAndAnUnloadedSetGoes) {
    Disc();
    LoadSet* first = NewSet({"A"});
    ASSERT_TRUE(RunUntilSet(first, Overseer::LSTAT_STANDBY));
    // Unloading marks the domain at once, but the set itself stays in the list until the next
    // coordinator update removes it.
    first->Unload();
    EXPECT_EQ(Mgr()->FindDomain("a")->domStatus, Domain::UNLOADING);
    LoadSet* second = NewSet({"B"});
    Overseer::coordinatorModule->Update(0);
    EXPECT_EQ(Coord()->loadSetList.size, 1); // the unloaded set has gone
    EXPECT_EQ(second->status, Overseer::LSTAT_QUEUED);
    // A queued set has not registered its domains yet, so B cannot be found while A is still on
    // its way out.
    EXPECT_EQ(Mgr()->FindDomain("b"), nullptr);
    ASSERT_TRUE(RunUntilSet(second, Overseer::LSTAT_STANDBY));
    EXPECT_EQ(Mgr()->FindDomain("a"), nullptr);
    // The first created object belongs to A; unloading must deactivate it exactly once.
    EXPECT_EQ(created[0]->deactivations, 1);
    second->Unload();
    ASSERT_TRUE(RunUntilStatus("b", Domain::OBSOLETE));
    EXPECT_TRUE(Coord()->loadSetList.Empty());
    // Both volumes are checked only after the last domain is obsolete, when neither A nor B may
    // hold memory any more.
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
}

TEST_F(LoadSetTest, AFifthNameAndASeventeenthSetAreRefused) {
    Disc();
    LoadSet* set = Coord()->GetNewLoadSet();
    // The set is never started, so names without a domain in the pack do no harm. Slots 0 to 3
    // take a to d, and e is dropped with a message.
    for (const char* n : {"a", "b", "c", "d", "e"}) set->AddDomain(n, 0x9);
    EXPECT_STREQ(set->domainPath[3], "d");
    EXPECT_EQ(set->langID, 0x9);
    EXPECT_NE(Captured().find("four domains already; \"e\" dropped"), std::string::npos);
    // The set above is the first of the 16, so the loop starts at 1 and takes 15 more; the next
    // request gets null.
    for (int i = 1; i < Overseer::Coordinator::kMaxLoadSets; ++i) ASSERT_NE(Coord()->GetNewLoadSet(), nullptr);
    EXPECT_EQ(Coord()->GetNewLoadSet(), nullptr);
    EXPECT_NE(Captured().find("no room for a load set (16 live)"), std::string::npos);
}

TEST_F(LoadSetTest, ADomainAskedForAlsoTakesTheFirstFreeSlotAndLoadsWithTheSet) {
    Disc();
    LoadSet* set = NewSet({"A"}, 0x9);
    // A single update takes the set from queued to pending. It can still take another domain there
    // and wait for it along with the first.
    Overseer::coordinatorModule->Update(0);
    ASSERT_EQ(set->status, Overseer::LSTAT_PENDING);
    set->domProgress.AlsoLoadDomain(0, "B");
    EXPECT_STREQ(set->domainPath[1], "B");
    // The domain is registered within the call, with no update in between, and inherits the set's
    // progress monitor and language.
    Domain* b = Mgr()->FindDomain("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(set->GetDomain(1), b);
    EXPECT_EQ(b->progressMon, &set->domProgress);
    EXPECT_EQ(b->domainPriv->currLangID, 0x9);
    // A name the set holds already, in any letter case, changes nothing.
    for (const char* again : {"a", "B", "b"}) set->domProgress.AlsoLoadDomain(0, again);
    EXPECT_STREQ(set->domainPath[2], "");
    EXPECT_EQ(set->GetDomain(2), nullptr);
    ASSERT_TRUE(RunUntilSet(set, Overseer::LSTAT_STANDBY));
    EXPECT_EQ(set->GetDomain(0)->domStatus, Domain::ACTIVE);
    EXPECT_EQ(b->domStatus, Domain::ACTIVE);
}

TEST_F(LoadSetTest, ADomainAskedForFindsAnExistingOneAndNoneOnItsWayOutOrBeyondFourSlots) {
    Disc();
    LoadSet* first = NewSet({"A"});
    ASSERT_TRUE(RunUntilSet(first, Overseer::LSTAT_STANDBY));
    LoadSet* second = NewSet({"B"});
    ASSERT_TRUE(RunUntilSet(second, Overseer::LSTAT_STANDBY));
    // The active domain a is found, not made again.
    second->domProgress.AlsoLoadDomain(0, "A");
    EXPECT_EQ(second->GetDomain(1), first->GetDomain(0));
    // Still A's one object and B's two, so A was not loaded a second time.
    EXPECT_EQ(created.size(), 3u);
    // A domain on its way out fills the slot but gives no reference.
    Domain* b = second->GetDomain(0);
    second->Unload();
    ASSERT_EQ(b->domStatus, Domain::UNLOADING);
    first->domProgress.AlsoLoadDomain(0, "b");
    EXPECT_STREQ(first->domainPath[1], "b");
    EXPECT_EQ(first->GetDomain(1), nullptr);
    // The fifth name finds no slot.
    first->domProgress.AlsoLoadDomain(0, "c");
    first->domProgress.AlsoLoadDomain(0, "d");
    first->domProgress.AlsoLoadDomain(0, "e");
    EXPECT_STREQ(first->domainPath[3], "d");
    EXPECT_EQ(Mgr()->FindDomain("e"), nullptr);
    EXPECT_NE(Captured().find("four domains already; \"e\" dropped"), std::string::npos);
}

} // namespace
