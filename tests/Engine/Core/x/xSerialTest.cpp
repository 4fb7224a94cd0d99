#include "Engine/Core/x/xSerial.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zMain.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t Id(const char (&chars)[5]) { return xSerialMakeId(chars); }

class xSerialTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The buffers each case's start builds live in a memory level of its own, popped when the case ends.
        memoryLevel_ = xMemPushBase();
        ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
    }
    void TearDown() override {
        xSerialShutdown();
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }
    int memoryLevel_ = 0;

    static const unsigned char* Buffer() { return reinterpret_cast<const unsigned char*>(g_xserdata.bitbuf); }
    static std::vector<unsigned char> Bytes(int offset, int count) { return {Buffer() + offset, Buffer() + offset + count}; }
    static std::vector<unsigned char> Snapshot() { return Bytes(0, g_xserdata.buf_bytcnt); }
    static bool AllZero(int offset, int count) {
        for (int i = 0; i < count; ++i)
            if (Buffer()[offset + i] != 0) return false;
        return true;
    }
};

TEST(xSerialSizeTable, HoldsTheGameRowsInOrder) {
    const char* ids[] = {"PLYE", "NSID", "JU01", "JU02", "JUA3", "JU04", "RG01", "RG02", "DG01", "PF01", "CVA3",
                         "SKA0", "SKA1", "SKM1", "SKM2", "SKM3", "SKM4", "MNUS", "CNTR", "GLBL", "ACHI", "JUNK"};
    const int sizes[] = {328, 124, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024,
                         1024, 1024, 1024, 1024, 1024, 1024, 2048, 4096, 4096, 1024, 1024};
    for (int i = 0; i < kSerialSizeRows; ++i) {
        const auto* c = reinterpret_cast<const unsigned char*>(ids[i]);
        EXPECT_EQ(g_xser_sizeinfo[i].idtag, (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | c[3]) << "row " << i + 1;
        EXPECT_EQ(g_xser_sizeinfo[i].needsize, sizes[i]) << "row " << i + 1;
    }
    EXPECT_EQ(g_xser_sizeinfo[kSerialSizeRows].idtag, 0u);
    EXPECT_EQ(Id("PLYE"), 0x504C5945u);
}

TEST_F(xSerialTest, LayoutOffsetsOfTheGameTable) {
    EXPECT_EQ(g_xserdata.buf_bytcnt, 87492);
    struct Case {
        uint32_t id;
        int offset;
        int size;
    };
    const Case cases[] = {
        {Id("PLYE"), 0, 328},       {Id("NSID"), 328, 124},    {Id("JU01"), 452, 1024},   {Id("JU02"), 1476, 1024},
        {Id("SKM4"), 14788, 1024},  {Id("MNUS"), 15812, 2048}, {Id("CNTR"), 17860, 4096}, {Id("GLBL"), 21956, 4096},
        {Id("ACHI"), 26052, 1024},  {Id("JUNK"), 27076, 1024},
    };
    for (const Case& c : cases) {
        const st_SERIAL_CLIENTINFO* client = XSER_get_client(c.id);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->trueoff, c.offset) << std::hex << c.id;
        EXPECT_EQ(client->actsize, c.size) << std::hex << c.id;
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(client->membuf), Buffer() + c.offset);
    }
    // Spare areas follow in order of first use, 1,024 bytes apart, the last ending the buffer.
    for (int i = 0; i < 58; ++i) {
        const st_SERIAL_CLIENTINFO* spare = XSER_get_client(0x1000 + static_cast<uint32_t>(i));
        ASSERT_NE(spare, nullptr);
        EXPECT_EQ(spare->trueoff, 28100 + 1024 * i);
        EXPECT_EQ(spare->actsize, kSerialSpareIdOffset);
    }
    EXPECT_EQ(28100 + 58 * 1024, g_xserdata.buf_bytcnt);
}

