/*
 * Loads small packs through the loader and checks how scenes are named, claimed, tabled, searched
 * and released. xSTPreLoadScene claims a slot in g_xstdata and queues a load set; while frames run
 * the set reaches standby, and the next xSTLoadStep builds the slot's asset table. Only then do
 * the find functions see the assets, until xSTUnLoadSceneMany frees the slot. Bit i of loadlock
 * marks slot i as taken. The locale code is global, so tests whose result depends on it set it
 * first. The xUIDMgr tests at the end look up named references in scenes loaded the same way.
 */
#include "Engine/Core/x/xST.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <string>
#include <vector>

namespace {

using Loader::kSectionParcel;
using Overseer::LoadSet;

// A type hash the loader does not know; a blob carrying it is listed with type 0.
constexpr uint32_t kUnknownTypeHash = 0x7FFF1234;

// The full code is looked up first and then the language alone, so EN_NZ falls back to English.
// The kept text stays as typed, cut to five characters, even when no language matches.
TEST(xSTLocaleTest, ACodeGivesItsLanguageByTheTable) {
    struct Case {
        const char* code;
        const char* kept;
        uint16_t id;
    };
    const Case cases[] = {
        {"EN_US", "EN_US", EnglishUS},
        {"en_us", "en_us", EnglishUS},            // letter case ignored
        {"EN-US", "EN-US", English},              // no '_', so no region
        {"EN", "EN", English},
        {"EN_NZ", "EN_NZ", English},              // a region the table lacks
        {"EN_U", "EN_U", English},
        {"GR_GR", "GR_GR", GreekGreece},
        {"PT_BZ", "PT_BZ", PortugueseBrazilian},
        {"PT_PT", "PT_PT", PortuguesePortugal},   // not the language's first row
        {"NO_NO", "NO_NO", NorwegianNynorsk},
        {"US", "US", Neutral},
        {"EN_USA", "EN_US", EnglishUS},           // cut to five characters
        {"XX", "XX", kSTNoLanguage},
        {"E", "E", kSTNoLanguage},
        {"", "", kSTNoLanguage},
        {nullptr, "", kSTNoLanguage},
    };
    // The state before a code has been set. Since the code is global, no test that sets one may
    // run ahead of this check.
    EXPECT_STREQ(xSTGetLocalizationCode(), "US");
    EXPECT_EQ(xSTGetLocalizationEnum(), Neutral);
    for (const Case& c : cases) {
        xSTSetLocalizationCode(c.code);
        EXPECT_STREQ(xSTGetLocalizationCode(), c.kept) << (c.code ? c.code : "null");
        EXPECT_EQ(xSTGetLocalizationEnum(), c.id) << (c.code ? c.code : "null");
        EXPECT_EQ(g_localEnum, c.id);
    }
    // Looks up each row by its own code. A row hidden behind an earlier one, as PT_PT would be if
    // the first PT row won, would give the wrong id.
    for (const LanguageTableEntry& row : LanguageNamesArray) {
        xSTSetLocalizationCode(row.language);
        EXPECT_EQ(xSTGetLocalizationEnum(), row.languageID) << row.language;
    }
}

// Only GreekGreece and JapaneseJapan have fonts of their own. The plain Greek and Japanese ids get
// the default set, so there is no fallback between a language and its regions here.
TEST(xSTLocaleTest, FontsGoByTheExactLanguageId) {
    struct Case {
        LanguageID lang;
        const char* body;
        const char* numbers;
        const char* display;
    };
    const Case cases[] = {
        {GreekGreece, "Arial Greek", "Arial Greek", "Arial Greek"},
        {JapaneseJapan, "モトヤEXアポロ3KP", "モトヤEXアポロ3KP", "モトヤEXアポロ3KP"},
        {Japanese, "Interstate-Bold", "Merit Badge", "Merit Badge"},
        {Greek, "Interstate-Bold", "Merit Badge", "Merit Badge"},
        {EnglishUS, "Interstate-Bold", "Merit Badge", "Merit Badge"},
        {KoreanKorea, "Interstate-Bold", "Merit Badge", "Merit Badge"},
    };
    for (const Case& c : cases) {
        const char *body = nullptr, *numbers = nullptr, *display = nullptr;
        xSTGetFontMapping(c.lang, &body, &numbers, &display);
        EXPECT_STREQ(body, c.body) << c.lang;
        EXPECT_STREQ(numbers, c.numbers) << c.lang;
        EXPECT_STREQ(display, c.display) << c.lang;
    }
}

// Starts the layer on top of the loader fixture. The start in SetUp counts as the first, so a test
// that starts or shuts down on its own must leave a count of one for TearDown.
class xSTTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        xMemInitAllocList();
        xSTStartup();
    }
    void TearDown() override {
        // Comes before the loader's own tear-down because the slots still point at load sets that
        // belong to its coordinator.
        xSTShutdown();
        LoaderTest::TearDown();
    }

    /// One pack holding the domains, each listed in the directory under its own name.
    void Disc(const std::vector<PackTool::Domain>& domains) {
        // All domains share one pack file, and the directory leads each name to it. Both are
        // written before Boot brings the loader up.
        PackTool::Pack pack;
        pack.domains = domains;
        WritePack("packs/scenes.PQ", pack);
        std::vector<PackTool::DirectoryEntry> entries;
        for (const PackTool::Domain& d : domains) entries.push_back({d.name, "packs/scenes.PQ"});
        WriteDirectory(entries);
        Boot();
    }
    /// A domain of one neutral parcel.
    static PackTool::Domain Scene(const std::string& name, std::vector<PackTool::Blob> blobs) {
        return PackDomain(name, {PackParcel(kSectionParcel, 0, std::move(blobs))});
    }
    static PackTool::Blob Unregistered(uint64_t uid) {
        // Built as a raw blob of 12 bytes, then given the unknown hash, so that only its type sets
        // it apart.
        PackTool::Blob b = PackBlob(uid, kRawBlob, 12);
        b.wmlTypeID = kUnknownTypeHash;
        return b;
    }
    static bool LoadAll() {
        // Calls the step once per round until it reports 1 or more. kSTLoadDone is above 1, so the
        // finished step passes this test.
        return RunUntil([] { return xSTLoadStep(0) >= 1.0f; });
    }
    // Slots are claimed from the lowest free index, so tests can address them in the order of
    // their preloads.
    static st_STRAN_SCENE& Slot(int i) { return g_xstdata.hipscn[i]; }
    static Overseer::Coordinator& Coord() { return *Overseer::GetCoordinator(); }
};

