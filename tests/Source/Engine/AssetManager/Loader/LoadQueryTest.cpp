/*
 * Sends section queries through the query module and checks which table entry, or which error,
 * comes back. A test writes a pack and a domain directory, boots, appends a query made of a
 * SectionKey and an Answer, and runs the loader until the Answer is done. On the way a query goes
 * from the directory to the pack's header, its master table and the domain's own table, so a
 * failure at any of these steps has its own error code. The read log and the table manager's list
 * show that tables already loaded are shared between queries.
 */
#include "Source/Engine/AssetManager/LoaderTestSupport.h"

#include <cstring>

namespace {

using namespace Loader;

// Keeps a query's answer.
class Answer : public QueryAnswerCB {
public:
    // Copies the entry and the path out, so the checks made later do not depend on how long the
    // query's own results stay valid.
    void QueryDone(SectionKey*, QueryResults* results) override {
        std::memcpy(&entry, results->tableEntry, sizeof entry);
        path = results->packfileName;
        sectorSize = results->sectorSize;
        done = true;
    }
    // Sets done as well, so that a test waiting on it stops on failure too; the error code then
    // tells the two outcomes apart.
    void HandleError(enError e) override {
        error = e;
        done = true;
    }
    TableEntry entry{};
    std::string path;
    int32_t sectorSize = 0;
    enError error = LOADERROR_NONE;
    bool done = false;
};

class LoadQueryTest : public LoaderTest {
protected:
    // The key starts zeroed, and both names are cut to their fields and terminated. The defaults
    // ask for an exclusive parcel with no source domain; a user key of -1 accepts any user key.
    static SectionKey Key(const char* domain, uint32_t kind, uint16_t lang, int32_t key, enParcelType type = PARCEL_TYPE_EXCLUSIVE, const char* from = "") {
        SectionKey k{};
        k.sectionTypeID = static_cast<int32_t>(kind);
        std::snprintf(k.sectionName, sizeof k.sectionName, "%s", domain);
        k.packLangID = lang;
        k.userKey = key;
        k.parcelType = type;
        std::snprintf(k.fromDomainName, sizeof k.fromDomainName, "%s", from);
        return k;
    }
    // Counts matches anywhere in the log text. A trailing space in the prefix ends the number
    // before it, so that "2048 " does not also count a read at 20480.
    static int Reads(const std::string& prefix) {
        int n = 0;
        const std::string log = Log();
        for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) ++n;
        return n;
    }
};

TEST_F(LoadQueryTest, TwoQueriesOfOneDomainLoadItsTablesOnce) {
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Level", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob)}), PackParcel(kSectionTexture, 0, {PackBlob(2, kTexture)})}));
    WritePack("packs/level.PQ", pack);
    WriteDirectory({{"Level", "packs/level.PQ"}});
    Boot();
    Answer first, second;
    // The pack and the directory spell the name "Level"; the lower-case key has to find it all the
    // same. Both queries are appended before the loader runs, so the second arrives while the
    // tables are not yet there.
    ASSERT_NE(mstQueryModule->AppendQuery(&first, Key("level", kSectionParcel, 0, 0)), nullptr);
    ASSERT_NE(mstQueryModule->AppendQuery(&second, Key("level", kSectionTexture, 0, 0)), nullptr);
    ASSERT_TRUE(RunUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.error, LOADERROR_NONE);
    EXPECT_EQ(second.error, LOADERROR_NONE);
    EXPECT_EQ(first.entry.sectionType.Get(), kSectionParcel);
    EXPECT_EQ(second.entry.sectionType.Get(), kSectionTexture);
    EXPECT_EQ(first.path, "packs/level.PQ");
    EXPECT_EQ(first.sectorSize, 2048);
    EXPECT_EQ(Reads("read packs/level.PQ 0 2048"), 1);    // the header
    EXPECT_EQ(Reads("read packs/level.PQ 2048 "), 1);     // the master table
    EXPECT_EQ(Reads("read packs/level.PQ 4096 "), 1);     // the domain table
    // The master table and the domain table, both still filed after the two queries have ended.
    EXPECT_EQ(mstQueryModule->tableManager->tableList.size, 2);
}