TEST_F(xSerialTest, BitsFillWordsFromBitZeroAndWordsAreBigEndian) {
    xSerial s;
    s.setClient(Id("PLYE"));
    EXPECT_EQ(s.Write(static_cast<char>(0x01)), 8);
    EXPECT_EQ(s.Write(static_cast<char>(0x80)), 8);
    // Bits 0 and 15 of the first word.
    EXPECT_EQ(Bytes(0, 4), (std::vector<unsigned char>{0x00, 0x00, 0x80, 0x01}));
    EXPECT_EQ(g_xserdata.bitbuf[0].Get(), 0x8001u);

    // Numbers go most significant byte first.
    s.setClient(Id("NSID"));
    s.Write(0x11223344);
    EXPECT_EQ(g_xserdata.bitbuf[328 / 4].Get(), 0x44332211u);
    EXPECT_EQ(s.bittally, 32);
}

TEST_F(xSerialTest, EveryWriterRoundTripsThroughItsReader) {
    xSerial w;
    w.setClient(Id("GLBL"));
    const char text[] = "state";
    const unsigned long long wide[2] = {0x0102030405060708ull, 0xFFFFFFFF00000001ull};
    const uint32_t words[2] = {0xDEADBEEF, 0x5};
    EXPECT_EQ(w.Write(static_cast<char>(-1)), 8);
    EXPECT_EQ(w.Write(static_cast<short>(-12345)), 16);
    EXPECT_EQ(w.Write(-7), 32);
    EXPECT_EQ(w.Write(-1234567890123ll), 64);
    EXPECT_EQ(w.Write(1.5f), 32);
    EXPECT_EQ(w.Write(text, 5), 40);
    EXPECT_EQ(w.Write(wide, 2), 128);
    EXPECT_EQ(w.Write(words, 0, -35), 35);
    EXPECT_EQ(w.Write_b1(3), 1);
    EXPECT_EQ(w.Write(words, 4, 0), 0);
    EXPECT_EQ(w.warned, 0);

    xSerial r;
    r.setClient(Id("GLBL"));
    char c = 0;
    short sh = 0;
    int i = 0;
    long long ll = 0;
    int f = 0;
    char t[6] = {};
    unsigned long long u[2] = {};
    uint32_t back[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    int bit = 2;
    r.Read(&c);
    r.Read(&sh);
    r.Read(&i);
    r.Read(&ll);
    r.Read(&f);
    r.Read(t, 5);
    r.Read(u, 2);
    EXPECT_EQ(r.Read(back, 0, -35), 35);
    EXPECT_EQ(r.Read_b1(&bit), 1);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(sh, -12345);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ll, -1234567890123ll);
    float value;
    std::memcpy(&value, &f, 4);
    EXPECT_EQ(value, 1.5f);
    EXPECT_STREQ(t, "state");
    EXPECT_EQ(u[0], wide[0]);
    EXPECT_EQ(u[1], wide[1]);
    // Only the bits read change: 35 bits, the rest of the second word stays.
    EXPECT_EQ(back[0], 0xDEADBEEFu);
    EXPECT_EQ(back[1], 0xFFFFFFF8u | 0x5u);
    EXPECT_EQ(bit, 3); // Write_b1(3) stored 1; Read_b1 changes only bit 0
    EXPECT_EQ(r.bittally, w.bittally);
    EXPECT_EQ(r.warned, 0);
}

TEST_F(xSerialTest, CharRoundTripCountsEightBits) {
    xSerial s;
    s.setClient(Id("JU01"));
    s.Write(static_cast<char>(0xFF));
    s.setClient(Id("JU01"));
    char c = 0;
    EXPECT_EQ(s.Read(&c), 8);
    EXPECT_EQ(static_cast<unsigned char>(c), 0xFF);
    EXPECT_EQ(s.bittally, 8);
}

