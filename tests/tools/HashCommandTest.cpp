#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(VyrnToolHash, PrintsOneLinePerName) {
    ToolRun run({"vyrn-tool", "hash", "abc", "ABC", "a{", "", "\xE9"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stdoutText, "abc\t0x00112752\nABC\t0x00112752\na{\t0x0000219E\n\t0x00000000\n\xE9\t0xFFFFFFC9\n");
    EXPECT_EQ(run.stderrText, "");
}

TEST(VyrnToolHash, WrongUseShowsUsageAndExits2) {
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