// Kind 1 takes the scene id plus .PQ, kinds 3 and 7 put the locale code in between, and a given
// name such as the font path replaces the whole. The 0x01 byte in one id comes out as a question
// mark.
TEST_F(xSTTest, APreloadNamesItsDomainBySceneIdAndLocaleAndLoadsItInTheCurrentLanguage) {
    struct Case {
        uint32_t sid;
        int kind;
        const char* code;
        const char* name;
        const char* fnam;
        uint16_t lang;
    };
    const Case cases[] = {
        {zSceneIdOf("WRST"), 1, "EN_US", nullptr, "WRST.PQ", EnglishUS},
        {zSceneIdOf("WRST"), 3, "EN_US", nullptr, "WRSTEN_US.PQ", EnglishUS},
        {zSceneIdOf("WRST"), 7, "de", nullptr, "WRSTde.PQ", German},
        {zSceneIdOf("WRST"), 3, "XX", "", "WRSTXX.PQ", kSTNoLanguage},
        {0x57520154, 1, "EN_US", nullptr, "WR?T.PQ", EnglishUS},
        {zSceneIdOf("FONT"), 3, "EN_US", "/vyrn/global_scenes/font", "/vyrn/global_scenes/font", EnglishUS},
    };
    std::vector<PackTool::Domain> domains;
    // Every expected name is made into a real domain first, since a preload of a name the
    // directory lacks is refused.
    for (const Case& c : cases) domains.push_back(Scene(c.fnam, {}));
    Disc(domains);
    int slot = 0;
    for (const Case& c : cases) {
        xSTSetLocalizationCode(c.code);
        // Its address is the user data, different from null, which shows that the slot keeps the
        // pointer it was given.
        int marker = 0;
        ASSERT_EQ(xSTPreLoadScene(c.sid, &marker, c.kind, c.name), kSTPreloadStarted) << c.fnam;
        const st_STRAN_SCENE& s = Slot(slot);
        EXPECT_EQ(s.scnid, c.sid);
        EXPECT_EQ(s.lockid, slot);
        EXPECT_EQ(s.flgHipHop, c.kind);
        EXPECT_EQ(s.userdata, &marker);
        EXPECT_STREQ(s.fnam, c.fnam);
        ASSERT_NE(s.loadSet, nullptr);
        EXPECT_STREQ(s.loadSet->domainPath[0], c.fnam);
        // The language is taken at the moment of the preload: the code changes from case to case
        // while the earlier sets are still queued.
        EXPECT_EQ(s.loadSet->langID, c.lang) << c.fnam;
        // No frame has run since the preload, so the set cannot have moved on from the queue.
        EXPECT_EQ(s.loadSet->status, Overseer::LSTAT_QUEUED);
        EXPECT_EQ(xSTQueueSceneAssets(c.sid, c.kind), 1);
        ++slot;
    }
    // Six preloads take slots 0 to 5, so the mask is (1 << 6) - 1 = 0x3F.
    EXPECT_EQ(g_xstdata.loadlock, (1u << slot) - 1);
    EXPECT_EQ(Captured().find("xSTPreLoadScene"), std::string::npos) << Captured();
}

