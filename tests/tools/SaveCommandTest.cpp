/*
 * Tests the save commands against slot files made in two ways: by the game's own serializer, and
 * by the tool from a text description. SlotFile fills the serializer's global buffer, copies it
 * behind a header with a matching checksum and wipes the buffer. The image is then written to
 * path_, on which check prints the header and dump the client areas. The serializer is shared
 * state, started and shut down around each test, and its memory level must outlive it.
 */
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zCameraFly.h"
#include "Engine/Game/zCinematic.h"
#include "Engine/Game/zMain.h"
#include "Source/Engine/TRC/SaveFile.h"
#include "TestSupport.h"
#include "tools/ToolRun.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Sets up the engine's memory and serializer around each test and owns one slot file path, which
// may or may not exist while a test runs.
class VyrnToolSave : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id in the name keeps test processes that run at the same time from using one
        // another's file.
        path_ = (std::filesystem::temp_directory_path() / ("vyrn-save-" + std::to_string(::getpid()) + ".sav")).string();
        xMemInitAllocList();
        // The serializer's buffers the case starts live in a memory level of its own, popped when the case ends.
        memoryLevel_ = xMemPushBase();
        // Comes after xMemPushBase, so that the buffers it allocates belong to the level that
        // TearDown pops.
        xSerialStartup(80, g_xser_sizeinfo);
    }
    void TearDown() override {
        // Removing a file that is not there is no error, so tests that never write one need no
        // special case.
        std::filesystem::remove(path_);
        xSerialShutdown(); // the next start builds the serializer's buffers anew
        // Pops the level after the shutdown, as the serializer's buffers are in it. The steps undo
        // SetUp in reverse.
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }
    // The level returned by xMemPushBase, kept so that TearDown pops exactly that one.
    int memoryLevel_ = 0;

    // A slot file of the serializer's buffer as the game leaves it, with what `more` writes.
    std::vector<unsigned char> SlotFile(void (*more)(xSerial&) = nullptr) {
        // The object writes into the global buffer g_xserdata.bitbuf, and the copy below is taken
        // from there and not from the object.
        xSerial s;
        s.setClient(xSerialMakeId("PLYE"));
        s.Write(0x01020304);
        s.setClient(xSerialMakeId("ZZ01"));
        s.Write("abc", 3);
        // Runs before the buffer is copied, so what the callback writes is part of the image and
        // covered by the checksum.
        if (more) more(s);
        std::vector<unsigned char> image(TRC::kSaveFileSize, 0);
        std::memcpy(image.data() + TRC::kSaveHeaderSize, g_xserdata.bitbuf, TRC::kSavePayloadSize);
        TRC::SaveDataHeader h{};
        h.version = 2;
        h.sceneIdx = 4;
        h.percentComplete = 55;
        h.data[0] = 0xA0;
        h.data[3] = 0x0B;
        // Computed while the header bytes are still zero. The header does not count towards it:
        // the test of a good file computes it again on the finished image and expects the same
        // value.
        h.saveDataCRC = TRC::SavePayloadCRC(image.data(), TRC::kSavePayloadSize);
        std::memcpy(image.data(), &h, sizeof h);
        // The buffer is global, so it is emptied here and the next use does not find this save's
        // data in it.
        xSerialWipeMainBuffer();
        return image;
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // tool run reads it.
    void Write(const std::vector<unsigned char>& bytes) const {
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string path_;
};

// Compares the whole output. The stored and the computed checksum must both equal the one
// calculated here, and "ok" closes the report.
TEST_F(VyrnToolSave, CheckPrintsTheHeaderOfAGoodFile) {
    const std::vector<unsigned char> image = SlotFile();
    Write(image);
    const uint32_t crc = TRC::SavePayloadCRC(image.data(), TRC::kSavePayloadSize);
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "size 87520\nversion 2\nempty 0\nsceneIdx 4\npercentComplete 55\ndata A0 00 00 0B\nsaveDataCRC 0x%08X\npayloadCRC 0x%08X\nok\n", crc, crc);
    ToolRun run({"vyrn-tool", "save", "check", path_});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stdoutText, expected);
    EXPECT_EQ(run.stderrText, "");
}

