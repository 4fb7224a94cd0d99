// `vyrn-tool strings build`: a table file the engine's check takes, or the description's fault.
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "TestSupport.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <string>
#include <vector>

namespace {

TEST(StringsCommandTest, BuildsATableFileOrNamesTheFaultyLine) {
    ToolScratchDir scratch("vyrn-strings-");
    // The euro sign is spelled as its three UTF-8 bytes; the space after \xAC also ends the hex
    // escape before the 5.
    ASSERT_TRUE(scratch.Write("en.txt", "UI_TXT_TITLE \"Jungle\"\nUI_TXT_EURO \"\xE2\x82\xAC 5\"\n"));
    const ToolRun run({"vyrn-tool", "strings", "build", scratch.Path("en.txt"), scratch.Path("en.str")});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, scratch.Path("en.str") + ": a string table of 2 entries\n");
    std::vector<unsigned char> blob;
    ASSERT_EQ(ReadWholeFile(scratch.Path("en.str"), blob), FileRead::Ok);
    EXPECT_EQ(World::StringsBlobAsset::Check(blob.data(), blob.size()), nullptr);
    // Eight bytes of header, eight for each of the two entries, then the texts with their
    // terminators: "Jungle" takes 6 + 1, the euro text 3 + 2 + 1.
    EXPECT_EQ(blob.size(), 8u + 16u + 7u + 6u);

    ASSERT_TRUE(scratch.Write("bad.txt", "# fine\nUI_TXT_TITLE Jungle\n"));
    const ToolRun bad({"vyrn-tool", "strings", "build", scratch.Path("bad.txt"), scratch.Path("bad.str")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.stderrText, "vyrn-tool: " + scratch.Path("bad.txt") + ":2: a key needs a quoted text\n");
    // A wrong use gives status 2, a bad description 1.
    EXPECT_EQ(ToolRun({"vyrn-tool", "strings", "check"}).status, 2);
}

} // namespace