// The domain has a neutral, an EnglishUS and a GermanGermany parcel. With EN_US the first two
// load, which gives two assets and one texture; the German texture stays out.
TEST_F(xSTTest, ALocalisedSceneLoadsTheParcelsOfItsLanguage) {
    Disc({PackDomain("WRSTEN_US.PQ", {PackParcel(kSectionParcel, 0, {PackBlob(0x10, kRawBlob)}),
                                      PackParcel(kSectionParcel, EnglishUS, {PackBlob(0x20, kTexture, 24)}),
                                      PackParcel(kSectionParcel, GermanGermany, {PackBlob(0x30, kTexture)})})});
    xSTSetLocalizationCode("EN_US");
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 3, nullptr), kSTPreloadStarted);
    ASSERT_TRUE(LoadAll());
    EXPECT_EQ(Slot(0).numAssets, 2);
    EXPECT_EQ(xSTAssetCountByType(kTexture), 1);
    unsigned int size = 0;
    ASSERT_NE(xSTFindAssetByType(kTexture, 0, &size), nullptr);
    // 24 bytes is the English texture's size, which tells it from the German one.
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(xSTFindHandleByType(kTexture, 0)->langID, EnglishUS);
}

// Such a preload returns zero without a message and leaves no trace: the slot is clear again and
// the coordinator has no further load set.
TEST_F(xSTTest, ADomainTheDirectoryLacksReturnsZeroAndHoldsNoSlot) {
    Disc({Scene("WRST.PQ", {})});
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 1, nullptr), kSTPreloadStarted);
    // Counted after the one good preload, so the refused ones must leave this number as it is.
    const int sets = Coord().loadSetList.size;
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("MNLS"), nullptr, 1, nullptr), 0);
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("MNLS"), nullptr, 1, "/vyrn/global_scenes/mnls"), 0);
    EXPECT_EQ(g_xstdata.loadlock, 1u);
    EXPECT_STREQ(Slot(1).fnam, "");
    EXPECT_EQ(Slot(1).scnid, 0u);
    EXPECT_EQ(xSTQueueSceneAssets(zSceneIdOf("MNLS"), 1), 0);
    EXPECT_EQ(Coord().loadSetList.size, sets);
    EXPECT_EQ(Captured().find("xSTPreLoadScene"), std::string::npos) << Captured();
    // The step does not wait for a pack that was never started.
    ASSERT_TRUE(LoadAll());
}

// There are fewer load sets than slots: 16 preloads use up the sets while half of the 32 slots are
// still free. The two shortages are therefore tested apart and have their own messages.
TEST_F(xSTTest, APreloadWithoutASlotOrALoadSetIsRefusedWithAMessage) {
    Disc({Scene("WRST.PQ", {})});
    // Every load set the coordinator has room for is taken first.
    for (int i = 0; i < Overseer::Coordinator::kMaxLoadSets; ++i) ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 1, nullptr), kSTPreloadStarted);
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 1, nullptr), 0);
    EXPECT_NE(Captured().find("xSTPreLoadScene: no load set for WRST.PQ; not loaded"), std::string::npos) << Captured();
    // 0xFFFF is the 16 slots of the good preloads; the refused one has given its slot back.
    EXPECT_EQ(g_xstdata.loadlock, 0xFFFFu);

    // With all 32 slots in use the 33rd preload finds none.
    g_xstdata.loadlock = 0xFFFFFFFF;
    // Removes the message about load sets, so the checks below see only those about slots.
    ClearCaptured();
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 1, nullptr), 0);
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("FONT"), nullptr, 1, "/vyrn/global_scenes/font"), 0);
    EXPECT_EQ(g_xstdata.loadlock, 0xFFFFFFFFu);
    // The message names the scene by its id when no name was given, and by the full name
    // otherwise.
    EXPECT_NE(Captured().find("xSTPreLoadScene: all 32 scene slots are in use; WRST not loaded\n"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("xSTPreLoadScene: all 32 scene slots are in use; /vyrn/global_scenes/font not loaded\n"), std::string::npos);
    // Puts the mask back to the slots really claimed, so that the shutdown does not release slots
    // that were never filled.
    g_xstdata.loadlock = 0xFFFF;
}

