/*
 * Pins down the string helpers: the case-folding hash, three ways to walk tokens, case-blind
 * comparison, case conversion and number parsing. The tokenizers differ in where they keep their
 * state. xStrTok cuts the caller's text and keeps its place in the caller's cursor, xStrTokBuffer
 * leaves the text alone and keeps both cursor and token in the caller's buffer, and xStrTokCount
 * just measures. Both walking forms take the text on the first call and null afterwards.
 */
#include "Engine/Core/x/xString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(xStrHash, KnownValuesAndFolding) {
    struct Case {
        const char* text;
        uint32_t hash;
    };
    // The hash multiplies by 131 and adds the folded byte: "abc" is (65 * 131 + 66) * 131 + 67 =
    // 1124178. Folding takes 0x20 off more than letters, so '{' (0x7B) counts as '[' (0x5B) and
    // the two texts collide.
    const Case cases[] = {
        {"", 0u},
        {"abc", 1124178u},
        {"ABC", 1124178u},
        {"a{", 8606u},
        {"A[", 8606u},
        {"\xE9", static_cast<uint32_t>(-55)}, // folded to 0xC9, added as a signed byte
        {"\xC9", static_cast<uint32_t>(-55)},
        {"`", 0x40u},                           // 0x60 hashes as 0x40
        {"\x7F", 0x5Fu},
    };
    for (const Case& c : cases) EXPECT_EQ(xStrHash(c.text), c.hash) << "text \"" << c.text << "\"";
}

TEST(xStrHash, CountedFormStopsAtLengthOrNul) {
    EXPECT_EQ(xStrHash("abc", 2), xStrHash("ab"));
    EXPECT_EQ(xStrHash("abc", 0), 0u);
    EXPECT_EQ(xStrHash("abc", 100), xStrHash("abc"));
    // There is no terminator here, so the count alone has to stop the read.
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(xStrHash(unterminated, 3), xStrHash("XYZ"));
}

std::vector<std::string> Tokens(const char* text, const char* delimiters) {
    // xStrTok writes terminators into its text, so it gets a writable copy, the final NUL
    // included.
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    std::vector<std::string> out;
    char* cursor = nullptr;
    for (char* t = xStrTok(copy.data(), delimiters, &cursor); t; t = xStrTok(nullptr, delimiters, &cursor)) out.emplace_back(t);
    return out;
}

TEST(xStrTok, SplitsWithoutEmptyTokens) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("a,b", ","), (V{"a", "b"}));
    EXPECT_EQ(Tokens(",,a,,b,,", ","), (V{"a", "b"}));
    EXPECT_EQ(Tokens("a b\tc", " \t"), (V{"a", "b", "c"}));
    EXPECT_EQ(Tokens(",,,", ","), V{});
    EXPECT_EQ(Tokens("", ","), V{});
    // Without delimiters nothing can split the text, so it comes back as one token.
    EXPECT_EQ(Tokens("whole", ""), V{"whole"});
}

TEST(xStrTok, CutsInPlaceAndLeavesCursorAfterDelimiterOrOnNul) {
    char text[] = "ab;cd";
    char* cursor = nullptr;
    char* first = xStrTok(text, ";", &cursor);
    EXPECT_EQ(first, text);
    // The ';' at index 2 becomes the terminator and the cursor moves to 3. The second token ends
    // on the text's own NUL, so the cursor stays on it at 5 and the next call finds nothing.
    EXPECT_EQ(text[2], '\0');
    EXPECT_EQ(cursor, text + 3);
    char* second = xStrTok(nullptr, ";", &cursor);
    EXPECT_STREQ(second, "cd");
    EXPECT_EQ(cursor, text + 5);
    EXPECT_EQ(xStrTok(nullptr, ";", &cursor), nullptr);
}

TEST(xStrTokCount, CountsTokensAndLongestWithoutChangingText) {
    const char text[] = "  one three  fifteen ";
    unsigned int longest = 0;
    EXPECT_EQ(xStrTokCount(text, " ", &longest), 3);
    EXPECT_EQ(longest, 7u);
    EXPECT_STREQ(text, "  one three  fifteen ");
    EXPECT_EQ(xStrTokCount("   ", " ", &longest), 0);
    // The longest length is written even when there is no token, so the 7 from the call before
    // does not linger.
    EXPECT_EQ(longest, 0u);
    EXPECT_EQ(xStrTokCount("a b", " ", nullptr), 2);
}

