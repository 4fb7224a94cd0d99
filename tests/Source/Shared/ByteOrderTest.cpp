/*
 * Checks the types that describe big-endian data in memory. A record written through BE fields is
 * compared byte by byte and read back, and a 32-bit pointer field is set, read and relocated on a
 * block from the engine heap. The last case covers the translation between host and engine
 * addresses that such pointers depend on.
 */
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"
#include "TestSupport.h"

#include <cstddef>
#include <cstring>

namespace {

enum class Kind : uint16_t { A = 0x0102, B = 0xFFFE };

// The fields must pack without padding: uid starts at 12, which is not a multiple of 8, so a
// native uint64_t would be moved to 16.
struct Record {
    BE<uint32_t> id;
    BE<int16_t> delta;
    BE<Kind> kind;
    BE<float> scale;
    BE<uint64_t> uid;
    Pointer32<Record> next;
};
static_assert(sizeof(Record) == 24);
static_assert(offsetof(Record, scale) == 8 && offsetof(Record, uid) == 12 && offsetof(Record, next) == 20);

TEST(ByteOrderTest, FieldsAreStoredBigEndian) {
    Record r;
    r.id = 0x11223344u;
    r.delta = -2;
    r.kind = Kind::B;
    r.scale = 1.0f;
    r.uid = 0x0102030405060708ull;
    // -2 is FF FE in two's complement and 1.0f is 3F 80 00 00. The 20 bytes stop before next,
    // which is not set here.
    const unsigned char expected[20] = {0x11, 0x22, 0x33, 0x44, 0xFF, 0xFE, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00,
                                        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(std::memcmp(&r, expected, sizeof expected), 0);
    EXPECT_EQ(r.id.Get(), 0x11223344u);
    EXPECT_EQ(r.delta.Get(), -2);
    EXPECT_EQ(r.kind.Get(), Kind::B);
    EXPECT_EQ(r.scale.Get(), 1.0f);
    EXPECT_EQ(r.uid.Get(), 0x0102030405060708ull);
}

TEST_F(EngineTest, Pointer32HoldsEngineAddresses) {
    auto* records = static_cast<Record*>(Memory::AllocGlobalHeap(2 * sizeof(Record), Memory::GlobalHeapMain, eMemMgrTag_Debug, false));
    ASSERT_NE(records, nullptr);
    Record& r = records[0];
    r.next.Set(nullptr);
    EXPECT_TRUE(r.next.IsNull());
    EXPECT_EQ(r.next.Get(), nullptr);
    r.next.Set(&records[1]);
    EXPECT_EQ(r.next.Get(), &records[1]);
    EXPECT_EQ(r.next.Word(), Console::EngineAddressOf(&records[1]));

    // Fix-up: a stored offset from the record's start becomes an address.
    r.next.SetWord(static_cast<uint32_t>(sizeof(Record)));
    r.next.Relocate(Console::EngineAddressOf(&r));
    EXPECT_EQ(r.next.Get(), &records[1]);
    Memory::FreeGlobalHeap(records, Memory::GlobalHeapMain);
}

TEST_F(EngineTest, AddressesOutsideTheConsoleMemoryAreFatal) {
    int onHostStack = 0;
    EXPECT_DEATH(Console::EngineAddressOf(&onHostStack), "outside the console's memory");
    EXPECT_DEATH(Console::HostPointerOf(0xFFFFFFF0u), "outside the console's memory");
    // Null is the exception to the range check: it maps to 0 and back without a fatal error.
    EXPECT_EQ(Console::HostPointerOf(0), nullptr);
    EXPECT_EQ(Console::EngineAddressOf(nullptr), 0u);
}

} // namespace