// With kind 3 the code becomes part of the domain name, so it must be two letters, or two letters,
// an underscore and two letters. Codes of another shape are refused and take no slot.
TEST_F(xSTTest, ALocaleCodeUnfitForADomainNameIsRefusedBeforeTheNameIsBuilt) {
    // 127 characters is the longest name a load set keeps. With one more the preload is refused;
    // at exactly 127 it goes through unshortened.
    const std::string longest(127, 'n');
    Disc({Scene("WRST.PQ", {}), Scene(longest, {})});
    for (const char* code : {"EN-US", "E", "ENG", "EN_U", "E1_US", "../US", "EN_U/", ""}) {
        xSTSetLocalizationCode(code);
        ClearCaptured();
        EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 3, nullptr), 0) << code;
        EXPECT_NE(Captured().find("xSTPreLoadScene: locale code \"" + std::string(code) + "\" is not two letters"), std::string::npos) << Captured();
        EXPECT_EQ(g_xstdata.loadlock, 0u) << code;
    }
    // The pack of kind 1 carries no code.
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("WRST"), nullptr, 1, nullptr), kSTPreloadStarted);
    EXPECT_STREQ(Slot(0).fnam, "WRST.PQ");

    // A name the load set could not keep is refused; the longest it keeps is not.
    ClearCaptured();
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("LONG"), nullptr, 1, (longest + "n").c_str()), 0);
    EXPECT_NE(Captured().find("is longer than 127 characters; not loaded"), std::string::npos) << Captured();
    // Only the kind 1 preload holds a slot; the name that was too long took none, so the next
    // preload gets slot 1.
    EXPECT_EQ(g_xstdata.loadlock, 1u);
    EXPECT_EQ(xSTPreLoadScene(zSceneIdOf("LONG"), nullptr, 1, longest.c_str()), kSTPreloadStarted);
    EXPECT_STREQ(Slot(1).loadSet->domainPath[0], longest.c_str());
}

// Follows one scene with an asset and one without through the step: not ready, standing by, then
// tabled.
TEST_F(xSTTest, TheStepTablesEachSlotWhoseSetStandsByAndIsDoneOnceAllAre) {
    Disc({Scene("SCNA.PQ", {PackBlob(1, kRawBlob)}), PackDomain("EMPT.PQ", {})});
    // With no slot in use there is nothing to wait for, so the step reports done at once.
    EXPECT_EQ(xSTLoadStep(0), kSTLoadDone);
    EXPECT_GT(kSTLoadDone, 1.0f);
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("SCNA"), nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("EMPT"), nullptr, 1, nullptr), kSTPreloadStarted);
    EXPECT_EQ(xSTLoadStep(0), 0.0f);
    // Frames run until both sets stand by; the step that finds them builds the tables and is done.
    ASSERT_TRUE(RunUntil([&] { return Slot(0).loadSet->status == Overseer::LSTAT_STANDBY && Slot(1).loadSet->status == Overseer::LSTAT_STANDBY; }));
    // Reaching standby does not build the table by itself. Until a step has run, the assets are
    // loaded but cannot be found through the slot.
    EXPECT_FALSE(Slot(0).initialized);
    EXPECT_EQ(xSTLoadStep(0), kSTLoadDone);
    EXPECT_TRUE(Slot(0).initialized);
    EXPECT_EQ(Slot(0).numAssets, 1);
    EXPECT_EQ(Slot(0).numTypes, 1);
    // One asset's table is one 4-byte pointer, a block of the Main heap's 4-byte pool; the run
    // table's three words take a 16-byte block.
    EXPECT_EQ(Memory::GetMemorySize(Slot(0).assetList), 4);
    EXPECT_EQ(Memory::GetMemorySize(Slot(0).typeList), 16);
    // A domain without assets has an empty table and counts as built.
    EXPECT_TRUE(Slot(1).initialized);
    EXPECT_EQ(Slot(1).numAssets, 0);
    EXPECT_EQ(Slot(1).numTypes, 0);
    EXPECT_EQ(Slot(1).assetList, nullptr);
    // The scene is found, but index 0 is already past the end of its empty table. The null output
    // pointers are accepted.
    EXPECT_EQ(xSTFindAssetByScene(zSceneIdOf("EMPT"), 0, nullptr, nullptr, nullptr), nullptr);
}

