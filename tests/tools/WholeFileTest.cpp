#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bytes a pipe still holds after its reader has ended.
size_t LeftInPipe(int readEnd) {
    size_t left = 0;
    char chunk[64];
    for (ssize_t n; (n = ::read(readEnd, chunk, sizeof chunk)) > 0;) left += static_cast<size_t>(n);
    return left;
}

// An input without a size is read at most one byte past the limit, or past a head check that refuses
// it; whatever lies beyond is never taken from the pipe.
TEST(WholeFileRead, APipeIsReadAtMostOneBytePastTheLimitOrItsRefusedHead) {
    const std::string twenty = "0123456789abcdefghij";
    const HeadCheck refuses{4, [](const unsigned char*) { return false; }};
    const HeadCheck accepts{4, [](const unsigned char* head) { return std::string(head, head + 4) == "0123"; }};
    const HeadCheck longerThanTheInput{25, [](const unsigned char*) { return false; }};
    const struct {
        const char* what;
        size_t limit;
        const HeadCheck* head;
        FileRead result;
        size_t kept;
        size_t left;
    } cases[] = {
        {"at the limit", 20, nullptr, FileRead::Ok, 20, 0},
        {"one byte over", 19, nullptr, FileRead::TooLarge, 0, 0},
        {"ten bytes over", 10, nullptr, FileRead::TooLarge, 0, 9},
        {"a refused head", 30, &refuses, FileRead::Refused, 0, 16},
        {"an accepted head", 30, &accepts, FileRead::Ok, 20, 0},
        {"shorter than the head", 30, &longerThanTheInput, FileRead::Ok, 20, 0},
    };
    for (const auto& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], twenty.data(), twenty.size()), static_cast<ssize_t>(twenty.size()));
        ::close(ends[1]);
        std::vector<unsigned char> bytes{'x'};
        EXPECT_EQ(ReadWholeFile("/dev/fd/" + std::to_string(ends[0]), bytes, c.limit, c.head), c.result) << c.what;
        EXPECT_EQ(bytes.size(), c.kept) << c.what;
        EXPECT_EQ(LeftInPipe(ends[0]), c.left) << c.what;
        ::close(ends[0]);
    }
}

// A file with a size is refused at its size; a folder cannot be read.
TEST(WholeFileRead, AFileLargerThanTheLimitAndAFolderAreRefused) {
    ToolScratchDir dir("vyrn-wholefile-");
    ASSERT_TRUE(dir.Write("ten.bin", "0123456789"));
    std::vector<unsigned char> bytes;
    EXPECT_EQ(ReadWholeFile(dir.Path("ten.bin"), bytes, 9), FileRead::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadWholeFile(dir.Path("ten.bin"), bytes, 10), FileRead::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    EXPECT_EQ(ReadWholeFile(dir.Path(""), bytes, 10), FileRead::Unreadable);
    EXPECT_EQ(ReadWholeFile(dir.Path("missing.bin"), bytes, 10), FileRead::Unreadable);
}

} // namespace
