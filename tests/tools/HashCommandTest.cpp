/*
 * Pins the output, exit status and usage text of the tool's hash and events commands.
 */
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VyrnToolHash, PrintsOneLinePerName) {
    ToolRun run({"vyrn-tool", "hash", "abc", "ABC", "a{", "", "\xE9"});
    EXPECT_EQ(run.status, 0);
    // The values agree with a running h * 131 + c over upper-cased characters: for abc, (65 * 131
    // + 66) * 131 + 67 = 0x112752. The brace loses 32 like a letter, and the byte E9 counts as
    // signed: -23 - 32 = -55, or 0xFFFFFFC9.
    EXPECT_EQ(run.stdoutText, "abc\t0x00112752\nABC\t0x00112752\na{\t0x0000219E\n\t0x00000000\n\xE9\t0xFFFFFFC9\n");
    EXPECT_EQ(run.stderrText, "");
}

// The event names a pack description may give, with the ids it writes for them.
TEST(VyrnToolEvents, PrintsEveryNamedEventWithItsIdInIdOrder) {
    ToolRun run({"vyrn-tool", "events"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_NE(run.stdoutText.find("\nBugSpawnbyOsric\t0x388176EA\n"), std::string::npos);
    EXPECT_NE(run.stdoutText.find("\nEnable\t0x2C9D0683\n"), std::string::npos);
    EXPECT_EQ(run.stdoutText.find("0x00151F22"), std::string::npos); // known only by its id
    size_t lines = 0;
    unsigned long last = 0;
    for (size_t at = 0; (at = run.stdoutText.find("\t0x", at)) != std::string::npos; ++at, ++lines) {
        const unsigned long id = std::stoul(run.stdoutText.substr(at + 1, 10), nullptr, 16);
        // Strictly rising ids also rule out duplicates and an id of 0.
        EXPECT_LT(last, id);
        last = id;
    }
    // Naming another event changes this count.
    EXPECT_EQ(lines, 951u);
    EXPECT_EQ(ToolRun({"vyrn-tool", "events", "x"}).status, 2);
}

TEST(VyrnToolHash, WrongUseShowsUsageAndExits2) {
    // Command names are matched by case, unlike the names being hashed.
    const std::vector<std::vector<std::string>> uses = {{"vyrn-tool"}, {"vyrn-tool", "hash"}, {"vyrn-tool", "unknown", "x"}, {"vyrn-tool", "HASH", "x"}};
    for (const auto& use : uses) {
        ToolRun run(use);
        EXPECT_EQ(run.status, 2) << use.size();
        EXPECT_EQ(run.stdoutText, "");
        EXPECT_NE(run.stderrText.find("usage: vyrn-tool"), std::string::npos);
        EXPECT_NE(run.stderrText.find("hash NAME..."), std::string::npos);
    }
}

} // namespace
