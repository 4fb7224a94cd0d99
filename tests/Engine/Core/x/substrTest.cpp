/*
 * Pins down the sized-text helpers: case folding and order in the comparisons, hexadecimal
 * reading, and character search. The tables and calls concentrate on where a text ends, which is
 * at its size or at an earlier NUL, and on null or empty input.
 */
#include "Engine/Core/x/substr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

substr Sub(const char* text) { return {text, std::strlen(text)}; }

TEST(imemcmp, FoldsLettersAndReturnsTheDifference) {
    EXPECT_EQ(imemcmp("HeLLo", "hello", 5), 0);
    EXPECT_EQ(imemcmp("abc", "abd", 3), 'c' - 'd');
    EXPECT_EQ(imemcmp("abc", "abd", 2), 0);
    EXPECT_EQ(imemcmp("@", "`", 1), 0); // 0x40 folds to 0x60 like the letters
    EXPECT_LT(imemcmp("\xC3", "a", 1), 0); // bytes of 0x80 and above sort first
    // As a signed byte 0xE3 is -29, below 0x01; read as unsigned it would be 227 and sort last.
    EXPECT_LT(imemcmp("\xE3", "\x01", 1), 0);
}

TEST(icompare, OrdersCaseInsensitivelyShorterFirst) {
    struct Case {
        substr a;
        substr b;
        int sign;
    };
    const Case cases[] = {
        {Sub("Alpha"), Sub("alpha"), 0},
        {Sub("alp"), Sub("ALPHA"), -1},
        {Sub("alpha"), Sub("alp"), 1},
        {Sub("beta"), Sub("ALPHA"), 1},
        {{"abcdef", 3}, {"ABCxyz", 3}, 0},
        {{"ab\0zz", 5}, {"AB", 2}, 0}, // the text ends at its NUL
    };
    for (const Case& c : cases) {
        const int r = icompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because the cases fix only its sign: for r = -32 this
        // gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.text << " / " << c.b.text;
    }
}

TEST(atox, ReadsAtMostEightDigitsWithinSize) {
    struct Case {
        substr s;
        uint32_t value;
        unsigned long digits;
    };
    // Digits are hexadecimal: the nine-digit text stops after eight, giving 0x12345678 =
    // 305419896. A prefix is not counted in the digits, so "0x1f" yields two.
    const Case cases[] = {
        {{"0x1f", 4}, 31u, 2},
        {{"0X1F", 4}, 31u, 2},
        {{"123456789", 9}, 305419896u, 8},
        {{"ffz", 3}, 0xFFu, 2},
        {{"abc", 2}, 0xABu, 2},
        {{"0x1fAB", 4}, 31u, 2}, // the prefix counts against size
        {{"0", 1}, 0u, 1},        // too short for a prefix
        {{"zz", 2}, 0u, 0},
        {{nullptr, 4}, 0u, 0},
    };
    for (const Case& c : cases) {
        // A count no case expects, so a call that leaves it unwritten fails, even where the answer
        // is 0.
        unsigned long digits = 99;
        EXPECT_EQ(atox(c.s, digits), c.value) << (c.s.text ? c.s.text : "(null)");
        EXPECT_EQ(digits, c.digits) << (c.s.text ? c.s.text : "(null)");
    }
}

TEST(find_char, FindsTheFirstCharacterOfTheSet) {
    const char* text = "key=value;";
    // Text order decides, not set order: '=' at offset 3 wins over ';' at offset 9, though ';'
    // leads the set.
    EXPECT_EQ(find_char(Sub(text), Sub(";=")), text + 3);
    EXPECT_EQ(find_char(Sub(text), Sub("!")), nullptr);
    EXPECT_EQ(find_char(Sub(text), {";=", 0}), nullptr);
    EXPECT_EQ(find_char({nullptr, 3}, Sub("a")), nullptr);
    EXPECT_EQ(find_char(Sub(text), {nullptr, 3}), nullptr);
}

TEST(find_char, NeverReadsPastEitherSize) {
    // Neither text is terminated where its size ends; what lies beyond must not be matched.
    const char text[] = {'a', 'b', 'c', '!'};
    EXPECT_EQ(find_char({text, 3}, Sub("!")), nullptr);
    EXPECT_EQ(find_char({"ab\0!", 4}, Sub("!")), nullptr); // stops at the NUL

    // Fourteen characters, of which the calls below admit twelve: '-' at index 11 is the last
    // inside and 'a' at index 12 the first outside.
    const char longSet[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', 'a', 'b'};
    EXPECT_EQ(find_char(Sub("xa"), {longSet, 12}), nullptr) << "'a' lies past the set's size";
    const char* signed_ = "xa-";
    EXPECT_EQ(find_char(Sub(signed_), {longSet, 12}), signed_ + 2) << "'-' is the set's twelfth character";
}

} // namespace