// A failed scene counts as built with no assets, so the step can still finish for the others. Were
// it to wait for standby, loading would never end.
TEST_F(xSTTest, ALoadSetThatEndsInErrorIsReportedOnceAndDoesNotHoldTheStep) {
    Disc({Scene("SCNA.PQ", {PackBlob(1, kRawBlob)}), Scene("SCNB.PQ", {PackBlob(2, kRawBlob)})});
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("SCNA"), nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("SCNB"), nullptr, 1, nullptr), kSTPreloadStarted);
    LoadSet* failed = Slot(0).loadSet;
    // The error is forced before a frame has run, so SCNA never reaches standby while SCNB loads
    // as usual.
    failed->status = Overseer::LSTAT_ERROR;
    ASSERT_TRUE(LoadAll());
    EXPECT_NE(Captured().find("xSTLoadStep: the load of SCNA.PQ ended in error; its scene has no assets\n"), std::string::npos) << Captured();
    // The first and the last match are at the same place, so the message appears exactly once
    // although the step ran many times.
    EXPECT_EQ(Captured().find("ended in error"), Captured().rfind("ended in error"));
    EXPECT_TRUE(Slot(0).initialized);
    EXPECT_EQ(Slot(0).numAssets, 0);
    EXPECT_EQ(Slot(1).numAssets, 1);
    EXPECT_EQ(xSTAssetCountByType(kRawBlob), 1);
    // Its slot is unloaded like any other.
    xSTUnLoadSceneMany(zSceneIdOf("SCNA"), 5);
    // Bit 1 is left, the slot of SCNB.
    EXPECT_EQ(g_xstdata.loadlock, 2u);
    // Unloading also closes the failed set: it goes from error to done and not back to the queue.
    EXPECT_EQ(failed->status, Overseer::LSTAT_DONE);
}

