// Join and drop from a controller script: the remotes are read by the pad layer, the pad manager
// steps its four human inputs, and the players check for a join or a drop at the end of each frame.
#include "zPlayerInputTestSupport.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/TRC/MsgBoxManager.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zPlayerInputNS;

class zPlayerInputJoinDropScriptTest : public ScriptedPadTest {
protected:
    void SetUp() override {
        ScriptedPadTest::SetUp();
        zPlayerInputPadMgr* m = GetPadManager();
        for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
            m->humanPads[i].pad = &humans[i];
            m->aiPads[i].pad = &ais[i];
        }
        savedPorts_[0] = globals.playerPort;
        savedPorts_[1] = globals.player2Port;
        globals.playerPort = 0;
        globals.player2Port = -1;
        scene.sceneID = zSceneIdOf("JU01");
        globals.sceneCur = &scene;
        for (int i = 0; i < 2; ++i) {
            people[i].playerIndex = i;
            people[i].eName = i == 0 ? PLAYER_OSRIC : PLAYER_JORY;
            globals.players.playerArray[i] = &people[i];
        }
        globals.players.numPlayers = 2;
        people[0].GetPadConnected();
        people[1].GetPadConnected();
    }
    void TearDown() override {
        TRC::MsgBoxManager::Instance().Remove(&GetPadManager()->joinDropMsgBox);
        *GetPadManager() = zPlayerInputPadMgr{};
        globals.players = zPlayerContainer{};
        globals.sceneCur = nullptr;
        globals.playerPort = savedPorts_[0];
        globals.player2Port = savedPorts_[1];
        ScriptedPadTest::TearDown();
    }
    /// One frame: the remotes are read, the manager steps, then each player checks.
    void Frame() {
        IO::padModule->StepBegin(0);
        IO::padModule->Update(0);
        zPlayerInputPadMgr::zPlayerInputUpdate();
        for (zPlayer& p : people) GetPadManager()->PlayerJoinDropCheck(&p);
        // A held controller's port is its slot's game port.
        for (const zPlayerInputPadMgr::PadData& half : GetPadManager()->humanPads) {
            const uint32_t port = half.pad->GetPlayerInputPort();
            if (port == kNoPort) continue;
            EXPECT_EQ(port, half.gamePort) << "frame " << VIGetRetraceCount();
        }
        EndFrame();
    }
    /// Runs the frames up to `frame` of the script, counted from its start.
    void RunUntil(uint32_t frame) {
        while (NextFrame() <= start + frame) Frame();
    }
    /// The script with its frames counted from the retrace the case starts at: the retrace count runs
    /// on from the cases before.
    std::string FromStart(const std::vector<std::pair<uint32_t, const char*>>& lines) {
        start = VIGetRetraceCount();
        std::string script;
        for (const auto& [frame, line] : lines) script += std::to_string(start + frame) + " " + line + "\n";
        return script;
    }

    zPlayerInputHuman humans[zPlayerInputPadMgr::kPlayers];
    zPlayerInputAI ais[zPlayerInputPadMgr::kPlayers];
    zPlayer people[2];
    zScene scene;
    int savedPorts_[2] = {};
    uint32_t start = 0;
};

TEST_F(zPlayerInputJoinDropScriptTest, RemoteTwoJoinsWithPlusAndLeavesThroughTheBoxAnsweredYes) {
    StartPads(FromStart({{0, "0 connect"}, {0, "0 ext nunchuk"}, {0, "2 connect"}, {0, "2 ext nunchuk"}, {30, "2 buttons plus"}, {31, "2 buttons -"},
                         {60, "2 buttons plus"}, {61, "2 buttons -"}})
                  .c_str());
    RunUntil(29);
    EXPECT_TRUE(people[1].IsAI());
    EXPECT_EQ(globals.player2Port, -1);
    EXPECT_EQ(people[0].playerInput, &humans[0]);

    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Input));
    testing::internal::CaptureStdout();
    RunUntil(59);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input player2Port=2\ninput 1 join port=2\n");
    EXPECT_FALSE(people[1].IsAI());
    EXPECT_EQ(people[1].playerInput, &humans[2]);
    EXPECT_EQ(GetPadAtGamePort(2), &humans[2]);

    testing::internal::CaptureStdout();
    RunUntil(70);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input 1 dropbox open\n");
    EXPECT_EQ(GetPadManager()->joinDropMsgBox.inputType, TRC::TRCMsgBox::InputTypeP3);

    GetPadManager()->joinDropMsgBox.Close(TRC::TRCMsgBox::Response_Yes);
    testing::internal::CaptureStdout();
    RunUntil(71);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input 1 dropbox yes\ninput 1 drop\ninput player2Port=-1\n");
    EXPECT_TRUE(people[1].IsAI());
    EXPECT_EQ(globals.player2Port, -1);
}

} // namespace
