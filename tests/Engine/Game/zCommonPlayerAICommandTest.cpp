// A person's character handed to an AI command: it takes the AI's pad and walks by itself until the
// command is done or its time runs out, then the person's pad comes back.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "zCommonPlayerTestSupport.h"

#include <vector>

namespace {

class zCommonPlayerAICommandTest : public CommonPlayerTest {
protected:
    void SetUp() override {
        CommonPlayerTest::SetUp();
        zPlayerInputPadMgr& m = *zPlayerInputNS::GetPadManager();
        m.humanPads[0].pad = &human_;
        m.humanPads[0].owner = &p_;
        m.aiPads[0].pad = &ai_;
        // The record's target id sits at its eighth byte; 0 names none.
        record_.assign(16, 0);
    }
    void TearDown() override {
        *zPlayerInputNS::GetPadManager() = zPlayerInputPadMgr{};
        CommonPlayerTest::TearDown();
    }
    void Send(const char* name, bool withRecord = true) {
        p_.HandleEvent(nullptr, xStrHash(name), withRecord ? reinterpret_cast<Zozu::EventAny*>(record_.data()) : nullptr);
    }
    std::vector<unsigned char> record_;
};

TEST_F(zCommonPlayerAICommandTest, AMoveToTargetHandsThePersonsCharacterToTheAIForFifteenSeconds) {
    Send("MoveToTarget");
    EXPECT_EQ(p_.playerInput, &ai_);
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveMoving);
    EXPECT_FLOAT_EQ(p_.moveToTargetTimer, 15.0f);
    EXPECT_FALSE(p_.CanSwitchPlayer());

    p_.speed = 2;
    // The command's time runs out at the end of a frame: the character says it is done.
    p_.eventFunc = zPlayerEventCB;
    p_.baseFlags |= kBaseEnabled;
    p_.DefaultEndUpdate(14.0f);
    EXPECT_EQ(p_.playerInput, &ai_);
    p_.DefaultEndUpdate(1.0f);
    EXPECT_EQ(p_.playerInput, &human_);
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveOff);
    EXPECT_EQ(p_.speed, 0);
    EXPECT_FLOAT_EQ(p_.moveToTargetTimer, -1.0f);
}

TEST_F(zCommonPlayerAICommandTest, WithoutARecordOrACommandNothingChanges) {
    Send("MoveToTarget", false);
    EXPECT_EQ(p_.playerInput, &human_);
    EXPECT_EQ(p_.autoMoveMode, eAutoMoveOff);
    p_.speed = 1;
    Send("Player AI Command Done");
    EXPECT_EQ(p_.speed, 1) << "no command of the character's own was running";
    EXPECT_EQ(p_.playerInput, &human_);
}

} // namespace
