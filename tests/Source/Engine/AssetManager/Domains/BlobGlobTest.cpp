/*
 * Checks the registration of blobs: InsertBlobloid takes a blob's arguments, has its pointers
 * fixed by the type's callback, and returns a handle or null. Record and Havok build the raw
 * bytes, FixTestRecord notes where the record was found, and Holder notes what the domain was
 * told. Tests then look at the handle, at the manager's list and at the captured debug output.
 * Many end with MainAtStart, which shows that both accepted and refused blobs gave their memory
 * back.
 */
#include "Engine/Schema/Fixup.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/AssetManager/Domains/MemFastAlloc.h"
#include "Source/Engine/World/WorldTestSupport.h"
#include "Source/Shared/ByteOrder.h"

#include <string>

namespace {

using Domains::BlobAddArg;
using Domains::BlobGlob::InsertBlobloid;
using World::EntityHandleBase;

constexpr uint32_t kPlatformTid = 73;
constexpr uint32_t kDomain = 0x4, kOtherDomain = 0x8;

// Records the domain's side of registrations.
class Holder : public Domains::BlobHolder {
public:
    void BlobInserted(uint64_t uid, EntityHandleBase* h) override { inserted.push_back({uid, h}); }
    void BlobReplacing(EntityHandleBase* old) override { replaced.push_back(old); }
    std::vector<std::pair<uint64_t, EntityHandleBase*>> inserted;
    std::vector<EntityHandleBase*> replaced;
};

// The test records: a name pointer at +0 and an optional pointer at +4.
unsigned char* gRecord;
// Remembers the address it was called for, so a test can tell where the record was found, or from
// a null gRecord that no fix ran. Checking stops at the first field that fails.
bool FixTestRecord(Zozu::Fixup& f, uint32_t at) {
    gRecord = f.Record() + at;
    return f.Always(at, "name") && f.Optional(at + 4, "extra");
}

// Fields are written big-endian, as the fix reads them. A size of 6 leaves the name whole but cuts
// the optional pointer at +4 after two of its four bytes.
std::vector<unsigned char> Record(uint32_t name, uint32_t extra = 0, size_t size = 16) {
    std::vector<unsigned char> b(size);
    Shared::StoreBE<uint32_t>(b.data(), name);
    // A record cut short has no room for its optional pointer.
    if (size >= 8) Shared::StoreBE<uint32_t>(b.data() + 4, extra);
    return b;
}

// The prefix is a 16-byte header followed by length bytes, all zero apart from the first two
// words. With a length of 32 the record therefore starts at 16 + 32 = 48.
std::vector<unsigned char> Havok(uint32_t length, const std::vector<unsigned char>& record) {
    std::vector<unsigned char> b(16 + length);
    Shared::StoreBE<uint32_t>(b.data(), Domains::kHavokPrefix);
    Shared::StoreBE<uint32_t>(b.data() + 4, length);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

class BlobGlobTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Util::g_rttidDataTable[kPlatformTid].fixCB = &FixTestRecord;
        gRecord = nullptr;
    }
    EntityHandleBase* Insert(uint64_t uid, BlobAddArg arg, uint32_t domain = kDomain) { return InsertBlobloid(uid, &arg, domain, &holder); }
    static const uint32_t kPlatform;
    // Every block back and merged: the volume as it started.
    static bool MainAtStart() {
        // One update has to run first, so that blocks released by the test are really back before
        // the lists are read. With nothing allocated, just one entry may be in use; a volume still
        // split into several free pieces would need more and fail.
        Domains::dynaMemModule->Update(0);
        Domains::MemVolume& v = Main();
        return v.mat.allocList.Empty() && v.mat.numUnused == v.mat.numEntries - 1;
    }
    Holder holder;
};
const uint32_t BlobGlobTest::kPlatform = xStrHash("Platform");

TEST_F(BlobGlobTest, ANewIdIsRegisteredFixedAndFiledWithItsDomain) {
    // The name holds offset 8 and becomes the engine address of data + 8. The optional pointer
    // holds 0 and must stay 0 instead of turning into the address of the record itself.
    EntityHandleBase* h = Insert(42, Blob(kPlatform, Record(8, 0)));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Mgr().FindHandle(42), h);
    EXPECT_EQ(h->typeID, kPlatformTid);
    EXPECT_EQ(h->domRefMaskList, kDomain);
    EXPECT_EQ(h->memOwnerRefMask, kDomain);
    EXPECT_EQ(h->blobFlags, 1);
    auto* data = static_cast<unsigned char*>(h->BlobData());
    EXPECT_EQ(gRecord, data);
    EXPECT_EQ(Shared::LoadBE<uint32_t>(data), Console::EngineAddressOf(data) + 8);
    EXPECT_EQ(Shared::LoadBE<uint32_t>(data + 4), 0u);
    EXPECT_EQ(holder.inserted, (std::vector<std::pair<uint64_t, EntityHandleBase*>>{{42, h}}));
    Mgr().RemoveHandle(h);
    EXPECT_TRUE(MainAtStart());
}

