/*
 * Checks that the disc error calls in IO go to the registered rule table, and that they give quiet
 * defaults when no table is registered. The fixture removes the table found at start, so each test
 * begins without rules, and puts it back afterwards. One test registers lambdas that log their
 * calls in gCalls.
 */
#include "Source/Engine/IO/DiscErrorRules.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> gCalls;

class DiscErrorRulesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registering returns the table it replaces. TearDown needs this pointer, or later tests
        // would run without the console rules.
        saved_ = IO::RegisterDiscErrorRules(nullptr);
    }
    void TearDown() override {
        IO::RegisterDiscErrorRules(saved_);
        EngineTest::TearDown();
    }

    const IO::DiscErrorRules* saved_ = nullptr;
};

TEST_F(DiscErrorRulesTest, TheConsoleRulesRegisterThemselvesAtStart) { EXPECT_NE(saved_, nullptr); }

TEST_F(DiscErrorRulesTest, WithoutRulesTheDriveIsNeverInErrorAndNothingIsShown) {
    DVDFileInfo file{};
    EXPECT_FALSE(IO::DriveInError(&file));
    EXPECT_FALSE(IO::DriveInError(nullptr));
    EXPECT_FALSE(IO::IsShutdownInProgress());
    IO::WaitForGoodDVDState(&file, false);
    IO::CheckDelayedDVDError(&file, true);
    IO::ReportDiscError(IO::DiscAccess_Read, nullptr);
}

TEST_F(DiscErrorRulesTest, DiscAccessAsksTheRegisteredRules) {
    // The table is registered by address and stays registered until TearDown, after the test body
    // has returned, so it must be static.
    static const IO::DiscErrorRules kRules{
        [](DVDFileInfo* file) { return file == nullptr; },
        [](DVDFileInfo*, bool noWait) { gCalls.push_back(noWait ? "wait noWait" : "wait"); },
        [](DVDFileInfo*, bool noWait) { gCalls.push_back(noWait ? "check noWait" : "check"); },
        [](IO::DiscAccessType access, const char* name) { gCalls.push_back("show " + std::to_string(access) + " " + (name ? name : "-")); },
        [] { return true; },
    };
    gCalls.clear();
    IO::RegisterDiscErrorRules(&kRules);
    DVDFileInfo file{};
    EXPECT_TRUE(IO::DriveInError(nullptr));
    EXPECT_FALSE(IO::DriveInError(&file));
    EXPECT_TRUE(IO::IsShutdownInProgress());
    IO::WaitForGoodDVDState(&file, true);
    IO::CheckDelayedDVDError(&file, false);
    IO::ReportDiscError(IO::DiscAccess_Open, "a.bin");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"wait noWait", "check", "show 1 a.bin"}));
}

} // namespace
