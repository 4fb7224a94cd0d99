// Packs whose bytes do not hold: every count, offset and size is checked against the bytes really
// loaded; the domain still reaches "loaded" with what could be used, and its unload leaves the
// volumes as they started.
#include "Engine/Schema/Fixup.h"
#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "Source/Engine/AssetManager/NameHash.h"

#include <functional>

namespace {

using Domains::Domain;
using namespace Loader;
using PackBytes = std::vector<unsigned char>;

// Overwrites four bytes in place, big-endian like the pack itself; the position counts from the
// start of the file and must leave room for the whole word.
void Poke32(PackBytes& b, int64_t at, uint32_t v) { Shared::StoreBE<uint32_t>(b.data() + at, v); }
void Poke16(PackBytes& b, int64_t at, uint16_t v) { Shared::StoreBE<uint16_t>(b.data() + at, v); }

// Installed as the fix-up callback of kRawBlob, it treats the word at the start of the record as a
// stored offset to relocate. Its result decides whether the blob is kept.
bool FixFirstWord(Zozu::Fixup& f, uint32_t at) { return f.Always(at, "first"); }

class PackFaultTest : public LoaderTest {
protected:
    struct Case {
        const char* what;
        // Gets the finished file and the layout that says where the writer put each piece, so a
        // case can damage a single field and leave the rest as written.
        std::function<void(PackBytes&, const PackTool::PackLayout&)> mutate;
        int blobs;          ///< registered once loaded
        const char* report; ///< a line of the debug output
    };

    /// One domain "d" with one parcel of three blobs: a record whose first word the test type relocates,
    /// a 'HAVK' blob, a plain blob.
    static PackTool::Pack ThreeBlobs() {
        PackTool::Blob first = PackBlob(1, kRawBlob, 16);
        first.data.assign(16, 0);
        // Byte 3 is the low byte of the big-endian first word, which makes the offset 8, inside
        // the 16 bytes of the record.
        first.data[3] = 8; // a stored offset inside the record
        PackTool::Blob havok = PackBlob(2, kTexture, 48);
        // The prefix is a tag word followed by a length, here 16 of the blob's 48 bytes. One of
        // the cases raises that length to 4,096.
        Shared::StoreBE<uint32_t>(havok.data.data(), Domains::kHavokPrefix);
        Shared::StoreBE<uint32_t>(havok.data.data() + 4, 16);
        PackTool::Pack pack;
        // The order matters to the cases: the first blob takes 16 bytes, so the 'HAVK' blob starts
        // 16 bytes into the data slice, and the plain blob is row 2 of the table of contents.
        pack.domains.push_back(PackDomain("d", {PackParcel(kSectionParcel, 0, {first, havok, PackBlob(3, kTexture, 32)})}));
        return pack;
    }

