/*
 * Tests how a File finds a device for a name, how names are made into full paths, and how the
 * disc-backed device behaves. Fake factories and devices cover the search order and the closing
 * rules without touching a disc. The LFDevice tests then start the real module and open a 33-byte
 * file through the same File interface. Factories are registered between Startup(0) and
 * Startup(1), and opens follow the second phase.
 */
#include "Source/Engine/IO/File.h"

#include "Source/Engine/IO/FileModules.h"
#include "Source/Engine/IO/LFDevice.h"
#include "Source/Engine/IO/MediaCmd.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace IO;

// Names of the factories whose Compatible was called, in call order. FileTest clears it before
// each test.
std::vector<std::string> gAsked;

// A device without data whose Close succeeds or fails as the constructor says, and which counts
// the attempts.
class NullDevice : public FileDevice {
public:
    explicit NullDevice(bool closes) : closes_(closes) {}
    bool Close(FileError&) override {
        ++closeCalls;
        return closes_;
    }
    bool Seek(long long, File::SeekOrigin, FileError&) override { return true; }
    long long Tell(FileError&) override { return 0; }
    long long Size(FileError&) override { return 0; }
    long long ReadSize(FileError&) override { return 0; }
    long long ReadAlign(FileError&) override { return 1; }
    int closeCalls = 0;

private:
    bool closes_;
};

// Logs each Compatible call and returns a fixed answer. A null device makes a compatible factory
// fail at the open itself.
class FakeFactory : public FileDeviceFactory {
public:
    FakeFactory(const char* n, int p, bool compatible, NullDevice* device)
        : FileDeviceFactory(n, p), compatible_(compatible), device_(device) {}
    bool Compatible(const char*, int) override {
        gAsked.push_back(name);
        return compatible_;
    }
    FileDevice* OpenDevice(const char*, int, FileError&) override { return device_; }

private:
    bool compatible_;
    NullDevice* device_;
};

class FileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gAsked.clear();
        fileModule->Startup(0);
    }
    void TearDown() override {
        fileModule->Shutdown(0);
        // This flag is global, so a value left set by a shutdown would carry over and make opens
        // in the next test fail.
        g_FileSystemShuttingDown = false;
        EngineTest::TearDown();
    }
};

TEST_F(FileTest, FactoriesAreAskedByPriorityThenRegistrationOrderAndTheFirstCompatibleDecides) {
    NullDevice device(true);
    // Lower priority numbers are asked first. Registration below runs late, tieA, first, tieB,
    // never, so the expected order is first (50), tieA and tieB (both 100, in order of
    // registration), then late (200) and never (300).
    FakeFactory late("late", 200, true, &device), first("first", 50, false, nullptr), tieA("tieA", 100, false, nullptr),
        tieB("tieB", 100, true, nullptr), never("never", 300, true, &device);
    late.Register();
    tieA.Register();
    first.Register();
    tieB.Register();
    never.Register();
    fileModule->Startup(1);
    ASSERT_EQ(FileDeviceFactory::factories.size, 5);

    File file;
    // tieB is compatible but fails to open: later factories are not asked.
    EXPECT_FALSE(file.Open("x", 0x11, File::okay));
    EXPECT_EQ(gAsked, (std::vector<std::string>{"first", "tieA", "tieB"}));
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_TRUE(file.Close(File::okay));
}

TEST_F(FileTest, OpenClosesTheHeldStreamFirstAndAFailingCloseKeepsIt) {
    NullDevice sticky(false), plain(true);
    FakeFactory factory("f", 1, true, &plain);
    factory.Register();
    fileModule->Startup(1);
    File file;
    // The stream is set directly so that the file holds a device that refuses to close. Open must
    // then fail before any factory is asked, which the empty gAsked shows.
    file.stream = &sticky;
    EXPECT_FALSE(file.Open("x", 0x11, File::okay));
    EXPECT_EQ(file.stream, &sticky);
    EXPECT_TRUE(gAsked.empty());
    EXPECT_FALSE(file.Close(File::okay));
    EXPECT_EQ(file.stream, &sticky);

    // Drops the sticky device by hand, since neither Open nor Close would let go of it.
    file.stream = nullptr;
    ASSERT_TRUE(file.Open("x", 0x11, File::okay));
    ASSERT_TRUE(file.Open("y", 0x11, File::okay));
    // Opening "y" closed the stream held for "x" once; the second stream is still open here.
    EXPECT_EQ(plain.closeCalls, 1);
}

TEST_F(FileTest, AnEmptyRegistryAndAShutDownFileSystemOpenNothing) {
    fileModule->Startup(1);
    File file;
    EXPECT_FALSE(file.Open("x", 0x11, File::okay));
    NullDevice device(true);
    FakeFactory factory("f", 1, true, &device);
    fileModule->Startup(0);
    factory.Register();
    fileModule->Startup(1);
    fileModule->Shutdown(0);
    // A compatible factory is registered this time, yet it is not asked: the shutdown alone
    // refuses the open.
    EXPECT_FALSE(file.Open("x", 0x11, File::okay));
    EXPECT_TRUE(gAsked.empty());
}

