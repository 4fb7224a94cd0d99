// A companion command's record is refused when a condition's or an action's id record, or a
// group's list of ids, runs past the blob's end.
#include "Engine/Schema/PlayerAICommand.h"
#include "FixupTestSupport.h"

#include <vector>

namespace {

using World::Fixup;

/// Hex digits, spaces ignored, as bytes.
std::vector<unsigned char> Hex(const char* text) {
    std::vector<unsigned char> out;
    int high = -1;
    for (const char* c = text; *c; ++c) {
        if (*c == ' ') continue;
        const int v = *c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10;
        if (high < 0) high = v;
        else {
            out.push_back(static_cast<unsigned char>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// One set of one in-trigger condition (its id at 80) and one move-to action (its id at 88).
constexpr const char* kCommand = "0000000000000001 00000000 0000 0000 01000100 00 000000 000000000000005A 00000001 00000028"
                                 "00000001 00000001 0000003C 00000001 00000048"
                                 "01 00 0000 C83674CF 00000050"
                                 "8B7109F3 00000058"
                                 "000000000000005A 0000000000000077";

class PlayerAICommandFixTest : public FixupTestBase {
protected:
    bool Fixes(const std::vector<unsigned char>& bytes, uint32_t size, bool (*fix)(Fixup&, uint32_t)) {
        Fixup f(Place(bytes, size), size, "PlayerAICommand", Fixup::Mode::Check);
        return fix(f, 0) && f.Finish();
    }
};

TEST_F(PlayerAICommandFixTest, TheIdRecordsOfConditionsAndActionsMustLieInsideTheBlob) {
    const std::vector<unsigned char> bytes = Hex(kCommand);
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_TRUE(Fixes(bytes, 96, &Zozu::PlayerAICommand::Fix));
    EXPECT_FALSE(Fixes(bytes, 95, &Zozu::PlayerAICommand::Fix)) << "the move-to's id ends past the blob";
    EXPECT_FALSE(Fixes(bytes, 87, &Zozu::PlayerAICommand::Fix)) << "the condition's id ends past the blob";
}

TEST_F(PlayerAICommandFixTest, AGroupsIdsMustLieInsideTheBlob) {
    const std::vector<unsigned char> bytes = Hex("0000000000000002 00000000 0000 0000 000000000000005A 00000002 00000020"
                                                 "0000000000000001 0000000000000003");
    EXPECT_TRUE(Fixes(bytes, 48, &Zozu::PlayerAICommandGroup::Fix));
    EXPECT_FALSE(Fixes(bytes, 47, &Zozu::PlayerAICommandGroup::Fix)) << "the second id ends past the blob";
}

} // namespace