// Tables are sorted by type and then by id, and a search by type runs through the slots in order
// as if they were one list. SCNX sits in the middle slot and is unloaded first, so the search has
// to step over a gap.
TEST_F(xSTTest, AssetsAreFoundByTypeAcrossSlotsInSlotOrderAndByScene) {
    // The blobs are packed out of order on purpose, so the order found later must come from the
    // sorting. The sizes differ too, which shows which blob a lookup returned.
    Disc({Scene("SCNA.PQ", {PackBlob(0x30, kTexture, 20), PackBlob(0x10, kTexture, 21), PackBlob(0x50, kRawBlob, 22), Unregistered(0x5),
                            PackBlob(0x20, kTexture, 23)}),
          Scene("SCNX.PQ", {PackBlob(0x70, kTexture)}),
          Scene("SCNB.PQ", {PackBlob(0x41, kTexture, 24), PackBlob(0x60, kRawAsset, 25), PackBlob(0x40, kTexture, 26)})});
    for (uint32_t sid : {zSceneIdOf("SCNA"), zSceneIdOf("SCNX"), zSceneIdOf("SCNB")}) ASSERT_EQ(xSTPreLoadScene(sid, nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_TRUE(LoadAll());
    xSTUnLoadSceneMany(zSceneIdOf("SCNX"), 5);
    // Slots 0 and 2 stay where they are; the others do not move up to fill slot 1.
    EXPECT_EQ(g_xstdata.loadlock, 0b101u);

    // Three textures in SCNA and two in SCNB; the one in SCNX no longer counts.
    EXPECT_EQ(xSTAssetCountByType(kTexture), 5);
    EXPECT_EQ(xSTAssetCountByType(kRawBlob), 1);
    EXPECT_EQ(xSTAssetCountByType(kRawAsset), 1);
    EXPECT_EQ(xSTAssetCountByType(kGeometry), 0);
    // Type 0 finds nothing by type, although SCNA does hold a blob of an unregistered type. Such a
    // blob is reached only through its scene.
    EXPECT_EQ(xSTAssetCountByType(0), 0);
    // Indices 0 to 2 are SCNA's textures by rising id. Index 3 passes those three and gives SCNB's
    // first, 0x40.
    const uint64_t textures[] = {0x10, 0x20, 0x30, 0x40, 0x41};
    for (int i = 0; i < 5; ++i) {
        const World::EntityHandleBase* h = xSTFindHandleByType(kTexture, i);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_EQ(h->blobUID, textures[i]) << i;
        unsigned int size = 0;
        EXPECT_EQ(xSTFindAssetByType(kTexture, i, &size), h->BlobData());
        EXPECT_EQ(size, static_cast<unsigned int>(h->blobSize));
    }
    // One past the last texture, and a negative index. A failed lookup leaves the caller's size as
    // it was, so it must not be read without checking the result.
    for (int index : {5, -1}) {
        unsigned int size = 99;
        EXPECT_EQ(xSTFindHandleByType(kTexture, index), nullptr) << index;
        EXPECT_EQ(xSTFindAssetByType(kTexture, index, &size), nullptr) << index;
        EXPECT_EQ(size, 99u);
    }
    EXPECT_EQ(xSTFindHandleByType(0, 0), nullptr);

    // By scene: the table's order, the unregistered type first.
    struct Entry {
        uint64_t uid;
        uint32_t type;
        unsigned int size;
    };
    // The unregistered blob comes first because its type counts as 0; the raw blob then precedes
    // the textures, which are in order of id.
    const Entry scna[] = {{0x5, 0, 12}, {0x50, kRawBlob, 22}, {0x10, kTexture, 21}, {0x20, kTexture, 23}, {0x30, kTexture, 20}};
    for (int i = 0; i < 5; ++i) {
        unsigned int size = 0, type = 99;
        unsigned long long uid = 0;
        const void* data = xSTFindAssetByScene(zSceneIdOf("SCNA"), i, &size, &type, &uid);
        ASSERT_NE(data, nullptr) << i;
        EXPECT_EQ(uid, scna[i].uid) << i;
        EXPECT_EQ(type, scna[i].type) << i;
        EXPECT_EQ(size, scna[i].size) << i;
        // The pointer is the loaded blob itself, the same one its handle gives, and not a copy.
        EXPECT_EQ(data, Handles().FindHandle(scna[i].uid)->BlobData());
    }
    EXPECT_NE(xSTFindAssetByScene(zSceneIdOf("SCNB"), 2, nullptr, nullptr, nullptr), nullptr);
    // An index past the end, a negative index, and a scene already unloaded.
    for (const auto& [sid, index] : {std::pair{zSceneIdOf("SCNA"), 5}, {zSceneIdOf("SCNA"), -1}, {zSceneIdOf("SCNX"), 0}}) {
        unsigned int size = 7, type = 7;
        unsigned long long uid = 7;
        EXPECT_EQ(xSTFindAssetByScene(sid, index, &size, &type, &uid), nullptr) << index;
        // All three outputs keep their 7, and 7 + 7 + 7 = 21.
        EXPECT_EQ(size + type + uid, 21u);
    }

    // The freed slot is the next one claimed.
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("SCNX"), nullptr, 1, nullptr), kSTPreloadStarted);
    EXPECT_EQ(g_xstdata.loadlock, 0b111u);
    EXPECT_EQ(Slot(1).scnid, zSceneIdOf("SCNX"));
}

