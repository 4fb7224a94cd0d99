/*
 * Checks the steps from a requested name to an open file. DiscRelativeName works on the text alone
 * and yields a path below the root, DiscFindFile looks that path up in the folder without regard
 * to case, and DiscOpenFile opens the spelling found. Names that leave the root, links and folders
 * are refused along the way.
 */
#include "Platform/Console/DVD/DiscPath.h"

#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <string>
#include <unistd.h>

namespace {

struct NameCase {
    const char* root;
    const char* path;
    const char* relative; ///< null when refused
};

TEST(DiscPathTest, NamesBecomeDiscRelativeOrAreRefused) {
    const std::string longName(256, 'a');
    // Without its "./" this name is 254 characters and would fit the 256-byte buffer, so its
    // refusal shows that the limit applies to the path as given.
    const std::string longPath = "./" + std::string(254, 'b');
    // A root matches only as whole folders, so /srv/discX is outside /srv/disc. A ".." is refused
    // even in "a/..", which would not leave the root.
    const NameCase cases[] = {
        {".", "./boot.ini", "boot.ini"},
        {".", "boot.ini", "boot.ini"},
        {".", ".\\data\\x.ini", "data/x.ini"},
        {".", "./data//./x.ini", "data/x.ini"},
        {"/srv/disc", "/srv/disc/boot.ini", "boot.ini"},
        {"/srv/disc/", "/srv/disc//boot.ini", "boot.ini"},
        {"/srv/disc", "\\srv\\disc\\Pack\\a.pak", "Pack/a.pak"},
        {".", ".hidden/x", ".hidden/x"},
        {"/srv/disc", "/srv/discX/boot.ini", nullptr},
        {"/srv/disc", "/etc/passwd", nullptr},
        {".", "/etc/passwd", nullptr},
        {".", "\\etc\\passwd", nullptr},
        {".", "./../secret", nullptr},
        {"/srv/disc", "/srv/disc/a/../../secret", nullptr},
        {".", "a/..", nullptr},
        {".", "", nullptr},
        {".", "./", nullptr},
        {".", longName.c_str(), nullptr},
        {".", longPath.c_str(), nullptr},
    };
    for (const NameCase& c : cases) {
        // The old text shows that a refusal empties the buffer and doesn't just leave it alone.
        char out[256] = "unchanged";
        const bool ok = DiscRelativeName(c.root, c.path, out, sizeof out);
        EXPECT_EQ(ok, c.relative != nullptr) << c.root << " | " << c.path;
        EXPECT_STREQ(out, c.relative ? c.relative : "") << c.root << " | " << c.path;
    }
}

class DiscFindTest : public DiscTest {};

TEST_F(DiscFindTest, MatchesWithoutRegardToCaseAndRefusesLinksAndFolders) {
    Write("Data/Level1.PAK", "x");
    Write("boot.ini", "y");
    Write("Dup/file.bin", "1");
    // Needs a host file system that tells case apart. Capitals sort before small letters, so
    // FILE.bin is the smaller of the two names.
    Write("Dup/FILE.bin", "2");
    std::filesystem::create_directories(root_ + "/Empty");
    // The target exists, so the lookup must fail because this is a link and not because nothing is
    // there.
    ASSERT_EQ(symlink("/etc/passwd", (root_ + "/link.ini").c_str()), 0);
    ASSERT_EQ(symlink("/etc", (root_ + "/linkdir").c_str()), 0);

    struct FindCase {
        const char* relative;
        const char* found; ///< null when not found
    } cases[] = {
        {"data/level1.pak", "Data/Level1.PAK"},
        {"BOOT.INI", "boot.ini"},
        {"dup/File.bin", "Dup/FILE.bin"}, // the smallest of the matches
        {"Dup/file.bin", "Dup/file.bin"}, // an exact match wins
        {"Empty", nullptr},
        {"missing.bin", nullptr},
        {"boot.ini/x", nullptr},
        {"link.ini", nullptr},
        {"linkdir/passwd", nullptr},
    };
    for (const FindCase& c : cases) {
        char found[256];
        EXPECT_EQ(DiscFindFile(root_.c_str(), c.relative, found, sizeof found), c.found != nullptr) << c.relative;
        EXPECT_STREQ(found, c.found ? c.found : "") << c.relative;
    }
    char found[256];
    ASSERT_TRUE(DiscFindFile(root_.c_str(), "data/level1.pak", found, sizeof found));
    const int fd = DiscOpenFile(root_.c_str(), found);
    ASSERT_GE(fd, 0);
    char byte = 0;
    EXPECT_EQ(read(fd, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    close(fd);
    // Opening refuses a link by itself, without relying on the lookup before it.
    EXPECT_EQ(DiscOpenFile(root_.c_str(), "link.ini"), -1);
}

} // namespace