TEST_F(LoadQueryTest, KeysMatchByKindLanguageUserKeyParcelTypeAndSource) {
    PackTool::Pack pack;
    PackTool::Parcel shared = PackParcel(kSectionParcel, 0, {PackBlob(4, kRawBlob)});
    shared.parcelType = PARCEL_TYPE_SHARED;
    PackTool::Parcel fromOther = PackParcel(kSectionParcel, 0, {PackBlob(5, kRawBlob)});
    fromOther.parcelType = PARCEL_TYPE_FROMDOMAIN;
    fromOther.fromDomain = "Other";
    // Differs from the parcel before it in its source name alone, so a lookup for "else" must pass
    // over parcel 4 and take 5.
    PackTool::Parcel fromElse = fromOther;
    fromElse.fromDomain = "Else";
    PackTool::Parcel disabled = PackParcel(kSectionParcel, 0x409, {PackBlob(7, kRawBlob)});
    disabled.disabled = true;
    pack.domains.push_back(PackDomain("Level", {
        PackParcel(kSectionTexture, 0, {PackBlob(1, kTexture)}, 0),   // 0
        PackParcel(kSectionTexture, 0, {PackBlob(2, kTexture)}, 1),   // 1
        PackParcel(kSectionParcel, 0x9, {PackBlob(3, kRawBlob)}),     // 2
        shared,                                                       // 3
        fromOther,                                                    // 4
        fromElse,                                                     // 5
        disabled,                                                     // 6
    }));
    PackTool::PackLayout layout;
    WritePack("packs/level.PQ", pack, &layout);
    WriteDirectory({{"Level", "packs/level.PQ"}});
    Boot();
    // The first parcel that fits every field wins. A missing language does not fall back to the
    // neutral one: texture 0x9 finds nothing although neutral textures exist. Nor does the 0x9
    // parcel stand in for the disabled 0x409 one. The last case fails because the neutral parcels
    // of this kind are shared or from another domain, not exclusive.
    const struct {
        const char* what;
        SectionKey key;
        int parcel; ///< -1: no entry
    } cases[] = {
        {"texture key 1", Key("level", kSectionTexture, 0, 1), 1},
        {"any key takes the first", Key("level", kSectionTexture, 0, -1), 0},
        {"no texture in 0x9", Key("level", kSectionTexture, 0x9, 0), -1},
        {"primary language", Key("level", kSectionParcel, 0x9, 0), 2},
        {"shared", Key("level", kSectionParcel, 0, -1, PARCEL_TYPE_SHARED), 3},
        {"from Else", Key("level", kSectionParcel, 0, -1, PARCEL_TYPE_FROMDOMAIN, "else"), 5},
        {"from nowhere", Key("level", kSectionParcel, 0, -1, PARCEL_TYPE_FROMDOMAIN, "nowhere"), -1},
        {"disabled", Key("level", kSectionParcel, 0x409, 0), -1},
        {"exclusive neutral", Key("level", kSectionParcel, 0, 0), -1},
    };
    for (const auto& c : cases) {
        Answer answer;
        ASSERT_NE(mstQueryModule->AppendQuery(&answer, c.key), nullptr);
        ASSERT_TRUE(RunUntil([&] { return answer.done; })) << c.what;
        if (c.parcel < 0) {
            EXPECT_EQ(answer.error, LOADERROR_NO_SECTION_ENTRY) << c.what;
        } else {
            EXPECT_EQ(answer.error, LOADERROR_NONE) << c.what;
            // The start sector identifies the parcel: multiplied by the sector size of 2,048 it
            // must equal the offset at which the pack writer put that parcel. The cast makes the
            // product 64 bits wide.
            EXPECT_EQ(int64_t(answer.entry.startSector.Get()) * 2048, layout.domains[0].parcels[static_cast<size_t>(c.parcel)].start) << c.what;
        }
    }
}

TEST_F(LoadQueryTest, MissingDomainsAndPacksEndTheQueryWithTheirError) {
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("Level", {PackParcel(kSectionParcel, 0, {PackBlob(1, kRawBlob)})}));
    pack.domains.push_back(PackDomain("Hidden", {PackParcel(kSectionParcel, 0, {PackBlob(2, kRawBlob)})}));
    pack.domains[1].disabled = true;
    WritePack("packs/level.PQ", pack);
    WriteDirectory({{"Level", "packs/level.PQ"}, {"Hidden", "packs/level.PQ"}, {"Gone", "packs/gone.PQ"}, {"Elsewhere", "packs/level.PQ"}});
    Boot();
    // One error for each place a lookup can end: "hidden" is disabled in the master table,
    // "elsewhere" is listed in the directory but absent from its pack, "gone" names a pack file
    // that does not exist, and "nowhere" is not in the directory at all.
    const struct {
        const char* domain;
        enError error;
    } cases[] = {
        {"hidden", LOADERROR_NO_MASTER_ENTRY},
        {"elsewhere", LOADERROR_NO_MASTER_ENTRY},
        {"gone", LOADERROR_FILE_NOT_FOUND},
        {"nowhere", LOADERROR_NO_DOMAIN_ENTRY},
    };
    for (const auto& c : cases) {
        // The query reports back through a pointer to this local object, so the loop waits for the
        // answer before the object goes out of scope.
        Answer answer;
        ASSERT_NE(mstQueryModule->AppendQuery(&answer, Key(c.domain, kSectionParcel, 0, 0)), nullptr);
        ASSERT_TRUE(RunUntil([&] { return answer.done; })) << c.domain;
        EXPECT_EQ(answer.error, c.error) << c.domain << ": " << ErrorName(answer.error);
    }
    // Lets the query list and the load queue empty before the test ends.
    RunUntil([] { return mstQueryModule->queryList->Empty() && mstQueryModule->loadQueue->Empty(); });
}

} // namespace
