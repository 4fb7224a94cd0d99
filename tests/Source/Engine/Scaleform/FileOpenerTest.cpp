// Movie files over asset bytes: reads, skips and seeks that never pass the end, validity, the
// opener's lookup by base name with independent positions, and texture files' 18-byte header.
#include "Source/Engine/Scaleform/FileOpener.h"

#include "Source/Engine/Scaleform/GSFMemoryFile.h"
#include "Source/Engine/Scaleform/GTextureMemoryFile.h"
#include "Source/Engine/Scaleform/HeapAllocator.h"
#include "TestSupport.h"

#include <array>
#include <cstring>

namespace {

using Scaleform::GSFMemoryFile;

// Checks movie files made over bytes in memory and the opener that hands them out by name. The
// fixture installs its own heap as the global allocator and fills 100 bytes so that each equals
// its offset, so a value read tells where it came from. The first tests build files straight over
// these bytes, while the later ones register a file with an opener, drop their own reference and
// read through what OpenFile returns.
class MovieFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        heap.Create();
        GMemory::SetAllocator(&heap);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    }
    void TearDown() override {
        // The global allocator is cleared before the heap goes, so it does not point at a
        // destroyed heap between tests.
        GMemory::SetAllocator(nullptr);
        heap.Destroy();
        EngineTest::TearDown();
    }
    Scaleform::HeapAllocator heap;
    std::array<unsigned char, 100> bytes{};
};

TEST_F(MovieFileTest, ReadsSkipsAndSeeksStayWithinTheFile) {
    GSFMemoryFile f(bytes.data(), 100, "menu.gfx", 0);
    EXPECT_TRUE(f.IsValid());
    EXPECT_STREQ(f.GetFilePath(), "menu.gfx");
    uint8_t buffer[16] = {};
    EXPECT_EQ(f.Seek(96, 0), 96);
    // From 96 there are 100 - 96 = 4 bytes left, so a request for 10 is cut to 4 and the position
    // stops at 100.
    EXPECT_EQ(f.Read(buffer, 10), 4);
    EXPECT_EQ(buffer[0], 96);
    EXPECT_EQ(f.Tell(), 100);
    EXPECT_EQ(f.Read(buffer, 10), 0);
    struct SeekCase {
        int offset, origin, want;
    } seeks[] = {{0, 2, 100}, {5, 2, 95}, {101, 0, 100}, {101, 2, 0}, {10, 0, 10}, {20, 1, 30}, {200, 1, 100}, {7, 9, 100}};
    // The cases share one file, so order matters: {20, 1} counts from the 10 the case before left
    // and gives 30, then {200, 1} is held at 100. Origin 2 counts back from the end, so 5 gives 95
    // and 101 stops at 0. The unknown origin 9 gives 100, where the file already stood.
    for (const SeekCase& c : seeks) EXPECT_EQ(f.Seek(c.offset, c.origin), c.want) << c.offset << " from " << c.origin;
    f.Seek(60, 0);
    EXPECT_EQ(f.SkipBytes(100), 40);
    EXPECT_EQ(f.Tell(), 100);
    EXPECT_EQ(f.BytesAvailable(), 0);
    EXPECT_EQ(f.LSeek(5, 2), 95);

    f.Seek(20, 0);
    EXPECT_FALSE(f.ChangeSize(-1));
    EXPECT_EQ(f.GetLength(), 100);
    // Shrinking to 10 also pulls the position back from 20, which would otherwise lie past the new
    // end.
    EXPECT_TRUE(f.ChangeSize(10));
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_TRUE(f.ChangeSize(1000));
    f.Seek(95, 0);
    EXPECT_EQ(f.Read(buffer, 16), 5) << "never past the bytes the file was made over";
    EXPECT_EQ(f.Write(buffer, 4), 0);
    EXPECT_FALSE(f.IsWritable());
    f.Close();
    EXPECT_FALSE(f.IsValid());
}

TEST_F(MovieFileTest, AFileNeedsBytesBeyondItsHeaderToBeValid) {
    EXPECT_FALSE(GSFMemoryFile(bytes.data(), 0, "a", 0).IsValid());
    EXPECT_FALSE(GSFMemoryFile(nullptr, 100, "a", 0).IsValid());
    // 18 bytes less an 18-byte header leave no data.
    EXPECT_FALSE(GSFMemoryFile(bytes.data(), 18, "a", 18).IsValid());
    EXPECT_TRUE(GSFMemoryFile(bytes.data(), 1, "a", 0).IsValid());
}

TEST_F(MovieFileTest, TheOpenerServesRegisteredNamesByBaseNameWithTheirOwnPositions) {
    Scaleform::FileOpener opener;
    auto* registered = new GSFMemoryFile(bytes.data(), 100, "hud.gfx", 0);
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(opener.AddMemFile(registered));
    registered->Release(); // the list holds it now
    // The whole base name must match; a shared beginning such as "hud" is not enough.
    EXPECT_EQ(opener.OpenFile("hud2.gfx"), nullptr);
    GFile* a = opener.OpenFile("menus/hud.gfx");
    GFile* b = opener.OpenFile("hud.gfx");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetRefCountMode(), 1u);
    EXPECT_EQ(a->Tell(), 0);
    uint8_t buffer[8] = {};
    a->Read(buffer, 8);
    EXPECT_EQ(a->Tell(), 8);
    EXPECT_EQ(b->Tell(), 0) << "positions are the files' own";
    b->Read(buffer, 1);
    EXPECT_EQ(buffer[0], 0) << "the same bytes";
    a->Release();
    b->Release();
    // Removal goes by base name too, so the folder "x/" makes no difference.
    opener.RemoveFile("x/hud.gfx");
    EXPECT_EQ(opener.OpenFile("hud.gfx"), nullptr);
    EXPECT_EQ(opener.fileList.size, 0);
}

TEST_F(MovieFileTest, ATextureFileReadsItsEighteenHeaderBytesFirst) {
    Scaleform::FileOpener opener;
    auto* registered = new GSFMemoryFile(bytes.data(), 100, "logo.tga", 0);
    opener.AddMemFile(registered);
    registered->Release();
    GFile* tex = opener.OpenFile("logo.tga");
    ASSERT_NE(tex, nullptr);
    uint8_t buffer[20];
    // Filled with 0xFF first, so the zeros checked below must have been written by Read.
    std::memset(buffer, 0xFF, sizeof buffer);
    EXPECT_EQ(tex->Read(buffer, 20), 20);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[18], 0);
    EXPECT_EQ(buffer[19], 1) << "then the data from its first byte";
    EXPECT_EQ(tex->Tell(), 20);
    uint8_t rest[200];
    // The file is 18 + 100 = 118 bytes long as read, and 20 are gone, which leaves 98.
    EXPECT_EQ(tex->Read(rest, 200), 98) << "the data's 100 bytes after the header";
    tex->Release();
}

} // namespace
