/*
 * Calls the pack format's checks directly on byte arrays, without a disc or a running loader. The
 * fixture writes a small valid pack, and the table tests work on copies of its domain table,
 * changing one word at a time; the other tests build their records by hand. A check that refuses
 * its input fills a PackFault, whose text is compared with the fault expected. Sizes are chosen to
 * sit right at a limit, so that one byte or one row decides the result.
 */
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/Util/RTTID.h"
#include "TestSupport.h"
#include "tools/PackWriter.h"

#include <string>
#include <vector>

namespace {

using namespace Loader;
using Bytes = std::vector<unsigned char>;

void PokeWord32(Bytes& b, int64_t at, uint32_t v) { Shared::StoreBE<uint32_t>(b.data() + at, v); }

class PackFormatTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come first, because the blob below takes its type ID from the table this call
        // fills.
        Util::RTTID_TableInit();
        PackTool::Pack pack;
        PackTool::Domain d;
        d.name = "Level";
        PackTool::Parcel p;
        p.kind = kSectionParcel;
        PackTool::Blob b;
        b.uid = 7;
        b.wmlTypeID = Util::g_rttidDataTable[4].wmlType;
        b.data.assign(20, 1);
        p.groups.push_back({{b, b}, -1});
        d.parcels.push_back(p);
        pack.domains.push_back(d);
        file = PackTool::WritePack(pack, &layout);
    }
    // A copy of the domain table.
    Bytes DomainTable() const {
        // A fresh copy on each call, so a word changed by one case does not reach the next. The
        // layout counts from the start of the file, hence the two helpers below subtract the
        // table's start to get offsets within the copy.
        const auto& d = layout.domains[0];
        return Bytes(file.begin() + d.table, file.begin() + d.table + d.tableSize);
    }
    int64_t EntryInTable() const { return layout.domains[0].parcels[0].entry - layout.domains[0].table; }
    int64_t PslInTable() const { return layout.domains[0].parcels[0].psl - layout.domains[0].table; }

    Bytes file;
    PackTool::PackLayout layout;
};

TEST_F(PackFormatTest, WrittenTablesPassAndFaultsInThemAreNamed) {
    enum Base { kTable, kEntry, kPsl };
    // Values are read as signed numbers, and an offset of -1 means "none". The extern name case
    // therefore uses 0x80000000, which is negative but not -1. Writing -1 as the meta offset is a
    // fault of its own, because the record count still promises records.
    const struct {
        const char* what;
        Base base;
        int64_t offset;
        uint32_t value;
        const char* fault; ///< null: the table passes
    } cases[] = {
        {"as written", kTable, 0, 0, nullptr},
        {"entry count past the table", kTable, 4, 1000, "entries do not fit"},
        {"negative entry count", kTable, 4, 0xFFFFFFFF, "entries do not fit"},
        {"header offset outside", kTable, 0x0C, 5000, "header offset"},
        {"name outside", kEntry, 0x10, 5000, "name at"},
        {"extern name outside", kEntry, 0x30, 0x80000000, "extern name"},
        {"meta records outside", kEntry, 0x38, 5000, "meta records at"},
        {"meta count without offset", kEntry, 0x38, 0xFFFFFFFF, "no offset"},
        {"negative meta count", kEntry, 0x34, 0xFFFFFFFE, "meta records"},
        {"meta size below 8", kPsl, 4, 4, "shorter than its header"},
        {"meta size past the table", kPsl, 4, 100000, "runs past the table"},
    };
    for (const auto& c : cases) {
        Bytes table = DomainTable();
        const int64_t base = c.base == kTable ? 0 : c.base == kEntry ? EntryInTable() : PslInTable();
        // The first case has no fault and must skip this, or it would write 0 over the table's
        // first word.
        if (c.fault) PokeWord32(table, base + c.offset, c.value);
        PackFault fault;
        EXPECT_EQ(SectionTable::Check(table.data(), static_cast<int>(table.size()), fault), c.fault == nullptr) << c.what;
        if (c.fault) {
            EXPECT_NE(std::string(fault.text).find(c.fault), std::string::npos) << c.what << ": " << fault.text;
        }
    }
    // A table cut short of its own header.
    PackFault fault;
    // The temporary copy lives until the end of the full expression, so its data stays valid
    // during the call.
    EXPECT_FALSE(SectionTable::Check(DomainTable().data(), 31, fault));
}

TEST_F(PackFormatTest, FixUpRebasesOffsetsAndLeavesNoneAlone) {
    Bytes table = DomainTable();
    auto* t = reinterpret_cast<SectionTable*>(table.data());
    // Read before the fix-up, which adds the base to the fields in place.
    const int32_t name = t->Entry(0).namePtr.Get();
    const int32_t meta = t->Entry(0).metaRecord.Get();
    // These two must start as -1, or the checks that they are left alone would prove nothing.
    ASSERT_EQ(t->header.offset0C.Get(), -1);
    ASSERT_EQ(t->Entry(0).externName.Get(), -1);
    t->FixUpPointers(0x10000);
    EXPECT_EQ(t->header.offset0C.Get(), -1);
    EXPECT_EQ(t->header.offset14.Get(), -1);
    EXPECT_EQ(t->Entry(0).externName.Get(), -1);
    EXPECT_EQ(t->Entry(0).fromNamePtr.Get(), -1);
    EXPECT_EQ(t->Entry(0).namePtr.Get(), name + 0x10000);
    EXPECT_EQ(t->Entry(0).metaRecord.Get(), meta + 0x10000);
}