// Both slots carry the same scene id and differ only in kind, so queueing and unloading have to
// look at the kind as well.
TEST_F(xSTTest, TwoKindsOfOneSceneAreToldApart) {
    xSTSetLocalizationCode("EN_US");
    Disc({Scene("DUAL.PQ", {PackBlob(1, kRawBlob)}), Scene("DUALEN_US.PQ", {PackBlob(2, kRawBlob)})});
    const uint32_t dual = zSceneIdOf("DUAL");
    ASSERT_EQ(xSTPreLoadScene(dual, nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_EQ(xSTPreLoadScene(dual, nullptr, 3, nullptr), kSTPreloadStarted);
    ASSERT_TRUE(LoadAll());
    struct Case {
        int kind;
        int queued;
    };
    // Kinds 1 and 3 each have a slot, and 7 is matched by the kind 3 slot. Kinds 2 and 0 match
    // neither.
    for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{7, 1}, Case{2, 0}, Case{0, 0}}) EXPECT_EQ(xSTQueueSceneAssets(dual, c.kind), c.queued) << c.kind;
    unsigned long long uid = 0;
    xSTFindAssetByScene(dual, 0, nullptr, nullptr, &uid);
    EXPECT_EQ(uid, 1u); // the lower slot's

    // The number picks the kind of slot to free: 2 frees neither of these, 1 frees the kind 1
    // slot, and 4 below frees the kind 3 slot.
    xSTUnLoadSceneMany(dual, 2);
    EXPECT_EQ(g_xstdata.loadlock, 0b11u);
    xSTUnLoadSceneMany(dual, 1);
    EXPECT_EQ(g_xstdata.loadlock, 0b10u);
    // The slot is free at once, but the domain behind it is only on its way out; it needs further
    // frames to become obsolete. Domains are looked up here by their lower-case names.
    EXPECT_EQ(Mgr()->FindDomain("dual.pq")->domStatus, Domains::Domain::UNLOADING);
    EXPECT_EQ(xSTQueueSceneAssets(dual, 1), 0);
    // With the lower slot gone, the same call now reaches the kind 3 scene.
    xSTFindAssetByScene(dual, 0, nullptr, nullptr, &uid);
    EXPECT_EQ(uid, 2u);
    xSTUnLoadSceneMany(dual, 4);
    EXPECT_EQ(g_xstdata.loadlock, 0u);
    ASSERT_TRUE(RunUntilStatus("dual.pq", Domains::Domain::OBSOLETE));
    ASSERT_TRUE(RunUntilStatus("dualen_us.pq", Domains::Domain::OBSOLETE));
    // Holds only after both domains have become obsolete, which is why the frames above are run
    // first.
    EXPECT_TRUE(Coord().loadSetList.Empty());
}

// Starts are counted. SetUp made the first and this test makes the second, so the first shutdown
// changes nothing and only the second clears the slots.
TEST_F(xSTTest, TheLastShutdownReleasesTheSlotsAndLeavesTheirLoads) {
    Disc({Scene("SCNA.PQ", {PackBlob(1, kRawBlob)})});
    EXPECT_EQ(xSTStartup(), 2);
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("SCNA"), nullptr, 1, nullptr), kSTPreloadStarted);
    // Kept aside because the slot forgets its load set at the last shutdown, while the set itself
    // is still examined afterwards.
    LoadSet* set = Slot(0).loadSet;
    EXPECT_EQ(xSTShutdown(), 1);
    EXPECT_EQ(g_xstdata.loadlock, 1u);
    EXPECT_EQ(xSTShutdown(), 0);
    EXPECT_EQ(g_xstdata.loadlock, 0u);
    EXPECT_EQ(Slot(0).loadSet, nullptr);
    // Shutting down is not unloading: the set is still queued and still in the coordinator's list.
    EXPECT_EQ(set->status, Overseer::LSTAT_QUEUED);
    EXPECT_EQ(Coord().loadSetList.size, 1);
    // A new start finds every slot clear.
    EXPECT_EQ(xSTStartup(), 1);
    // This start also brings the count back to one, which the shutdown in TearDown then takes
    // away.
    EXPECT_EQ(xSTQueueSceneAssets(zSceneIdOf("SCNA"), 1), 0);
}

