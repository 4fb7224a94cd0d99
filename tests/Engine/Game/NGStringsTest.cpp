// String tables: the first one created is searched by unsigned key hash, texts come back in place,
// bad tables are refused, and the language checks of the start-up.
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zMainLanguageScreen.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "tools/StringTableWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Registers string-table blobs under chosen ids, activates them and looks their texts up by name
// or by hash. Table compiles a description with the string-table tool and passes the bytes to Raw,
// which cases also call directly with hand-written bytes. The table in use is a program-wide
// pointer, so each case must start with none, and Raw lists each id for TearDown to release. The
// language-code tests at the end need no world and stand outside the fixture.
class NGStringsTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        // A table left over from another test would be searched in place of the one a case
        // creates.
        ASSERT_EQ(World::StringsAssetBlobEntity::strings, nullptr);
    }
    void TearDown() override {
        // Handles are not deactivated when the world stops: give back the tables still made.
        for (uint64_t uid : tables_)
            if (H(uid) && H(uid)->entity) Release(uid);
        // The base is torn down last, because the releases above still look up handles.
        RenderResourceTest::TearDown();
    }
    /// Registers and activates a table built from a description; its entity or null.
    World::Entity* Table(uint64_t uid, const std::string& description) {
        std::vector<unsigned char> blob;
        std::string error;
        // Not an ASSERT, which returns void and so cannot stand in a function that returns an
        // entity.
        EXPECT_TRUE(StringTableTool::BuildStringTable(description, "table", blob, error)) << error;
        return Raw(uid, blob);
    }
    World::Entity* Raw(uint64_t uid, const std::vector<unsigned char>& blob) {
        EXPECT_TRUE(Register(uid, xStrHash("StringsAsset"), blob));
        // Listed before activation, so a refused table's id is here too; TearDown passes over ids
        // whose handle has no entity.
        tables_.push_back(uid);
        return Activate(uid);
    }
    static void Release(uint64_t uid) { H(uid)->Release(Util::Referrer{}); }

    std::vector<uint64_t> tables_;
};

TEST_F(NGStringsTest, KeysAreFoundByNameAndHashWithTheirLengths) {
    ASSERT_NE(Table(0x1, "TITLE \"The Jungle\"\nEMPTY \"\"\nQUOTE \"say \\\"hi\\\"\" # a comment\n"), nullptr) << Captured();
    EXPECT_EQ(World::StringsAssetBlobEntity::strings, As<World::StringsAssetBlobEntity>(0x1));
    EXPECT_TRUE(World::StringsAssetBlobEntity::initialized);
    EXPECT_EQ(H(0x1)->entity->typeID, 38u);
    // A value no text here has, so a length that was never written shows up.
    uint32_t length = 99;
    EXPECT_STREQ(NGStrings::findString("TITLE", &length), "The Jungle");
    EXPECT_EQ(length, 10u);
    EXPECT_STREQ(NGStrings::findString("QUOTE", &length), "say \"hi\"");
    // An empty text is still a hit: a pointer to "" with length 0, unlike the null of a miss.
    EXPECT_STREQ(xTextFindString("EMPTY", &length), "");
    EXPECT_EQ(length, 0u);
    // The name's hash is h * 131 + b over its bytes: "TITLE" by hand.
    uint32_t h = 0;
    // The fifth letter takes the product past 32 bits, so the hash is the result modulo 2^32.
    for (const char c : std::string("TITLE")) h = h * 131u + static_cast<uint32_t>(c);
    EXPECT_STREQ(xTextFindString(h, nullptr), "The Jungle");
    // A miss is null and leaves the caller's length as it was.
    length = 77;
    EXPECT_EQ(NGStrings::findString("NOPE", &length), nullptr);
    EXPECT_EQ(length, 77u);
}