TEST_F(xSerialTest, WritesPastAnAreaAreDroppedAndTheNextAreaIsUntouched) {
    struct Case {
        uint32_t id;
        int bytes;        // bytes written
        int kept;         // bytes that fit
        int nextOffset;   // where the following area begins
    };
    const Case cases[] = {
        {Id("PLYE"), 329, 328, 328},
        {Id("JUNK"), 1025, 1024, 28100},
        {0x5350A001, 1025, kSerialSpareIdOffset, 28100 + 1024},
    };
    std::vector<char> data(2048, static_cast<char>(0xA5));
    for (const Case& c : cases) {
        const std::vector<unsigned char> before = Snapshot();
        xSerial s;
        s.setClient(c.id);
        EXPECT_EQ(s.Write(data.data(), c.bytes), c.bytes * 8);
        EXPECT_EQ(s.warned, 1) << std::hex << c.id;
        EXPECT_EQ(s.bittally, c.kept * 8);
        EXPECT_EQ(Bytes(c.nextOffset, 1024), std::vector<unsigned char>(before.begin() + c.nextOffset, before.begin() + c.nextOffset + 1024));

        // Reading past the end gives zero bits and warns.
        std::vector<char> back(static_cast<size_t>(c.bytes), 0x7F);
        s.setClient(c.id);
        s.Read(back.data(), c.bytes);
        EXPECT_EQ(s.warned, 1);
        EXPECT_EQ(back[static_cast<size_t>(c.kept - 1)], static_cast<char>(0xA5));
        EXPECT_EQ(back[static_cast<size_t>(c.kept)], 0);
    }
    // The spare area's id word survived the overflowing write.
    EXPECT_EQ(XSER_get_client(0x5350A001)->trueoff, 28100);
}

TEST_F(xSerialTest, IdsBeyondTheClientLimitAreRefused) {
    for (uint32_t i = 0; i < 58; ++i) ASSERT_NE(XSER_get_client(0x2000 + i), nullptr);
    ClearCaptured();
    EXPECT_EQ(XSER_get_client(0x3000), nullptr);
    EXPECT_NE(Captured().find("xSerial: no client area left for id 0x00003000 (80 clients)"), std::string::npos);
    xSerial s;
    s.setClient(0x3000);
    EXPECT_EQ(s.ctxtdata, nullptr);
    const std::vector<unsigned char> before = Snapshot();
    s.Write(12345);
    EXPECT_EQ(s.warned, 1);
    EXPECT_EQ(Snapshot(), before);
    int v = 99;
    s.Read(&v);
    EXPECT_EQ(v, 0);
    // Known ids still resolve.
    EXPECT_NE(XSER_get_client(0x2000 + 57), nullptr);
    EXPECT_EQ(XSER_get_client(0), nullptr);
}

TEST_F(xSerialTest, SpareAssignmentTravelsWithTheBuffer) {
    const uint32_t a = 0x41414141;
    const uint32_t b = 0x42424242;
    xSerial s;
    s.setClient(a);
    s.Write(111);
    s.setClient(b);
    s.Write(222);
    EXPECT_EQ(XSER_get_client(a)->trueoff, 28100);
    const std::vector<unsigned char> saved = Snapshot();

    // A new game in another run: the ids come in the other order and take each other's areas.
    xSerialWipeMainBuffer();
    s.setClient(b);
    s.Write(-1);
    s.setClient(a);
    s.Write(-2);
    EXPECT_EQ(XSER_get_client(b)->trueoff, 28100);

    // Loading the save gives every client its own state back.
    std::memcpy(static_cast<void*>(g_xserdata.bitbuf), saved.data(), saved.size());
    int v = 0;
    s.setClient(a);
    s.Read(&v);
    EXPECT_EQ(v, 111);
    s.setClient(b);
    s.Read(&v);
    EXPECT_EQ(v, 222);
    // A new id takes the first free area.
    EXPECT_EQ(XSER_get_client(0x43434343)->trueoff, 28100 + 2048);
}

TEST_F(xSerialTest, CorruptSpareIdsFreeTheirAreas) {
    // A spare area claiming a row's id, and two claiming the same id: only the first of these counts.
    auto idWord = [](int spare) { return g_xserdata.bitbuf + (28100 + 1024 * spare + kSerialSpareIdOffset) / 4; };
    *idWord(0) = Id("GLBL");
    *idWord(1) = 0x77;
    *idWord(2) = 0x77;
    EXPECT_EQ(XSER_get_client(Id("GLBL"))->trueoff, 21956);
    EXPECT_EQ(XSER_get_client(0x77)->trueoff, 28100 + 1024);
    EXPECT_EQ(idWord(0)->Get(), 0u);
    EXPECT_EQ(idWord(2)->Get(), 0u);
    EXPECT_EQ(XSER_get_client(0x78)->trueoff, 28100);
    EXPECT_EQ(XSER_get_client(0x79)->trueoff, 28100 + 2048);
}