TEST(xStrTokBuffer, CopiesTokensAndKeepsItsCursorInTheBuffer) {
    const char text[] = "red, green,blue";
    // The cursor takes the first kStrTokBufferCursorBytes and the token follows, which leaves 15
    // characters and a NUL here.
    alignas(8) unsigned char buffer[kStrTokBufferCursorBytes + 16];
    std::vector<std::string> got;
    // The same buffer has to come back on each call, and the next token overwrites the last, so
    // the loop copies it out first.
    for (char* t = xStrTokBuffer(text, ", ", buffer, sizeof buffer); t; t = xStrTokBuffer(nullptr, ", ", buffer, sizeof buffer)) {
        EXPECT_EQ(t, reinterpret_cast<char*>(buffer + kStrTokBufferCursorBytes));
        got.emplace_back(t);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"red", "green", "blue"}));
    EXPECT_STREQ(text, "red, green,blue");
}

TEST(xStrTokBuffer, NeverWritesPastItsCapacity) {
    constexpr unsigned long kCapacity = kStrTokBufferCursorBytes + 4; // room for three characters
    alignas(8) unsigned char buffer[kCapacity + 8];
    // The fill pattern shows up any write into the 8 bytes beyond the stated capacity.
    std::memset(buffer, 0xAB, sizeof buffer);
    const char text[] = "abcdefgh ij";
    char* t = xStrTokBuffer(text, " ", buffer, kCapacity);
    EXPECT_STREQ(t, "abc");
    for (unsigned long i = kCapacity; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xAB) << "byte " << i;
    // The cursor still moves past the whole token.
    EXPECT_STREQ(xStrTokBuffer(nullptr, " ", buffer, kCapacity), "ij");

    // A buffer without room for the cursor word and a terminator is left alone.
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(xStrTokBuffer(text, " ", buffer, kStrTokBufferCursorBytes), nullptr);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0xAB);
}

TEST(xStricmp, OrdersIgnoringAsciiCase) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Results are exactly -1, 0 or 1, and a text that continues past the other is the greater. As
    // a signed byte 0xE9 is -23, hence below 'a'.
    const Case cases[] = {
        {"abc", "ABD", -1}, {"abc", "ab", 1}, {"Abc", "aBC", 0}, {"", "", 0},
        {"", "a", -1},      {"a_", "A", 1},   {"\xE9", "a", -1}, // bytes compare signed
    };
    for (const Case& c : cases) EXPECT_EQ(xStricmp(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(xStrupr, ConvertsOnlyAsciiLetters) {
    // 0xE9 is a letter in some code pages but lies outside ASCII, so both conversions must leave
    // it alone.
    char text[] = "aZ9_\xE9z";
    EXPECT_EQ(xStrupr(text), text);
    EXPECT_STREQ(text, "AZ9_\xE9Z");
    EXPECT_STREQ(xStrlwr(text), "az9_\xE9z");
}

TEST(xStrParseFloatList, ReadsNumberLists) {
    struct Case {
        const char* text;
        int count;
        std::vector<float> values;
    };
    // The count caps the list even when more numbers follow, and a minus may stand apart from its
    // digits, as in "-  4e2".
    const Case cases[] = {
        {"1, 2.5, -3", 8, {1.0f, 2.5f, -3.0f}},
        {"(1; 2; 3)", 2, {1.0f, 2.0f}},
        {"abc", 4, {}},
        {"", 4, {}},
        {"{ -  4e2 ]", 4, {-400.0f}},
        {"1.5f 2", 4, {1.5f, 2.0f}},
        {"7 x 8", 4, {7.0f}},      // a run without a digit ends the list
        {"1e-5", 4, {1.0f, -5.0f}}, // no sign inside an exponent: the minus starts a new number
    };
    for (const Case& c : cases) {
        // The parser takes a mutable char pointer, so it works on a copy that is compared with the
        // original afterwards.
        std::string text = c.text;
        float values[8] = {};
        const int n = xStrParseFloatList(values, text.data(), c.count);
        ASSERT_EQ(n, static_cast<int>(c.values.size())) << c.text;
        for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(values[i], c.values[i]) << c.text << " value " << i;
        EXPECT_EQ(text, c.text) << "the text is restored";
    }
    float unused;
    EXPECT_EQ(xStrParseFloatList(&unused, nullptr, 1), 0);
}

TEST(xStrParseFloat, StandardConversion) {
    EXPECT_FLOAT_EQ(xStrParseFloat("  -2.25xyz"), -2.25f);
    EXPECT_FLOAT_EQ(xStrParseFloat("nonsense"), 0.0f);
}

} // namespace
