/*
 * Checks the text reader, the word-to-number conversions and the whole-file read that text input
 * builds on. The reader walks a buffer line by line, cuts each line into words, and stops at the
 * end or at the first refusal, whose message carries the file name and line. The conversions
 * accept a word only if all of it is a number within the given bounds. Files are written to the
 * temporary folder first, so the read meets real paths.
 */
#include "Platform/Host/HostFile.h"
#include "Platform/Host/TextReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Host::TextReader;

// Every line the reader gives: its number and its words joined by '|'.
std::vector<std::string> Lines(const std::string& text, TextReader::Format format = {}, std::string* error = nullptr) {
    TextReader reader(text.data(), text.size(), "t.txt", format);
    std::vector<std::string> lines;
    while (reader.NextLine()) {
        std::string line = std::to_string(reader.LineNumber()) + ":";
        for (int i = 0; i < reader.WordCount(); ++i) line += (i ? "|" : "") + std::string(reader.Word(i));
        lines.push_back(line);
    }
    // NextLine returns false both at the end of the text and on a refusal, so only the error text
    // tells the two apart.
    if (error) *error = reader.Error();
    return lines;
}

TEST(TextReaderTest, LinesAreNumberedAndBlanksAndCommentsSkipped) {
    const std::string text = "# a comment\n\n  one\ttwo  \r\nthree#four\n \t\r\nfive # six\nlast";
    // Skipped lines still count, which is why 5 is absent. A carriage return counts as a blank, a
    // '#' ends a word without a blank before it, and the last line needs no newline.
    EXPECT_EQ(Lines(text), (std::vector<std::string>{"3:one|two", "4:three", "6:five", "7:last"}));
}

TEST(TextReaderTest, ContentIsTheLineWithoutItsCommentAndOuterBlanks) {
    const std::string text = "  key = some value  # why\r\n";
    TextReader reader(text.data(), text.size(), "t.txt");
    ASSERT_TRUE(reader.NextLine());
    EXPECT_STREQ(reader.Content(), "key = some value");
    EXPECT_EQ(reader.WordCount(), 4);
    EXPECT_TRUE(reader.WordIs(2, "some"));
    // The words are 0 to 3, and an index past them simply does not match.
    EXPECT_FALSE(reader.WordIs(4, "value"));
    EXPECT_FALSE(reader.NextLine());
    EXPECT_FALSE(reader.Failed());
    // Reaching the end does not advance the number, so a later message still names the last line.
    EXPECT_EQ(reader.LineNumber(), 1);
}

TEST(TextReaderTest, QuotedWordsKeepTheirBlanksHashesAndQuotes) {
    TextReader::Format quoted;
    quoted.quotedWords = true;
    // Quotes stay part of the word, which tells "" from a missing word. A closing quote ends the
    // word even without a blank after it, so the second line gives two words.
    EXPECT_EQ(Lines("str \"a # b\" x#y\n\"\"\"c\"\n", quoted), (std::vector<std::string>{"1:str|\"a # b\"|x", "2:\"\"|\"c\""}));
    // Without quoted words a quote is an ordinary character.
    EXPECT_EQ(Lines("str \"a # b\"\n"), (std::vector<std::string>{"1:str|\"a"}));
    std::string error;
    EXPECT_EQ(Lines("ok\nstr \"open\n", quoted, &error), (std::vector<std::string>{"1:ok"}));
    EXPECT_EQ(error, "t.txt:2: unterminated string");
}

TEST(TextReaderTest, ALineThatIsNotTextOrTooLongIsRefused) {
    std::string error;
    // The NUL sits inside a comment and is refused all the same. Reading stops there, so "d" is
    // not given although its line is good.
    EXPECT_EQ(Lines(std::string("a\n# b\0c\nd\n", 10), {}, &error), (std::vector<std::string>{"1:a"}));
    EXPECT_EQ(error, "t.txt:2: not a text line");
    TextReader::Format shortLines;
    shortLines.maxLineLength = 5;
    // The limit is inclusive and leaves out the newline: five characters pass, six do not.
    EXPECT_EQ(Lines("12345\n123456\n", shortLines, &error), (std::vector<std::string>{"1:12345"}));
    EXPECT_EQ(error, "t.txt:2: line longer than 5 characters");
}