TEST_F(PackFormatTest, MetaRecordsAreFollowedByFillerToAMultipleOfFour) {
    // The first record's 10 bytes round up to 12, so the second starts at 12 and ends at 12 + 16 =
    // 28, which is the span expected below, well inside the 40 bytes available.
    Bytes meta(40, 0);
    PokeWord32(meta, 0, FourCC("ABCD"));
    PokeWord32(meta, 4, 10); // 10 bytes, then 2 of filler
    PokeWord32(meta, 12, kMetaPSL);
    PokeWord32(meta, 16, 16);
    PokeWord32(meta, 20, 0);
    PackFault fault;
    EXPECT_EQ(MetaRecordSpan(meta.data(), 2, 40, fault), 28);
    const MetaRecordHeader* psl = FindMetaRecord(meta.data(), 28, kMetaPSL);
    ASSERT_NE(psl, nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(psl) - meta.data(), 12);
    EXPECT_EQ(FindMetaRecord(meta.data(), 28, FourCC("NONE")), nullptr);
    EXPECT_EQ(MetaRecordSpan(meta.data(), 3, 40, fault), -1); // a third record would start at 28 and claim 0 bytes
}

TEST_F(PackFormatTest, SliceListsAndTablesOfContentsAreCheckedAgainstTheirBytes) {
    // A 16-byte header and two slices of 16 bytes, 48 in all, which is also the size the record
    // states.
    Bytes psl(16 + 2 * 16, 0);
    PokeWord32(psl, 0, kMetaPSL);
    PokeWord32(psl, 4, static_cast<uint32_t>(psl.size()));
    PokeWord32(psl, 8, 2);
    PokeWord32(psl, 16 + 8, 64);
    PokeWord32(psl, 32 + 8, 0xFFFFFFF0); // a negative size counts as nothing
    PackFault fault;
    const auto* record = reinterpret_cast<const MetaRecordHeader*>(psl.data());
    EXPECT_NE(CheckSliceList(record, 64, fault), nullptr);
    // Shows that the negative size is not subtracted: 64 - 16 = 48 would fit into 63 bytes, 64
    // does not.
    EXPECT_EQ(CheckSliceList(record, 63, fault), nullptr);
    EXPECT_NE(std::string(fault.text).find("past the parcel"), std::string::npos) << fault.text;
    // Three slices need 16 + 3 * 16 = 64 bytes, but the record has 48. The parcel size of 1,000 is
    // ample, so the count alone can cause the refusal.
    PokeWord32(psl, 8, 3);
    PackFault past;
    EXPECT_EQ(CheckSliceList(record, 1000, past), nullptr);
    EXPECT_NE(std::string(past.text).find("do not fit"), std::string::npos) << past.text;

    // Two rows whose elements take 48 and 16 bytes, 64 together: a data slice of 64 bytes just
    // holds them, one of 63 does not.
    Bytes toc(32 + 2 * 32, 0);
    PokeWord32(toc, 0, 2);
    PokeWord32(toc, 32, 48);
    PokeWord32(toc, 64, 16);
    PackFault ok, over, rows;
    EXPECT_TRUE(CheckTOC(toc.data(), static_cast<int>(toc.size()), 64, ok));
    EXPECT_FALSE(CheckTOC(toc.data(), static_cast<int>(toc.size()), 63, over));
    EXPECT_NE(std::string(over.text).find("past the data slice"), std::string::npos) << over.text;
    // With 64 bytes given as the table's length, 32 remain after the header, room for one of the
    // two rows.
    EXPECT_FALSE(CheckTOC(toc.data(), 64, 64, rows));
    EXPECT_NE(std::string(rows.text).find("do not fit"), std::string::npos) << rows.text;
}

TEST_F(PackFormatTest, SectorSizesAreWholeTransfersWithinALimit) {
    // 48 is larger than 32 but no multiple of it. The limit plus 32 is still a multiple, so it is
    // refused for its size alone. As a 64-bit number 0xFFFFFFFF stays positive and does not turn
    // into -1.
    for (int64_t size : {int64_t(0), int64_t(16), int64_t(48), int64_t(kMaxSectorSize) + 32, int64_t(0xFFFFFFFF)}) {
        PackFault fault;
        EXPECT_FALSE(CheckSectorSize(size, fault)) << size;
    }
    // The limit itself is still allowed.
    for (int64_t size : {int64_t(32), int64_t(2048), int64_t(kMaxSectorSize)}) {
        PackFault fault;
        EXPECT_TRUE(CheckSectorSize(size, fault)) << size;
    }
}

} // namespace