TEST_F(NGStringsTest, NeighbouringKeysAcrossTheSignBitAreFoundAsUnsigned) {
    // Ascending as unsigned. Compared as signed, the last two would be negative and the keys out
    // of order.
    const uint32_t keys[] = {1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    RecordBytes r;
    // The blob is laid out as two header words, the first being the count, then the keys, the
    // offsets and the texts.
    r.U32(4).U32(0xDEADBEEF);
    for (uint32_t k : keys) r.U32(k);
    // Offsets count bytes from the start of the texts; each text is one letter and its terminator,
    // hence steps of 2.
    r.U32(0).U32(2).U32(4).U32(6);
    r.U8('a').U8(0).U8('b').U8(0).U8('c').U8(0).U8('d').U8(0);
    ASSERT_NE(Raw(0x2, r.b), nullptr) << Captured();
    const char* expected[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(NGStrings::findString(keys[i], nullptr), expected[i]) << std::hex << keys[i];
    // These misses lie right beside stored keys on either side of the sign bit, so a search that
    // settles for a neighbour fails here.
    EXPECT_EQ(NGStrings::findString(0x7FFFFFFEu, nullptr), nullptr);
    EXPECT_EQ(NGStrings::findString(0x80000001u, nullptr), nullptr);
}

TEST_F(NGStringsTest, AnEmptyTableMissesEveryKey) {
    // The two header words alone make a valid table. It counts as the table in use, so a lookup
    // gives null and not the warning text.
    ASSERT_NE(Raw(0x3, RecordBytes().U32(0).U32(0).b), nullptr) << Captured();
    EXPECT_EQ(NGStrings::findString(0u, nullptr), nullptr);
    EXPECT_EQ(NGStrings::findString("TITLE", nullptr), nullptr);
}

TEST_F(NGStringsTest, OnlyTheFirstTableIsUsedAndWithoutOneEveryTextIsTheWarning) {
    uint32_t length = 0;
    // With no table the answer is not null, so a null check cannot tell a caller that the table is
    // absent.
    EXPECT_STREQ(NGStrings::findString("TITLE", &length), "WRONG LANGUAGE PACKED!");
    EXPECT_EQ(length, 22u);
    ASSERT_NE(Table(0x4, "TITLE \"first\"\n"), nullptr);
    ASSERT_NE(Table(0x5, "TITLE \"second\"\nOTHER \"x\"\n"), nullptr);
    EXPECT_STREQ(NGStrings::findString("TITLE", nullptr), "first");
    // OTHER is only in the second table: a miss in the first does not fall through to it.
    EXPECT_EQ(NGStrings::findString("OTHER", nullptr), nullptr);
    Release(0x4);
    EXPECT_FALSE(World::StringsAssetBlobEntity::initialized);
    // The table created while another was active stays unused.
    EXPECT_STREQ(NGStrings::findString("OTHER", nullptr), "WRONG LANGUAGE PACKED!");
    Release(0x5);
    // No table is in use when this one is created, so it becomes the one searched.
    ASSERT_NE(Table(0x6, "TITLE \"third\"\n"), nullptr);
    EXPECT_STREQ(NGStrings::findString("TITLE", nullptr), "third");
}

TEST_F(NGStringsTest, NameHashesFoldNoCase) {
    EXPECT_EQ(xTextKeyHash("ABC"), (65u * 131u + 66u) * 131u + 67u);
    EXPECT_EQ(xTextKeyHash("ABC"), xStrHash("ABC"));
    // The two hashes agree on upper case but not on lower, so a lower-case key hashed with
    // xStrHash would not be found.
    EXPECT_NE(xTextKeyHash("abc"), xStrHash("abc"));
    // 0xE9 is 233, and 233 - 256 = -23, which wraps to 0xFFFFFFE9.
    EXPECT_EQ(xTextKeyHash("\xE9"), static_cast<uint32_t>(-23)); // a byte above 0x7F counts as negative
}

TEST_F(NGStringsTest, TablesThatDoNotFitTheirBlobAreRefused) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Two entries need 8 + 2 x 8 = 24 bytes, but the second case has 20. In the third, 0x20000000
    // x 8 is 2^32, which is 0 in 32 bits, so a size computed in 32 bits would seem to fit. In the
    // fourth, offset 2 is just past the two bytes of text.
    const Case cases[] = {
        {"shorter than its header", RecordBytes().U32(0).b},
        {"arrays past the end", RecordBytes().U32(2).U32(0).U32(1).U32(2).U32(0).b},
        {"count that wraps", RecordBytes().U32(0x20000000).U32(0).U32(1).U32(0).U8(0).b},
        {"offset outside", RecordBytes().U32(1).U32(0).U32(1).U32(2).U8('a').U8(0).b},
        {"no terminator", RecordBytes().U32(1).U32(0).U32(1).U32(0).U8('a').U8('b').b},
        {"text after the last terminator", RecordBytes().U32(2).U32(0).U32(1).U32(2).U32(0).U32(2).U8('a').U8(0).U8('b').b},
    };
    uint64_t uid = 0x10;
    for (const Case& c : cases) {
        // Cleared for each case, so the message found below is from this table and not an earlier
        // one.
        ClearCaptured();
        EXPECT_EQ(Raw(uid++, c.bytes), nullptr) << c.what;
        EXPECT_NE(Captured().find("string table"), std::string::npos) << c.what << ": " << Captured();
    }
    // A refused table must not become the one in use.
    EXPECT_EQ(World::StringsAssetBlobEntity::strings, nullptr);
}

TEST_F(NGStringsTest, TheToolWritesKeysInSearchOrderAndRefusesBadLines) {
    std::vector<unsigned char> blob;
    std::string error;
    ASSERT_TRUE(StringTableTool::BuildStringTable("Z \"z\"\nA \"a\"\n\n# only a comment\nM \"m\"\n", "t", blob, error)) << error;
    // Z, A and M hash to their byte values: written A, M, Z with offsets 0, 2, 4.
    const std::vector<unsigned char> expected = {0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 0, 0, 'M', 0, 0, 0, 'Z',
                                                 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 4, 'a', 0, 'm', 0, 'z', 0};
    EXPECT_EQ(blob, expected);
    EXPECT_EQ(World::StringsBlobAsset::Check(blob.data(), blob.size()), nullptr);
    // Faults in a line carry the description's name and line number; the clash of two hashes
    // concerns the whole table and carries only the name.
    const struct {
        const char* text;
        const char* fault;
    } bad[] = {
        {"KEY\n", "t:1: a key needs a quoted text"},
        {"KEY text\n", "t:1: a key needs a quoted text"},
        {"KEY \"open\n", "t:1: the text has no closing quote"},
        {"KEY \"a\" b\n", "t:1: characters follow the closing quote"},
        {"KEY \"\\q\"\n", "t:1: unknown escape \\q"},
        {"A \"1\"\nA \"2\"\n", "t: the keys A and A have one hash"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(StringTableTool::BuildStringTable(b.text, "t", blob, error)) << b.text;
        EXPECT_EQ(error, b.fault);
    }
}

TEST(LanguageCodes, EuropeanRegionsAreTheListedCodesExactly) {
    // The match is exact: lower case or a trailing space is enough to fail it.
    const struct {
        const char* code;
        bool europe;
    } cases[] = {{"EN_AU", true}, {"EN_UK", true}, {"GR_GR", true}, {"PT_PT", true}, {"EN_US", false}, {"en_au", false}, {"EN_AU ", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsEuropeRegion(c.code), c.europe) << c.code;
}

TEST(LanguageCodes, OurLanguagesAreSupportedWhenTheConsoleTableYieldsEveryOne) {
    // One unsupported code makes the whole answer false, even beside a supported one; an empty
    // list has none and passes.
    const struct {
        std::vector<const char*> codes;
        bool supported;
    } cases[] = {
        {{}, true},
        {{"EN_UK", "DE_DE", "KO_KR"}, true},
        {{"EN_US", "FR_FR"}, true}, // EN_US is in the North-America column
        {{"EN_UK", "PT_PT"}, false},
        {{"EN_US", "EN_CA"}, false},
    };
    // The count is a program-wide global that the loop overwrites, so it is put back after the
    // last case.
    const int savedCount = gLanguageCount;
    for (const auto& c : cases) {
        gLanguageCount = static_cast<int>(c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i) std::strcpy(gLanguages[i], c.codes[i]);
        // back() on an empty vector is undefined, so the case without codes gets its own label.
        EXPECT_EQ(AllOurLanguagesAreSupported(), c.supported) << (c.codes.empty() ? "(none)" : c.codes.back());
    }
    gLanguageCount = savedCount;
}

} // namespace