TEST(TextReaderTest, RefusalsNameTheFileAndTheLine) {
    const std::string text = "a\nb\n";
    TextReader named(text.data(), text.size(), "t.txt");
    ASSERT_TRUE(named.NextLine());
    ASSERT_TRUE(named.NextLine());
    // Fail returns false, so a parser can report and leave in one return statement. The message is
    // formatted as by printf.
    EXPECT_FALSE(named.Fail("bad %s", "word"));
    EXPECT_TRUE(named.Failed());
    EXPECT_FALSE(named.NextLine());
    EXPECT_STREQ(named.Error(), "t.txt:2: bad word");
    // FailAt names a line other than the current one, for a fault that shows only later. A newer
    // refusal replaces the older message.
    EXPECT_FALSE(named.FailAt(1, "found late"));
    EXPECT_STREQ(named.Error(), "t.txt:1: found late");
    EXPECT_FALSE(named.FailText("empty"));
    EXPECT_STREQ(named.Error(), "t.txt: empty");
    // A text without a name: its caller names the file.
    TextReader anonymous(text.data(), text.size(), nullptr);
    ASSERT_TRUE(anonymous.NextLine());
    EXPECT_FALSE(anonymous.Fail("bad"));
    EXPECT_STREQ(anonymous.Error(), "1: bad");
}

TEST(TextReaderTest, NumbersAreWholeWordsWithinTheirRange) {
    // Base 10 takes no prefix, while base 0 follows C: 0x10 is 16 and 010 is 8. The 64-bit limits
    // themselves pass and one beyond is refused, not clamped. Where ok is false, value is unused.
    const struct {
        const char* word;
        int64_t lo, hi;
        int base;
        bool ok;
        int64_t value;
    } integers[] = {
        {"42", 0, 100, 10, true, 42},      {"-7", -10, 10, 10, true, -7},   {"101", 0, 100, 10, false, 0}, {"-1", 0, 100, 10, false, 0},
        {"4x", 0, 100, 10, false, 0},      {"", 0, 100, 10, false, 0},      {" 4", 0, 100, 10, false, 0},  {"0x10", 0, 100, 10, false, 0},
        {"0x10", 0, 100, 0, true, 16},     {"010", 0, 100, 0, true, 8},     {"9223372036854775808", INT64_MIN, INT64_MAX, 10, false, 0},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, 10, true, INT64_MIN},
    };
    for (const auto& c : integers) {
        int64_t v = 0;
        EXPECT_EQ(Host::WordToInteger(c.word, c.lo, c.hi, v, c.base), c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.word;
        }
    }
    uint64_t u = 0;
    EXPECT_TRUE(Host::WordToUnsigned("18446744073709551615", 0, UINT64_MAX, u));
    EXPECT_EQ(u, UINT64_MAX);
    EXPECT_FALSE(Host::WordToUnsigned("18446744073709551616", 0, UINT64_MAX, u));
    // C's own strtoull would turn "-1" into UINT64_MAX, which lies within these bounds, so the
    // sign has to be refused separately.
    EXPECT_FALSE(Host::WordToUnsigned("-1", 0, UINT64_MAX, u));
    EXPECT_FALSE(Host::WordToUnsigned("0", 1, 10, u));
    EXPECT_TRUE(Host::WordToUnsigned("0xFF", 0, 255, u, 0));
    EXPECT_EQ(u, 255u);
    double d = 0;
    // The bound applies to the magnitude, so -250 passes under 1000 and 1001 does not.
    EXPECT_TRUE(Host::WordToReal("-2.5e2", 1000, d));
    EXPECT_EQ(d, -250.0);
    for (const char* bad : {"1001", "inf", "nan", "1e999", "1.5x", ""}) EXPECT_FALSE(Host::WordToReal(bad, 1000, d)) << bad;
}

class HostFileTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so tests do not overwrite each other's files. Binary
    // mode keeps NUL bytes and line ends as given.
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(HostFileTest, AFileIsReadWholeWithATerminator) {
    const std::string path = Write("text.txt", std::string("ab\0c", 4));
    Host::HostFile file;
    // The size limit is inclusive: four bytes pass here, and five are refused in the next test.
    ASSERT_TRUE(file.Read(path.c_str(), 4)) << file.Why();
    EXPECT_EQ(std::string(file.Data(), file.Size()), std::string("ab\0c", 4));
    // The terminator lies one past Size, so the data can be used as a C string, though an inner
    // NUL would end it early.
    EXPECT_EQ(file.Data()[4], '\0');
}

TEST_F(HostFileTest, WhatCannotBeReadIsRefusedWithItsName) {
    const std::string big = Write("big.txt", "12345");
    const std::string missing = ::testing::TempDir() + "no-such-file.txt";
    const std::string folder = ::testing::TempDir();
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {big, "'" + big + "' is larger than 4 bytes"},
        {missing, "cannot open '" + missing + "': No such file or directory"},
        {folder, "'" + folder + "' is a folder, not a file"},
    };
    for (const auto& c : cases) {
        Host::HostFile file;
        EXPECT_FALSE(file.Read(c.path.c_str(), 4)) << c.path;
        EXPECT_EQ(file.Why(), c.why);
        EXPECT_EQ(file.Size(), 0u);
    }
}

} // namespace