TEST_F(BlobGlobTest, MoreSpecificLanguagesReplaceAndTheRestIsRefused) {
    // The language goes from neutral 0 to primary 0x9 to full 0x409, and each step replaces the
    // copy before it. After that every copy that is no more specific is refused, including a
    // second 0x409.
    EntityHandleBase* neutral = Insert(7, Blob(kPlatform, Record(8), 0));
    ASSERT_NE(neutral, nullptr);
    EntityHandleBase* primary = Insert(7, Blob(kPlatform, Record(8), 0x9));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(holder.replaced, (std::vector<EntityHandleBase*>{neutral}));
    EXPECT_EQ(Mgr().handleList.size, 1); // the neutral copy is gone
    EntityHandleBase* full = Insert(7, Blob(kPlatform, Record(8), 0x409));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(Mgr().FindHandle(7)->langID, 0x409);
    for (uint16_t lang : {0x9, 0x0, 0x409}) EXPECT_EQ(Insert(7, Blob(kPlatform, Record(8), lang)), nullptr) << lang;
    EntityHandleBase* other = Insert(8, Blob(kPlatform, Record(8), 0x9));
    EXPECT_EQ(Insert(8, Blob(kPlatform, Record(8), 0x9)), nullptr); // same language: the first copy stays
    EXPECT_EQ(Mgr().FindHandle(8), other);
    EXPECT_EQ(Mgr().handleList.size, 2);
    // Refused copies gave their blocks back; removing the handles gives back the rest.
    Mgr().RemoveHandle(Mgr().FindHandle(7));
    Mgr().RemoveHandle(other);
    EXPECT_TRUE(MainAtStart());
}

TEST_F(BlobGlobTest, AReplacedHandleThatAnotherDomainHoldsStaysWithItsMemory) {
    EntityHandleBase* shared = Insert(9, Blob(kPlatform, Record(8), 0));
    // The extra bit stands for a second domain that holds the same handle. Replacing it may then
    // only take this domain's bit away: the handle and its memory pass to the other domain, and
    // the manager lists two handles for id 9 while a lookup finds the newer one.
    shared->domRefMaskList |= kOtherDomain;
    EntityHandleBase* mine = Insert(9, Blob(kPlatform, Record(8), 0x9));
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(shared->domRefMaskList, kOtherDomain);
    EXPECT_EQ(shared->memOwnerRefMask, kOtherDomain);
    EXPECT_EQ(Mgr().FindHandle(9), mine);
    EXPECT_EQ(Mgr().handleList.size, 2);
    // A handle whose entity is active is not replaced.
    Util::g_rttidDataTable[kPlatformTid].createCB = &Create;
    mine->Activate(Util::Referrer{});
    EXPECT_EQ(Insert(9, Blob(kPlatform, Record(8), 0x409)), nullptr);
    EXPECT_NE(Captured().find("blob 0x0000000000000009 Platform refused: the handle it would replace is active"), std::string::npos);
    EXPECT_EQ(Mgr().FindHandle(9), mine);
}

TEST_F(BlobGlobTest, TheHavokPrefixMovesTheRecordAndIsChecked) {
    // The name holds offset 0, which for a required pointer means the start of the record, not
    // null. It must become the address of data + 48, not of data, or every offset behind a prefix
    // would be off by 48.
    EntityHandleBase* h = Insert(1, Blob(kPlatform, Havok(32, Record(0))));
    ASSERT_NE(h, nullptr);
    auto* data = static_cast<unsigned char*>(h->BlobData());
    EXPECT_EQ(gRecord, data + 48);
    EXPECT_EQ(Shared::LoadBE<uint32_t>(data + 48), Console::EngineAddressOf(data + 48)); // offsets count from the record
    // A different length, 16 + 48 = 64, shows that the record's place is computed from the prefix
    // and is not a constant.
    EXPECT_NE(Insert(2, Blob(kPlatform, Havok(48, Record(0)))), nullptr);
    EXPECT_EQ(gRecord, static_cast<unsigned char*>(Mgr().FindHandle(2)->BlobData()) + 64);
    // The first blob is 16 + 32 + 16 = 64 bytes long but claims a length of 1000. The second has
    // the prefix word yet ends after 12 of the header's 16 bytes, so the header itself must be
    // checked before its length is used.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } bad[] = {
        {"length past the blob", [] { auto b = Havok(32, Record(0)); Shared::StoreBE<uint32_t>(b.data() + 4, 1000); return b; }()},
        {"header cut short", [] { auto b = Havok(0, {}); b.resize(12); return b; }()},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(Insert(3, Blob(kPlatform, c.bytes)), nullptr) << c.what;
        EXPECT_NE(Captured().find("blob 0x0000000000000003 Platform refused: its 'HAVK' prefix runs past its"), std::string::npos) << c.what;
        ClearCaptured();
    }
    EXPECT_EQ(Mgr().FindHandle(3), nullptr);
}

