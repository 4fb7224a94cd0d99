/*
 * Runs the start-up step that reads boot.ini and then domainUID.dir, and checks what it leaves
 * behind. The tests write both files first, start the boot, then look at the read log, the INI
 * value, the directory's answers, the blocks in WORK and the failure flag. Order matters, because
 * the directory answers lookups with null until a boot has registered it. Broken input is expected
 * to set the flag and print a message.
 */
#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "Source/Engine/AssetManager/Loader/DomainDirMgr.h"
#include "Source/Engine/AssetManager/NameHash.h"

#include <cstdio>
#include <cstring>

namespace {

using Loader::DomainDirectoryManager;

class BootStrapTest : public LoaderTest {
protected:
    // Hides LoaderTest::Boot inside the tests, so they spell out the base name to run the
    // start-up; a bare Boot() hands back the boot strapper whose failure flag they read.
    static Loader::BootStrapper* Boot() { return Loader::bootStrapModule->bootStrapper; }
};

TEST_F(BootStrapTest, BootFilesAreReadOneAfterTheOther) {
    Write("boot.ini", "[Default]\nFirstDomain =  Level01\n"); // 33 bytes
    WriteDirectory({{"Level01", "packs/level01.PQ"}, {"Menu", "packs/menu.PQ"}});
    LoaderTest::Boot();
    EXPECT_FALSE(Boot()->bootStrapFailure);
    // The 33-byte INI file is read as one 64-byte transfer, then the directory.
    EXPECT_EQ(Log(), "read boot.ini 0 64 64\nread domainUID.dir 0 128 128\n");
    // The two spaces after the equals sign in the file must not become part of the value.
    EXPECT_STREQ(Configs::GetConfigManager()->GetValue("boot.ini", "Default", "FirstDomain"), "Level01");
    EXPECT_STREQ(DomainDirectoryManager()->PackFilePath("Menu"), "packs/menu.PQ");
    // The INI text has gone back to WORK; the directory stays there.
    int blocks = 0;
    for (const Domains::AllocEntry* e = Volume(Domains::MEMVOL_IDX_WORK).mat.allocList.First(); e; e = e->Next()) ++blocks;
    EXPECT_EQ(blocks, 1);
}

TEST_F(BootStrapTest, ADirectoryOfAlmostAllOfWorkStillFits) {
    // WORK keeps 32,768 bytes less its table of 100 entries of 24 bytes: a directory of 28,962 bytes
    // (28,992 once rounded to 64) fits beside the INI text.
    Write("boot.ini", "[Default]\nFirstDomain = Domain000\n");
    std::vector<PackTool::DirectoryEntry> entries;
    for (int i = 0; i < 400; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Domain%03d", i);
        entries.push_back({name, std::string("packs/") + name + ".PQ"});
    }
    // Measured before padding: the assertion keeps the unsigned subtraction from wrapping, and the
    // last path then grows by just the missing bytes. WORK has 30,368 bytes after its table; the
    // directory's 28,992 leave 1,376 for the INI text's 64.
    const size_t bytes = PackTool::WriteDomainDirectory(entries).size();
    ASSERT_LT(bytes, 28962u);
    entries.back().path.append(28962 - bytes, 'x');
    WriteDirectory(entries);
    LoaderTest::Boot();
    EXPECT_FALSE(Boot()->bootStrapFailure) << Captured();
    EXPECT_STREQ(DomainDirectoryManager()->PackFilePath("Domain000"), "packs/Domain000.PQ");
    EXPECT_NE(DomainDirectoryManager()->PackFilePath("Domain399"), nullptr);
}

TEST_F(BootStrapTest, MissingOrBrokenBootFilesAreReportedAndSkipped) {
    // Counts and offsets are big-endian. The last case has one record whose name offset is 0x1000,
    // or 4,096, in a file of 56 bytes. The explicit string lengths keep the zero bytes, at which a
    // plain C string would end.
    const struct {
        const char* what;
        bool ini;
        std::string dir; ///< empty: no file
        const char* report;
    } cases[] = {
        {"no boot.ini", false, "", "boot.ini not read (LOADERROR_FILE_NOT_FOUND)"},
        {"no directory", true, "", "domainUID.dir not read (LOADERROR_FILE_NOT_FOUND)"},
        {"a directory of 8 bytes", true, std::string(8, '\0'), "8 bytes hold no header"},
        {"more records than bytes", true, std::string("\0\0\0\x09", 4) + std::string(60, '\0'), "9 records do not fit"},
        {"a name outside the file", true, std::string("\0\0\0\x01", 4) + std::string(28 + 8, '\0') + std::string("\0\0\x10\0", 4) + std::string(12, '\0'),
         "names a string outside"},
    };
    for (const auto& c : cases) {
        ClearCaptured();
        std::filesystem::remove(root_ + "/boot.ini");
        std::filesystem::remove(root_ + "/domainUID.dir");
        if (c.ini) Write("boot.ini", "FirstDomain=Level01\n");
        if (!c.dir.empty()) Write("domainUID.dir", c.dir);
        // Cleared by hand so that a failure flagged by the case before cannot pass for this one's.
        Boot()->bootStrapFailure = false;
        LoaderTest::Boot();
        EXPECT_TRUE(Boot()->bootStrapFailure) << c.what;
        EXPECT_NE(Captured().find(c.report), std::string::npos) << c.what << ": " << Captured();
    }
    // Nothing of the refused directories was kept or left behind.
    EXPECT_EQ(DomainDirectoryManager()->PackFilePath("Level01"), nullptr);
}

// Letters are hashed in lower case, so 'A' counts as 97, and 0xFC counts as the signed value -4;
// both names come to 12,834.
TEST_F(BootStrapTest, TheDirectoryFindsPacksByNameInAnyLetterCase) {
    // "A\x7F" and "b\xFC" share a directory hash (97 * 131 + 127 == 98 * 131 - 4): the earlier
    // record wins.
    ASSERT_EQ(AssetManager::DirNameHash("A\x7F"), AssetManager::DirNameHash("b\xFC"));
    WriteDirectory({{"Level01", "packs/level01.PQ"}, {"A\x7F", "first.PQ"}, {"b\xFC", "second.PQ"}});
    EXPECT_EQ(DomainDirectoryManager()->PackFilePath("Level01"), nullptr); // nothing registered yet
    LoaderTest::Boot();
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"Level01", "packs/level01.PQ"}, {"LEVEL01", "packs/level01.PQ"}, {"level01", "packs/level01.PQ"},
        {"b\xFC", "first.PQ"},          {"Level0", nullptr},             {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* path = DomainDirectoryManager()->PackFilePath(c.name);
        if (c.path) {
            ASSERT_NE(path, nullptr) << c.name;
            EXPECT_STREQ(path, c.path) << c.name;
        } else {
            EXPECT_EQ(path, nullptr) << c.name;
        }
    }
}

TEST_F(BootStrapTest, AContextFlagSkipsTheReading) {
    Write("boot.ini", "FirstDomain=Level01\n");
    Loader::bootStrapModule->contextFlags = kSkipBootRun;
    Loader::bootStrapModule->Startup(1); // the stage of the start-up that reads the boot files
    // Cleared so that the skip ends with this one start-up call.
    Loader::bootStrapModule->contextFlags = 0;
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(Boot()->bootStrapFailure);
}

} // namespace