    // Takes one damaged pack through a whole life: write, boot, load, compare, unload. The
    // directory must be written before Boot, which reads it. An ASSERT that fails here leaves this
    // function but not the caller's loop, so the remaining cases still run.
    void Run(const Case& c) {
        SCOPED_TRACE(c.what);
        ClearCaptured();
        PackTool::PackLayout layout;
        PackBytes file = PackTool::WritePack(ThreeBlobs(), &layout);
        c.mutate(file, layout);
        Write("packs/test.PQ", std::string(file.begin(), file.end()));
        WriteDirectory({{"d", "packs/test.PQ"}});
        Boot();
        Domain* d = Load("d", 0);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(RunUntilStatus("d", Domain::LOADED));
        EXPECT_EQ(d->GetAssetCount(), c.blobs);
        // The handle list must hold this domain's blobs and nothing more, so a handle left by an
        // earlier case would show here.
        EXPECT_EQ(Handles().handleList.size, c.blobs);
        // An empty report is found in any text, so cases without an expected message pass this
        // line.
        EXPECT_NE(Captured().find(c.report), std::string::npos) << Captured();
        d->domainPriv->QueueUnload();
        ASSERT_TRUE(RunUntilStatus("d", Domain::OBSOLETE));
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
        // Unloading the domain also lets go of the pack's tables, not just of its blobs.
        EXPECT_EQ(mstQueryModule->tableManager->tableList.size, 0);
    }
};

TEST_F(PackFaultTest, FaultsOfTheFileAreRefusedWithAMessage) {
    // Gives the first blob a word to relocate; without the callback the case that points this word
    // to 0x1000 would have nothing to refuse.
    Util::g_rttidDataTable[kRawBlob].fixCB = &FixFirstWord;
    const auto table = [](const PackTool::PackLayout& l) { return l.domains[0].table; };
    const auto entry = [](const PackTool::PackLayout& l) { return l.domains[0].parcels[0].entry; };
    // The record has a 16-byte header and then slices of 16 bytes, with the type first and the
    // size at +8. So +16 is the type of slice 0, and +16+16+8 is the size of slice 1. Type 2 in
    // slice 0 makes a data slice with no table of contents before it.
    const auto psl = [](const PackTool::PackLayout& l) { return l.domains[0].parcels[0].psl; };
    // Slice 0 is the table of contents: 32 bytes of header that begin with the row count, then
    // rows of 32 bytes. Row 2, the plain blob, is therefore at 32 + 32 * 2 = 96; its first word is
    // the size of its element, and the blob's own size is at +8.
    const auto toc = [](const PackTool::PackLayout& l) { return l.domains[0].parcels[0].slices[0]; };
    // The expected count shows how far a fault reaches. Damage to the header, a table, a slice
    // list or the table of contents' bounds costs the whole parcel, so 0 blobs remain; damage to a
    // single blob costs that blob and leaves 2; a flag that is ignored costs nothing. Disabled
    // domains and parcels also give 0, though for a disabled parcel no message is expected.
    const Case cases[] = {
        {"as written", [](PackBytes&, const PackTool::PackLayout&) {}, 3, ""},
        {"sector size 0", [](PackBytes& b, const PackTool::PackLayout&) { Poke32(b, 0x40, 0); }, 0, "sector size 0 is not a multiple of 32"},
        {"absurd sector size", [](PackBytes& b, const PackTool::PackLayout&) { Poke32(b, 0x40, 0x40000000); }, 0, "sector size 1073741824"},
        {"master table past the file", [](PackBytes& b, const PackTool::PackLayout&) { Poke32(b, 0x44, 0x7FFFFFFF); }, 0,
         "does not lie inside its"},
        {"master entry count past its table", [](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, l.masterTable + 4, 9); }, 0,
         "master table packs/test.PQ refused: 9 entries do not fit"},
        {"domain table past the file", [](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, l.domains[0].sectEntry + 0x20, 0x10000000); }, 0,
         "domain table refused: 268435456 bytes at 4096 lie past"},
        {"name outside the domain table", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, entry(l) + 0x10, 0x7FFF); }, 0,
         "domain table d refused: entry 0: name at 32767"},
        {"meta size below 8", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, psl(l) + 4, 7); }, 0, "shorter than its header"},
        {"meta size past the table", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, psl(l) + 4, 0x1000); }, 0, "runs past the table"},
        {"missing PSL", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, psl(l), FourCC("XSL ")); }, 0, "no \"PSL\" meta record"},
        {"slices past the parcel", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, psl(l) + 16 + 16 + 8, 0x10000); }, 0,
         "past the parcel's"},
        {"data slice without its table of contents", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, psl(l) + 16, 2); }, 0,
         "data slice 0 has no table of contents"},
        {"elements past the data slice", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, toc(l) + 32 + 32 * 2, 0x1000); }, 0,
         "past the data slice's"},
        {"a row count past its table of contents", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, toc(l), 1000); }, 0,
         "1000 elements do not fit"},
        {"a 'HAVK' length past the blob", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, l.domains[0].parcels[0].slices[1] + 16 + 4, 4096); },
         2, "'HAVK' prefix runs past"},
        {"a relocated word outside the blob", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, l.domains[0].parcels[0].slices[1], 0x1000); }, 2,
         "blob 0x0000000000000001 RawBlob refused"},
        {"a blob size past its element", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, toc(l) + 32 + 32 * 2 + 8, 4096); }, 2,
         "refused: size 4096, its block holds 32"},
        {"flag 0x02 from the disc", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke16(b, toc(l) + 32 + 0x1E, 0x03); }, 3,
         "flag 0x02 from the disc ignored"},
        {"a parcel past the file", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, entry(l) + 0x1C, 0x100000); }, 0, "lie past the pack's"},
        {"a disabled domain", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, l.domains[0].sectEntry + 0x2C, kEntryDisabled); }, 0,
         "lists no domain \"d\""},
        {"a disabled parcel", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, entry(l) + 0x2C, kEntryDisabled); }, 0, ""},
        {"a header offset outside", [&](PackBytes& b, const PackTool::PackLayout& l) { Poke32(b, table(l) + 0x14, 0x100000); }, 0, "header offset"},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(PackFaultTest, AParcelReadErrorIsNeverSliced) {
    WritePack("packs/test.PQ", ThreeBlobs());
    WriteDirectory({{"d", "packs/test.PQ"}});
    Boot();
    Domain* d = Load("d", 0);
    // The tables come whole; the parcel's read then fails.
    ASSERT_TRUE(RunUntil([] { return mstQueryModule->tableManager->Find(TYPE_DOMAIN, AssetManager::PackNameHash("d")) != nullptr; }));
    // The fault covers the whole pack file, tables included, so it must wait until the domain
    // table has been filed. Set any earlier, it could stop the tables instead of the parcel.
    Disc().SetFileFault("packs/test.PQ", DVDControls::Fault::ReadError);
    ASSERT_TRUE(RunUntilStatus("d", Domain::LOADED));
    EXPECT_EQ(d->GetAssetCount(), 0);
    EXPECT_NE(Captured().find("load stream of 'P   ' of d in packs/test.PQ: read failed"), std::string::npos) << Captured();
    Disc().SetFileFault("packs/test.PQ", DVDControls::Fault::None);
    d->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("d", Domain::OBSOLETE));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
}