TEST(FileNameTest, NamesAreQualifiedWithTheRootAndDelimiterAndTooLongNamesRefused) {
    System::LoadDefaultStartupConfig();
    struct Case {
        const char* root;
        char delim;
        const char* name;
        const char* qualified; ///< null when refused
    } cases[] = {
        {".", '/', "boot.ini", "./boot.ini"},
        {".", '/', "\\data\\x.ini", "./data/x.ini"},
        {".", '/', "/data/x.ini", "./data/x.ini"},
        {"d:\\disc", '\\', "pack/a.pak", "d:\\disc\\pack\\a.pak"},
    };
    char buffer[256];
    // Both kinds of slash become the configured delimiter, and a leading slash is dropped so that
    // just one delimiter follows the root.
    for (const Case& c : cases) {
        System::config->io.mediaIO.contentRoot = c.root;
        System::config->io.mediaIO.pathDelim = c.delim;
        EXPECT_TRUE(MediaCmdOpen::FullyQualify(buffer, sizeof buffer, c.name));
        EXPECT_STREQ(buffer, c.qualified);
    }
    // Brings back the default root "." and delimiter '/', which the length check below counts on
    // and which the loop has changed.
    System::LoadDefaultStartupConfig();
    // The "./" prefix takes 2 characters and the terminator 1, so 253 characters fill the 256-byte
    // buffer exactly and 254 are refused, leaving an empty string.
    const std::string fits(253, 'n'), tooLong(254, 'n');
    EXPECT_TRUE(MediaCmdOpen::FullyQualify(buffer, sizeof buffer, fits.c_str()));
    EXPECT_EQ(std::string(buffer), "./" + fits);
    EXPECT_FALSE(MediaCmdOpen::FullyQualify(buffer, sizeof buffer, tooLong.c_str()));
    EXPECT_STREQ(buffer, "");
}

class LFDeviceTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Write("boot.ini", "[boot]\nbootScene=TITL\nversion=10\n"); // 33 bytes
        ASSERT_TRUE(System::ModuleManager::StartModules({lfstreamModule}));
    }
    void TearDown() override {
        // The stream has to be closed before the modules stop. Closing a file without a stream
        // also succeeds, so tests may close it themselves.
        file.Close(File::okay);
        System::ModuleManager::StopModules();
        DiscTest::TearDown();
    }
    File file;
};

TEST_F(LFDeviceTest, BootIniOpensWithItsSizesAndReadsWhole) {
    ASSERT_TRUE(file.Open("./boot.ini", 0x11, File::okay));
    FileDevice* s = file.stream;
    EXPECT_EQ(s->Size(File::okay), 33);
    // The read size is the file size rounded up to the 32-byte alignment: 33 becomes 64. A whole
    // read therefore moves the position to 64, beyond the end of the data.
    EXPECT_EQ(s->ReadSize(File::okay), 64);
    EXPECT_EQ(s->ReadAlign(File::okay), 32);
    EXPECT_EQ(s->Tell(File::okay), 0);
    alignas(32) char buffer[64];
    EXPECT_EQ(s->Read(buffer, 64, File::okay), 64);
    EXPECT_EQ(std::string(buffer, 33), "[boot]\nbootScene=TITL\nversion=10\n");
    EXPECT_EQ(s->Tell(File::okay), 64);
    EXPECT_EQ(s->Write(buffer, 32, File::okay), -1);
    // The end is the real size, not the rounded one, so this gives 33 and the step of -1 below
    // gives 32.
    EXPECT_TRUE(s->Seek(0, File::SEEK_FROM_END, File::okay));
    EXPECT_EQ(s->Tell(File::okay), 33);
    EXPECT_TRUE(s->Seek(-1, File::SEEK_CURRENT, File::okay));
    EXPECT_EQ(s->Tell(File::okay), 32);
    EXPECT_TRUE(s->Seek(5, File::SEEK_FROM_START, File::okay));
    EXPECT_EQ(s->Tell(File::okay), 5);
    EXPECT_EQ(s->Read(buffer + 1, 32, File::okay), -1); // unaligned
    EXPECT_TRUE(file.Close(File::okay));
    EXPECT_EQ(file.stream, nullptr);
}

TEST_F(LFDeviceTest, OnlyPlainReadsAndAppendsOpen) {
    struct Case {
        int flags;
        bool opens;
    } cases[] = {{0x11, true}, {0x01, true}, {0x41, true}, {0x40, true}, {0x02, false}, {0x03, false}, {0x42, false},
                 {0x05, false}, {0x09, false}, {0x10, false}, {0x00, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(file.Open("boot.ini", c.flags, File::okay), c.opens) << std::hex << c.flags;
        // Flag 0x40 opens for appending, so the position starts at the end of the 33 bytes.
        if (c.opens && (c.flags & 0x40)) {
            EXPECT_EQ(file.stream->Tell(File::okay), 33);
        }
        file.Close(File::okay);
    }
    EXPECT_FALSE(file.Open("missing.ini", 0x11, File::okay));
    EXPECT_FALSE(file.Open("../boot.ini", 0x11, File::okay));
}

TEST_F(LFDeviceTest, DuringAShutDownSeeksFailAndReadsReturnMinusThree) {
    ASSERT_TRUE(file.Open("boot.ini", 0x11, File::okay));
    TRC::PowerCallback();
    alignas(32) char buffer[64];
    EXPECT_FALSE(file.stream->Seek(0, File::SEEK_FROM_START, File::okay));
    EXPECT_EQ(file.stream->Read(buffer, 64, File::okay), -3);
    // The close still succeeds during a shutdown, so the stream can be released.
    EXPECT_TRUE(file.Close(File::okay));
}

} // namespace