// Goes through the scene code's own wrapper. Its step returns false while the pack loads and true
// once the assets are tabled, so they can be counted right afterwards.
TEST_F(xSTTest, TheScenePackStepsLoadAPackAndFinishOnceItIsTabled) {
    Disc({Scene("/vyrn/global_scenes/font", {PackBlob(1, kRawBlob)})});
    const uint32_t font = zSceneIdOf("FONT");
    ASSERT_TRUE(zSceneLoadPackFile(font, 1, false, "/vyrn/global_scenes/font"));
    // No frame has run yet, so the first step cannot find the load set standing by.
    EXPECT_FALSE(zSceneLoadPackFileStep(font, 1));
    ASSERT_TRUE(RunUntil([&] { return zSceneLoadPackFileStep(font, 1); }));
    EXPECT_EQ(xSTAssetCountByType(kRawBlob), 1);
    xSTUnLoadSceneMany(font, 5);
    EXPECT_EQ(g_xstdata.loadlock, 0u);
}

} // namespace

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace {

// Uses the scene fixture unchanged, since references are ordinary assets that are found through
// the slot tables.
class xUIDMgrTest : public xSTTest {
protected:
    // A UID reference record: the name's hash and the id it names, big-endian.
    static PackTool::Blob Reference(uint64_t uid, const char* name, uint64_t target);
};

// Builds 16 bytes: the hash at 0, four zero bytes, and the id at 8. Both numbers are pushed from
// the highest byte down, so the record is the same whatever the host's byte order.
PackTool::Blob xUIDMgrTest::Reference(uint64_t uid, const char* name, uint64_t target) {
    // Made with no data, so that the bytes pushed below begin at offset 0.
    PackTool::Blob b = PackBlob(uid, kUIDReferenceTypeIndex, 0);
    const uint32_t hash = xStrHash(name);
    for (int i = 3; i >= 0; --i) b.data.push_back(static_cast<unsigned char>(hash >> (8 * i)));
    // Fills the gap after the four-byte hash, so that the id starts at offset 8.
    b.data.insert(b.data.end(), 4, 0);
    for (int i = 7; i >= 0; --i) b.data.push_back(static_cast<unsigned char>(target >> (8 * i)));
    return b;
}

// Gate is in both scenes with different ids. JU01 holds the lower slot, so its 0xBBBB wins over
// the 0xCCCC of JU02.
TEST_F(xUIDMgrTest, NamedReferencesGiveTheIdOfTheFirstMatchInSlotOrder) {
    Disc({Scene("JU01.PQ", {Reference(0x10, "Simple_Shadow_Texture", 0xAAAA), Reference(0x11, "Gate", 0xBBBB)}),
          Scene("JU02.PQ", {Reference(0x20, "Gate", 0xCCCC)})});
    EXPECT_EQ(xUIDMgrFindUID(xStrHash("Gate")), 0u); // nothing loaded yet
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("JU01"), nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("JU02"), nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_TRUE(LoadAll());
    EXPECT_EQ(xUIDMgrFindUID(xStrHash("Gate")), 0xBBBBu);
    EXPECT_EQ(xUIDMgrFindUID(xStrHash("Simple_Shadow_Texture")), 0xAAAAu);
    // An unknown name gives 0, the same as with nothing loaded, so the result does not tell the
    // two apart.
    EXPECT_EQ(xUIDMgrFindUID(xStrHash("Nobody")), 0u);
}

// A plain reference is followed in two steps, from name to id and from id to loaded asset, and
// either may fail. A model reference carries its instance in the record itself.
TEST_F(xUIDMgrTest, NamedReferencesLeadToTheAssetTheyNameAndModelReferencesToTheirInstance) {
    PackTool::Blob model = PackBlob(0x40, kUIDModelReferenceTypeIndex, 0);
    // The record is 96 bytes, zero except for the name's hash at offset 0 and the prototype id at
    // offset 16.
    model.data.resize(96, 0);
    Shared::StoreBE<uint32_t>(model.data.data(), xStrHash("Lamp"));
    Shared::StoreBE<uint64_t>(model.data.data() + 16, 0x5151); // the instance's model prototype
    // Sky names a blob in the same pack, Nothing names id 0, and Gone names 0x99, which is in no
    // pack here.
    Disc({Scene("JU01.PQ", {Reference(0x10, "Sky", 0x30), Reference(0x11, "Nothing", 0), Reference(0x12, "Gone", 0x99),
                            PackBlob(0x30, kRawBlob, 12), model})});
    ASSERT_EQ(xSTPreLoadScene(zSceneIdOf("JU01"), nullptr, 1, nullptr), kSTPreloadStarted);
    ASSERT_TRUE(LoadAll());
    unsigned int size = 0;
    const auto* sky = static_cast<const unsigned char*>(xUIDMgrFindAsset(xStrHash("Sky"), &size));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(sky[11], 11); // the blob's own bytes
    // The size is optional, and asking again gives the same pointer.
    EXPECT_EQ(xUIDMgrFindAsset(xStrHash("Sky"), nullptr), sky);
    EXPECT_EQ(xUIDMgrFindAsset(xStrHash("Nothing"), &size), nullptr); // names id 0
    EXPECT_EQ(xUIDMgrFindAsset(xStrHash("Gone"), &size), nullptr);    // names an asset not loaded
    EXPECT_EQ(xUIDMgrFindAsset(xStrHash("Nobody"), &size), nullptr);
    const World::ModelInstanceAsset* lamp = xUIDMgrFindModelInstanceAsset(xStrHash("Lamp"));
    ASSERT_NE(lamp, nullptr);
    // Reading back the number stored at offset 16 shows that the returned pointer is placed
    // correctly within the record.
    EXPECT_EQ(lamp->modelPrototypeID.Get(), 0x5151u);
    EXPECT_EQ(xUIDMgrFindModelInstanceAsset(xStrHash("Sky")), nullptr); // a plain reference is no model reference
}

} // namespace