TEST_F(PackFaultTest, ATableWhoseReadFailedIsNotFiled) {
    for (DVDControls::Fault fault : {DVDControls::Fault::ReadError, DVDControls::Fault::ShortRead}) {
        WritePack("packs/test.PQ", ThreeBlobs());
        WriteDirectory({{"d", "packs/test.PQ"}});
        Boot();
        // Set before Load, so that the pack's first reads already fail and no table gets through,
        // whether the read reports an error or returns too few bytes.
        Disc().SetFileFault("packs/test.PQ", fault);
        Domain* d = Load("d", 0);
        ASSERT_TRUE(RunUntilStatus("d", Domain::LOADED));
        EXPECT_EQ(d->GetAssetCount(), 0);
        EXPECT_EQ(mstQueryModule->tableManager->tableList.size, 0);
        // Checked before the unload: the memory taken for the failed table must already be back
        // while the domain still counts as loaded.
        EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_TRACK));
        Disc().SetFileFault("packs/test.PQ", DVDControls::Fault::None);
        d->domainPriv->QueueUnload();
        ASSERT_TRUE(RunUntilStatus("d", Domain::OBSOLETE));
    }
}

TEST_F(PackFaultTest, ADomainMissingFromTheDirectoryFailsItsQueriesByName) {
    WritePack("packs/test.PQ", ThreeBlobs());
    // The pack does contain "d", but the directory lists it under "other" alone. The query has to
    // fail at the directory without searching the pack.
    WriteDirectory({{"other", "packs/test.PQ"}});
    Boot();
    Domain* d = Load("d", 0);
    ASSERT_TRUE(RunUntilStatus("d", Domain::LOADED));
    EXPECT_EQ(d->GetAssetCount(), 0);
    EXPECT_NE(Captured().find("domain \"d\" is not in the domain directory"), std::string::npos) << Captured();
    EXPECT_EQ(Log().find("packs/"), std::string::npos); // the pack was never read
}

TEST_F(PackFaultTest, MoreBlobsThanMainsTableHoldsAreRefusedAndTheRestUnloads) {
    std::vector<PackTool::Blob> blobs;
    // Each blob needs its own entry in MAIN's allocation table, so 12,400 blobs overrun its 12,288
    // entries by number, although they hold just 4 bytes each.
    for (uint64_t uid = 1; uid <= 12400; ++uid) blobs.push_back(PackBlob(uid, kRawAsset, 4));
    PackTool::Pack pack;
    pack.domains.push_back(PackDomain("big", {PackParcel(kSectionParcel, 0, blobs)}));
    WritePack("packs/test.PQ", pack);
    WriteDirectory({{"big", "packs/test.PQ"}});
    Boot();
    Domain* d = Load("big", 0);
    ASSERT_TRUE(RunUntilStatus("big", Domain::LOADED));
    // A range instead of an exact figure: the blobs that found an entry stay registered, and the
    // refusals do not keep the domain from reaching LOADED.
    EXPECT_GT(d->GetAssetCount(), 12000);
    EXPECT_LT(d->GetAssetCount(), 12288);
    EXPECT_NE(Captured().find("MemVolume MAIN: allocation table full (12288 entries)"), std::string::npos);
    d->domainPriv->QueueUnload();
    ASSERT_TRUE(RunUntilStatus("big", Domain::OBSOLETE));
    // Blobs that were refused must not leave handles behind, and those that were kept must give
    // theirs back.
    EXPECT_EQ(Handles().handleList.size, 0);
    EXPECT_TRUE(AtStart(Domains::MEMVOL_IDX_MAIN));
}

} // namespace
