/*
 * The formatter is called directly on a marked buffer to show that it prints a quaternion's four
 * components in order, cuts the text to the given size and leaves the buffer alone when it has no
 * object or no room.
 */
#include "Source/Engine/Debug/QuaternionFormatter.h"

#include "Source/Engine/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(QuaternionFormatterTest, PrintsFourFloatsTerminatedWithinSize) {
    Math::Quaternion q;
    q.v = Math::Vector4(0.0f, -0.5f, 0.25f, 1.0f);
    struct Case {
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {64, "0.000000 : -0.500000 : 0.250000 : 1.000000"},
        {9, "0.000000"},
        {1, ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof(buffer));
        Debug::quaternionFormatter.Format(buffer, c.size, &q, nullptr, 0);
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // Size 9 holds the eight characters of "0.000000" and the terminator, so byte 9 must keep
        // its mark. At size 64 there is no byte beyond to look at.
        if (c.size < 64) {
            EXPECT_EQ(buffer[c.size], '#') << "wrote past size " << c.size;
        }
    }
}

TEST(QuaternionFormatterTest, WritesNothingForANullObjectOrNoRoom) {
    Math::Quaternion q;
    q.v = Math::vec4OneW;
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    Debug::quaternionFormatter.Format(buffer, sizeof(buffer), nullptr, nullptr, 0);
    Debug::quaternionFormatter.Format(buffer, 0, &q, nullptr, 0);
    for (char ch : buffer) EXPECT_EQ(ch, '#');
}

} // namespace