TEST_F(BlobGlobTest, BadBlobsAreRefusedWithTheirFaultAndTheOlderCopyKept) {
    // This copy stays registered through all cases. Each bad blob carries the more specific
    // language 0x9 and would replace it if it were valid, so a refusal must come before the older
    // copy is touched.
    EntityHandleBase* neutral = Insert(5, Blob(kPlatform, Record(8), 0));
    // The two record cases fail in the fix: 0x100 lies beyond a 16-byte blob, and the pointer at
    // +4 needs 8 bytes where the blob has 6. The other three fail on size alone, where 65 is one
    // more than the block's 64 and a negative size must not pass as a small one.
    const struct {
        const char* what;
        BlobAddArg arg;
        const char* message;
    } cases[] = {
        {"record offset past the end", Blob(kPlatform, Record(0x100), 0x9),
         "blob 0x0000000000000005 Platform refused: Platform: name (+0) holds offset 0x100, past the blob's end (16 bytes)"},
        {"record past the end", Blob(kPlatform, Record(0, 0, 6), 0x9),
         "blob 0x0000000000000005 Platform refused: Platform: extra (+4) lies past the blob's end (6 bytes)"},
        {"size past the block", [this] { auto a = Blob(kPlatform, Record(8), 0x9); a.blobSize = 65; return a; }(),
         "blob 0x0000000000000005 Platform refused: size 65, its block holds 64"},
        {"negative size", [this] { auto a = Blob(kPlatform, Record(8), 0x9); a.blobSize = -1; return a; }(),
         "blob 0x0000000000000005 Platform refused: size -1, its block holds 64"},
        {"bytes without a block", BlobAddArg{static_cast<int32_t>(kPlatform), 4, nullptr, 0, 1, 0x9, nullptr},
         "blob 0x0000000000000005 Platform refused: size 4, its block holds 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Insert(5, c.arg), nullptr) << c.what;
        EXPECT_NE(Captured().find(c.message), std::string::npos) << c.what << ": " << Captured();
        EXPECT_EQ(Mgr().FindHandle(5), neutral) << c.what;
        ClearCaptured();
    }
    // The domain must not hear of a replacement that did not happen.
    EXPECT_TRUE(holder.replaced.empty());
    Mgr().RemoveHandle(neutral);
    EXPECT_TRUE(MainAtStart());
}

TEST_F(BlobGlobTest, FlagTwoFromTheDiscIsClearedAndReported) {
    // The blob arrives with 0x03 and keeps 0x01. The last check shows why the flag matters: the
    // data must still be read from the memory block, not from an allocator that was never given.
    EntityHandleBase* h = Insert(6, Blob(kPlatform, Record(8), 0, 0x03));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->blobFlags, 0x01);
    EXPECT_NE(Captured().find("blob 0x0000000000000006: flag 0x02 from the disc ignored"), std::string::npos);
    EXPECT_EQ(h->BlobData(), h->memHandle->Data());
}

TEST_F(BlobGlobTest, ACopiedBlobLivesInTheHeapAndItsBlockIsReleased) {
    BlobAddArg arg = Blob(kPlatform, Record(8));
    // The block's address is noted now, because the insert gives the block back and the data must
    // turn out to live elsewhere.
    unsigned char* block = static_cast<unsigned char*>(arg.blobHandle->Data());
    arg.customAlloc = Domains::MemFastAlloc::Create();
    EntityHandleBase* h = Insert(11, arg);
    ASSERT_NE(h, nullptr);
    // Here 0x02 is set by the registration itself, as the blob came with its own allocator.
    EXPECT_EQ(h->blobFlags, 0x03);
    auto* data = static_cast<unsigned char*>(h->BlobData());
    EXPECT_NE(data, block);
    EXPECT_EQ(data, static_cast<Domains::MemFastAlloc*>(h->customAlloc)->data);
    // The pointer is relative to the copy in the heap. Fixing before copying would leave an
    // address inside the released block.
    EXPECT_EQ(Shared::LoadBE<uint32_t>(data), Console::EngineAddressOf(data) + 8); // fixed where it lives
    EXPECT_TRUE(MainAtStart());
    // A refused copy gives back both its block and its allocator.
    BlobAddArg dup = Blob(kPlatform, Record(8));
    dup.customAlloc = Domains::MemFastAlloc::Create();
    EXPECT_EQ(Insert(11, dup), nullptr);
    EXPECT_TRUE(MainAtStart());
    Mgr().RemoveHandle(h);
}

TEST_F(BlobGlobTest, TypesWithoutAFixKeepTheirBytes) {
    // As offsets both values would lie far past the end of 16 bytes, so a fix would refuse the
    // blob. Unchanged bytes show that the type was registered without one.
    const std::vector<unsigned char> bytes = Record(0x7FFFFFFF, 0x7FFFFFFF);
    EntityHandleBase* raw = Insert(12, Blob(xStrHash("RawBlob"), bytes));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::memcmp(raw->BlobData(), bytes.data(), bytes.size()), 0);
    // This type does have a fix, but an empty blob has no record to give it. The handle is still
    // made, with null data, and gRecord stays null.
    EntityHandleBase* empty = Insert(13, Blob(kPlatform, {}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->BlobData(), nullptr);
    EXPECT_EQ(gRecord, nullptr);
}

} // namespace
