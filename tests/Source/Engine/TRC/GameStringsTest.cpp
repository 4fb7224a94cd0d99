/*
 * Checks that string keys are looked up by hash in whatever lookup is registered; the lookup in
 * place before each test is saved and put back afterwards.
 */
#include "Source/Engine/TRC/GameStrings.h"

#include "Source/Engine/TRC/TRCPadManager.h"
#include "TestSupport.h"

namespace {

class GameStringsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registering hands back the previous lookup, and a null one leaves keys without text.
        saved_ = TRC::RegisterGameStrings(nullptr);
    }
    void TearDown() override {
        TRC::RegisterGameStrings(saved_);
        EngineTest::TearDown();
    }

    TRC::StringLookup saved_ = nullptr;
};

TEST_F(GameStringsTest, KeysAreLookedUpByHashInTheRegisteredTablesAndHaveNoTextWithoutThem) {
    EXPECT_EQ(TRC::FindGameString(TRC::StringKeyHash("UI_TXT_RECONNECT_CONTROLLER_1")), nullptr);

    TRC::RegisterGameStrings([](uint32_t hash, uint32_t* length) -> const char* {
        if (hash != TRC::StringKeyHash("UI_TXT_RECONNECT_CONTROLLER_1")) return nullptr;
        // The length is optional; 9 counts the letters of "Reconnect" without the terminator.
        if (length) *length = 9;
        return "Reconnect";
    });
    EXPECT_STREQ(TRC::FindGameString(TRC::StringKeyHash("UI_TXT_RECONNECT_CONTROLLER_1")), "Reconnect");
    EXPECT_EQ(TRC::FindGameString(TRC::StringKeyHash("UI_TXT_RECONNECT_CONTROLLER_2")), nullptr);
}

} // namespace