TEST_F(VyrnToolSave, AnEmptySlotIsReportedAsEmptyWhateverItsDataHolds) {
    // The empty header: version 2, empty 1, everything else 0, the checksum too; the data undefined.
    std::vector<unsigned char> image(TRC::kSaveFileSize, 0xA5);
    const unsigned char emptyHeader[12] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(image.data(), emptyHeader, sizeof emptyHeader);
    Write(image);
    ToolRun run({"vyrn-tool", "save", "check", path_});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    // rfind with position 0 tests for a prefix. The payload checksum that follows is left open, as
    // it depends on the filler bytes.
    EXPECT_EQ(run.stdoutText.rfind("size 87520\nversion 2\nempty 1\nsceneIdx 0\npercentComplete 0\ndata 00 00 00 00\nsaveDataCRC 0x00000000\npayloadCRC ", 0), 0u)
        << run.stdoutText;
    // The last 7 characters are the word "empty" with a line break on either side, in place of the
    // "ok" of a filled slot.
    EXPECT_EQ(run.stdoutText.substr(run.stdoutText.size() - 7), "\nempty\n");
    EXPECT_EQ(run.stderrText, "");
    // A slot marked empty whose checksum is not the empty header's is damaged.
    image[11] = 1;
    Write(image);
    ToolRun damaged({"vyrn-tool", "save", "check", path_});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.stderrText.find("the payload's checksum is not the header's"), std::string::npos) << damaged.stderrText;
}

// Checks some areas by offset, size, used bytes and content. An unused area has no hex lines, so
// the quote of the next area's id follows NSID's line directly.
TEST_F(VyrnToolSave, DumpPrintsTheClientAreas) {
    Write(SlotFile());
    ToolRun run({"vyrn-tool", "save", "dump", path_});
    EXPECT_EQ(run.status, 0);
    // The integer 0x01020304 appears with its low byte first, as it lies in memory.
    EXPECT_NE(run.stdoutText.find("'PLYE' offset 0 size 328 used 4\n  0000  04 03 02 01\n"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find("'NSID' offset 328 size 124 used 0\n'"), std::string::npos);
    EXPECT_NE(run.stdoutText.find("'MNUS' offset 15812 size 2048 used 0\n"), std::string::npos);
    // The spare area keeps its id, so the dump names its client.
    EXPECT_NE(run.stdoutText.find("'ZZ01' offset 28100 size 1020 used 4\n  0000  00 63 62 61\n"), std::string::npos);
    EXPECT_LT(run.stdoutText.find("'ACHI'"), run.stdoutText.find("'CNTR'"));
    EXPECT_EQ(run.stderrText, "");
}

// Fills the game's two skip tables, lets the game's own save functions write them to the GLBL
// client, and expects dump to list them by name instead of as plain hex.
TEST_F(VyrnToolSave, DumpListsTheSeenCinematicsAndThePlayedFlyThroughsOfTheGlobalClient) {
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // SlotFile takes.
    Write(SlotFile([](xSerial& s) {
        std::fill(std::begin(gCineSkipTable), std::end(gCineSkipTable), 0);
        gCineSkipTable[0] = 0x200000E60ull;
        gCineSkipTable[63] = 0x7;
        const uint64_t played[kCamFlySkipEntries] = {0x2000000F1ull, 0xA2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
        std::copy(std::begin(played), std::end(played), gCamFlySkipTable);
        s.setClient(xSerialMakeId("GLBL"));
        // Cinematics go first and fly-throughs second; the areas have no markers of their own
        // here, so this order is part of the format.
        zCinematic_Save(&s);
        zCameraFly_Save(&s);
        // The tables are globals of the game, so both are cleared again once they have been
        // written.
        std::fill(std::begin(gCineSkipTable), std::end(gCineSkipTable), 0);
        zCameraFly_SceneInit();
    }));
    ToolRun run({"vyrn-tool", "save", "dump", path_});
    EXPECT_EQ(run.status, 0) << run.stderrText;
    // The line has 64 entries: the first value, 62 zeros from the loop, and 0x7 at index 63.
    std::string seen = "  cinematics 0x200000E60";
    for (int i = 1; i < 63; ++i) seen += " 0";
    EXPECT_NE(run.stdoutText.find(seen + " 0x7\n"), std::string::npos) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find("  flythroughs 0x2000000F1 0xA2 0 0 0 0 0 0 0 0 0 0 0 0 0 0x10\n"), std::string::npos) << run.stdoutText;
}

TEST_F(VyrnToolSave, BadFilesAreRefused) {
    std::vector<unsigned char> damaged = SlotFile();
    // Flips one bit in the payload and leaves the stored checksum as it was, so the two no longer
    // agree.
    damaged[20] ^= 1;
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        // False leaves the file absent, which gives the case of a missing file.
        bool write;
        const char* message;
    };
    const Case cases[] = {
        {"checksum", damaged, true, "the payload's checksum is not the header's"},
        {"short", std::vector<unsigned char>(1000, 0), true, "is 1000 bytes; a slot file has 87520"},
        {"long", std::vector<unsigned char>(TRC::kSaveFileSize + 1, 0), true, "is 87521 bytes"},
        {"missing", {}, false, "cannot open"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path_);
        if (c.write) Write(c.bytes);
        // Both commands must refuse the same files, so dump cannot print the areas of a damaged
        // save.
        for (const char* command : {"check", "dump"}) {
            ToolRun run({"vyrn-tool", "save", command, path_});
            EXPECT_EQ(run.status, 1) << c.what << " " << command;
            EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.what << " " << command << ": " << run.stderrText;
        }
    }
}