std::vector<uint32_t> gVisited;
int Visit(uint32_t id, xSerial* cursor) {
    gVisited.push_back(id);
    EXPECT_EQ(cursor->idtag, id);
    EXPECT_EQ(cursor->bittally, 0);
    return id == Id("JUNK") ? 0 : 1;
}

TEST_F(xSerialTest, TraverseVisitsClientsInAscendingIdOrderUntilTold) {
    XSER_get_client(0xF0000000); // above every row, unsigned
    XSER_get_client(0x00000010);
    gVisited.clear();
    xSerialTraverse(Visit);
    ASSERT_FALSE(gVisited.empty());
    EXPECT_EQ(gVisited.front(), 0x10u);
    for (size_t i = 1; i < gVisited.size(); ++i) EXPECT_LT(gVisited[i - 1], gVisited[i]);
    EXPECT_EQ(gVisited.back(), Id("JUNK")); // stopped there: 'JUNK' sorts before 'MNUS' and the rest
    EXPECT_EQ(std::count(gVisited.begin(), gVisited.end(), 0xF0000000u), 0);
}

TEST_F(xSerialTest, SecondStartOnlyCountsAndBackupRestores) {
    xSerial s;
    s.setClient(Id("ACHI"));
    s.Write(42);
    BE<uint32_t>* buffer = g_xserdata.bitbuf;
    EXPECT_EQ(xSerialStartup(10, nullptr), 2);
    EXPECT_EQ(g_xserdata.bitbuf, buffer);
    EXPECT_EQ(g_xserdata.buf_bytcnt, 87492);
    xSerialShutdown();
    EXPECT_EQ(g_serinit, 1);

    xSerialSetBackUpBuffer();
    xSerialWipeMainBuffer();
    EXPECT_TRUE(AllZero(0, g_xserdata.buf_bytcnt));
    xSerialLoadBackUpBuffer();
    int v = 0;
    s.setClient(Id("ACHI"));
    s.Read(&v);
    EXPECT_EQ(v, 42);
}

// Stops the serializer its test started, so that the next start builds its buffers anew.
class xSerialStart : public ::testing::Test {
protected:
    void TearDown() override { xSerialShutdown(); }
};

TEST_F(xSerialStart, SmallTableRoundsSizesAndFillsTheRestWithSpares) {
    Host::GetHarness().Reset();
    Host::GetHarness().SetCapture(true);
    xMemInitAllocList();
    const st_SERIAL_PERCID_SIZE table[] = {{Id("BBBB"), 5}, {Id("AAAA"), 8}, {0, 0}};
    ASSERT_EQ(xSerialStartup(4, table), 1);
    EXPECT_EQ(g_xserdata.buf_bytcnt, 8 + 8 + 2 * 1024);
    EXPECT_EQ(XSER_get_client(Id("BBBB"))->actsize, 8);
    EXPECT_EQ(XSER_get_client(Id("AAAA"))->trueoff, 8);
    EXPECT_EQ(XSER_get_client(7)->trueoff, 16);
}

// The game starts the serializer once and keeps its buffers for the whole run; the test cases start
// and stop it, most of them in a memory level of their own that is popped when the case ends. A case
// that leaves the serializer stopped leaves it, for the cases after it in the program, as a program
// that never started it: none of them copies into or out of buffers already given back.
class StoppedSerializerForgotten : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (g_serinit != 0) return;
        std::memset(static_cast<void*>(&g_xserdata), 0, sizeof g_xserdata);
        g_initbitbuf = nullptr;
    }
};

const bool gForgetsAStoppedSerializer = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StoppedSerializerForgotten);
    return true;
}();

} // namespace