// Describes the same header and PLYE data as SlotFile, then reads the result back with check and
// dump. The fourth data value is the decimal 11, shown as 0B.
TEST_F(VyrnToolSave, BuildWritesTheSlotFileOfADescription) {
    const std::string desc = path_ + ".txt";
    std::ofstream(desc) << "# a save in scene 4\nscene 4\npercent 55\ndata 0xA0 0 0 11\nclient PLYE\n  int 0x01020304\n"
                           "client ZZ01\n  bytes 616263\n  bit 1 0 1\n";
    ToolRun build({"vyrn-tool", "save", "build", desc, path_});
    // TearDown knows only path_, so the description is deleted here, before an assertion can end
    // the test.
    std::filesystem::remove(desc);
    ASSERT_EQ(build.status, 0) << build.stderrText;
    EXPECT_EQ(std::filesystem::file_size(path_), 87520u);
    ToolRun check({"vyrn-tool", "save", "check", path_});
    EXPECT_EQ(check.status, 0) << check.stderrText;
    EXPECT_NE(check.stdoutText.find("version 2\nempty 0\nsceneIdx 4\npercentComplete 55\ndata A0 00 00 0B\n"), std::string::npos) << check.stdoutText;
    ToolRun dump({"vyrn-tool", "save", "dump", path_});
    EXPECT_NE(dump.stdoutText.find("'PLYE' offset 0 size 328 used 4\n  0000  04 03 02 01\n"), std::string::npos) << dump.stdoutText;
    // Three bytes fill the first word from its low end; the bits go on in its top byte.
    EXPECT_NE(dump.stdoutText.find("'ZZ01' offset 28100 size 1020 used 4\n  0000  05 63 62 61\n"), std::string::npos) << dump.stdoutText;
}

TEST_F(VyrnToolSave, BuildRefusesABadDescription) {
    const std::string desc = path_ + ".txt";
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"scene 256\n", ":1: 'scene' expects one value from 0 to 255"},
        {"\ndata 1 2 3\n", ":2: 'data' expects four values"},
        {"int 1\n", ":1: 'int' comes before any client"},
        {"client PLY\n", ":1: 'client' expects an id of four characters"},
        {"client PLYE\nbit 2\n", ":2: 'bit' has a value out of range"},
        {"client PLYE\nbytes 0g\n", ":2: 'bytes' has a value out of range"},
        {"client NSID\nbytes " + std::string(250, '0') + "\n", ":2: 'bytes' writes past the end of the client's area"},
        {"load 1\n", ":1: 'load' is not an instruction"},
    };
    for (const auto& c : cases) {
        std::ofstream(desc) << c.text;
        ToolRun run({"vyrn-tool", "save", "build", desc, path_});
        EXPECT_EQ(run.status, 1) << c.text;
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << c.text << ": " << run.stderrText;
        // A refused description must not leave a slot file behind, not even a partly written one.
        EXPECT_FALSE(std::filesystem::exists(path_)) << c.text;
    }
    std::filesystem::remove(desc);
}

// No verb, no file, an unknown verb and one file too many. The files named here do not exist, so
// status 2 shows that the use is judged before a file is opened.
TEST_F(VyrnToolSave, WrongUseShowsUsage) {
    const std::vector<std::vector<std::string>> uses = {{"vyrn-tool", "save"}, {"vyrn-tool", "save", "check"}, {"vyrn-tool", "save", "fix", "x"},
                                                        {"vyrn-tool", "save", "check", "a", "b"}};
    for (const auto& use : uses) {
        ToolRun run(use);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.stderrText.find("save check|dump FILE"), std::string::npos);
    }
}

} // namespace
