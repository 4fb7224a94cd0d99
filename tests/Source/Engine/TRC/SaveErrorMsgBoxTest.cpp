// The save-error box: its texts, and what the player's answer does to the program, to saving and to
// the request that raised it.
#include "Source/Engine/TRC/SaveErrorMsgBox.h"

#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/SaveDataLinks.h"
#include "Source/Engine/TRC/SaveTestSupport.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace savetest;
using TRC::SaveErrorMsgBox;
using TRC::TRCMsgBox;

// A game whose box movie opens and closes one frame after it is asked to.
class SaveBoxGame : public TRC::GameInterface {
public:
    // Keeps the text of each box the manager asks the game to show, so a test can check which
    // boxes reached the screen and in what order.
    void ShowMessageBox(TRCMsgBox* box) override { shown.push_back(box->message); }
    void HideMessageBox() override {}
    bool IsMessageBoxVisible() override { return animating; }
    bool IsMessageBoxAnimating() override { return animating; }
    bool PauseGame(bool) override { return true; }
    void ResumeGame(bool, bool) override {}
    int GetPlayerPort() override { return 0; }
    void ReturnToMainMenu() override {}
    bool IsInMainMenu() override { return false; }
    const char* GetGameName() override { return name; }
    void ShowAutosavingIndicator() override {}
    void HideAutosavingIndicator() override {}

    // One flag answers both the visible and the animating query, so a test plays the movie by
    // hand: true stands for a movie on screen, false for one that has closed.
    bool animating = false;
    const char* name = "Vyrn Test";
    std::vector<std::string> shown;
};

// Joins the three parties of a save error: the save data that raises the box, the manager that
// shows it, and a scripted game that plays the movie. A test raises the box through
// QueueSaveErrorBox, a corrupt load or a failed write, brings it up with ShowBox and then calls
// Answer. That order matters, because Answer goes to whatever box the manager currently shows.
class SaveErrorMsgBoxTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // The interface registered before the test is kept, because TearDown has to put it back
        // before the stack-held game is destroyed.
        savedGame = TRC::trcModule->gameInterface;
        TRC::trcModule->RegisterGameInterface(&game);
    }
    void TearDown() override {
        // The game and the boxes live on the case's stack: the queue and the module forget them.
        TRC::MsgBoxManager::Instance() = TRC::MsgBoxManager();
        TRC::trcModule->RegisterGameInterface(savedGame);
        SaveTest::TearDown();
    }
    TRC::GameInterface* savedGame = nullptr;
    // Frames of the message boxes until the save-error box is visible.
    void ShowBox() {
        TRC::MsgBoxManager& m = TRC::MsgBoxManager::Instance();
        // The movie flag goes up once the manager's current box is opening, and a later update
        // then finds the movie visible and moves the box on. The limit of four updates turns a box
        // that never opens into a failed assertion instead of an endless loop.
        for (int i = 0; i < 4 && box.state != TRCMsgBox::State_Visible; ++i) {
            m.Update();
            if (m.curMsgBox && m.curMsgBox->state == TRCMsgBox::State_Opening) game.animating = true;
        }
        ASSERT_EQ(box.state, TRCMsgBox::State_Visible);
    }
    // The player answers the box on screen; its movie closes at the next frame.
    void Answer(TRCMsgBox::ResponseType response) {
        // The response has to come while the movie is still up. Clearing the flag afterwards lets
        // the next update see the movie gone and finish closing the box, which is why tests can
        // check the outcome right after this call.
        TRC::MsgBoxManager::Instance().Response(response);
        game.animating = false;
        TRC::MsgBoxManager::Instance().Update();
    }
    // A load of slot 3 whose data no longer matches its checksum.
    void CorruptLoad() {
        Boot();
        Save(3, Payload(1));
        std::vector<uint8_t> file = ReadFile(SlotPath(3));
        // Flips one bit well behind the 12-byte header, at payload byte 3988. The header still
        // reads as a used slot, and only the checksum over the payload gives the damage away.
        file[4000] ^= 1;
        WriteFile(SlotPath(3), file);
        // Drops the result of the setup save, so an empty list after the load proves that the load
        // has not reported yet.
        gResults.clear();
        TRC::trcModule->saveLoad.LoadData(3, into.data(), static_cast<int>(into.size()), RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        ASSERT_TRUE(gResults.empty());
        // The save system goes idle although the load is unanswered: the request is now held by
        // the box, and this flag marks that the answer must complete it.
        ASSERT_TRUE(box.answersRequest);
    }

    SaveBoxGame game;
    // A reference to the one box inside the global save data, not a copy, so its state and type
    // are what the save code itself sees.
    SaveErrorMsgBox& box = g_saveData.saveErrorMsgBox;
    std::vector<char> into = std::vector<char>(TRC::kSavePayloadSize);
};

TEST_F(SaveErrorMsgBoxTest, EachTypeSetsItsTexts) {
    struct Case {
        TRC::eSaveErrorMsgBoxType type;
        const char* message;
        const char* yes;
        const char* no;
        TRCMsgBox::ButtonPromptType prompt;
        TRCMsgBox::MessageType msgType;
        TRCMsgBox::InputType input;
    };
    const Case cases[] = {
        {TRC::eSEMBT_NAND02, "=MNUI_SAVELOAD_WII_NAND02", "=MNUS_SAVELOAD_WII_CONTINUE", "=MNUS_SAVELOAD_WII_MENU", TRCMsgBox::Button_Yes_No,
         TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
        {TRC::eSEMBT_NAND03, "=MNUI_SAVELOAD_WII_NAND03", "=MNUS_SAVELOAD_WII_CONTINUE", "=MNUS_SAVELOAD_WII_MENU", TRCMsgBox::Button_Yes_No,
         TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
        {TRC::eSEMBT_NAND05, "=MNUI_SAVELOAD_WII_NAND05", "=MNUS_NAVHELP_ACCEPT", "kept", TRCMsgBox::Button_OK,
         TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
        {TRC::eSEMBT_NAND06, "=MNUI_SAVELOAD_WII_NAND06", "=MNUS_NAVHELP_ACCEPT", "kept", TRCMsgBox::Button_OK,
         TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
        {TRC::eSEMBT_NAND07, "=UI_TXT_DATA_CORRUPT", "=UI_TXT_DAMAGE_MC", "=UI_TXT_CORRUPT_DATA", TRCMsgBox::Button_Yes_No,
         TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
        {TRC::eSEMBT_NAND08, "=MNUI_SAVELOAD_WII_NAND08", "kept", "kept", TRCMsgBox::Button_None, TRCMsgBox::MsgType_SaveLoad_Status,
         TRCMsgBox::InputTypeNone},
        {TRC::eSEMBT_NAND11, "=MNUI_SAVELOAD_WII_NAND11", "kept", "kept", TRCMsgBox::Button_None, TRCMsgBox::MsgType_SaveLoad_Status,
         TRCMsgBox::InputTypeNone},
    };
    // Every box starts with marker texts and with answersRequest set. A text that still reads
    // "kept" afterwards shows that Init leaves that button alone for the type, and the cleared
    // flag shows that a newly set up box belongs to no request until somebody links it.
    for (const Case& c : cases) {
        SaveErrorMsgBox b;
        b.header = "header";
        b.yesText = b.noText = "kept";
        b.answersRequest = true;
        b.Init(c.type);
        EXPECT_EQ(b.type, c.type);
        EXPECT_STREQ(b.message, c.message);
        EXPECT_STREQ(b.yesText, c.yes) << c.message;
        EXPECT_STREQ(b.noText, c.no) << c.message;
        EXPECT_STREQ(b.header, "header");
        EXPECT_EQ(b.image, TRCMsgBox::Image_Danger);
        EXPECT_EQ(b.promptType, c.prompt) << c.message;
        EXPECT_EQ(b.msgType, c.msgType) << c.message;
        EXPECT_EQ(b.inputType, c.input) << c.message;
        EXPECT_FALSE(b.answersRequest);
    }
}

// Answers that end the program: each case runs in a process of its own, as a shut-down is final.
struct ShutdownCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits or underscores.
    const char* name;
    TRC::eSaveErrorMsgBoxType type;
    TRCMsgBox::ResponseType response;
    int outcome; // -1: none; else 0 system menu, 1 data management
};

// WithParamInterface adds the parameter to the existing fixture without bringing in a second test
// base class.
class SaveErrorShutdownTest : public SaveErrorMsgBoxTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(SaveErrorShutdownTest, AnswerEndsTheProgramAsTheBoxSays) {
    const ShutdownCase& c = GetParam();
    ASSERT_TRUE(TRC::QueueSaveErrorBox(c.type));
    ShowBox();
    Answer(c.response);
    // The one outcome number drives three checks. With 1, a shut-down is in progress, the menu
    // flag is false and the data management flag is true; with -1, all three are false and the
    // program goes on.
    EXPECT_EQ(TRC::IsShutdownInProgress(), c.outcome >= 0);
    EXPECT_EQ(TRC::wiiMenuOnShutdown.load(), c.outcome == 0);
    EXPECT_EQ(TRC::dataMgrOnShutdown.load(), c.outcome == 1);
    EXPECT_FALSE(TRC::restartOnShutdown.load());
    EXPECT_EQ(box.state, TRCMsgBox::State_Hidden);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveErrorShutdownTest,
                         ::testing::Values(ShutdownCase{"NAND02No", TRC::eSEMBT_NAND02, TRCMsgBox::Response_No, 1},
                                           ShutdownCase{"NAND03No", TRC::eSEMBT_NAND03, TRCMsgBox::Response_No, 1},
                                           ShutdownCase{"NAND02Yes", TRC::eSEMBT_NAND02, TRCMsgBox::Response_Yes, -1},
                                           ShutdownCase{"NAND05", TRC::eSEMBT_NAND05, TRCMsgBox::Response_OK, 0},
                                           ShutdownCase{"NAND06", TRC::eSEMBT_NAND06, TRCMsgBox::Response_OK, 0}),
                         [](const ::testing::TestParamInfo<ShutdownCase>& info) { return std::string(info.param.name); });

TEST_F(SaveErrorMsgBoxTest, CorruptLoadAnsweredContinueGoesOnWithoutSaving) {
    CorruptLoad();
    ShowBox();
    EXPECT_EQ(game.shown, std::vector<std::string>{"=UI_TXT_DATA_CORRUPT"});
    Answer(TRCMsgBox::Response_Yes);
    // The load reports only now, through the answer. It counts as a success with result 10,
    // although no data came back and saving is switched off from here on.
    EXPECT_EQ(gResults, std::vector<int>{10});
    EXPECT_TRUE(g_saveData.lastRequestSucceeded);
    EXPECT_FALSE(TRC::trcModule->saveLoad.saveEnabled);
    EXPECT_EQ(into, std::vector<char>(into.size(), 0)); // nothing of the damaged data was handed over
    EXPECT_FALSE(TRC::IsShutdownInProgress());
}

TEST_F(SaveErrorMsgBoxTest, CorruptLoadAnsweredDeleteEmptiesTheSlotThenReports) {
    CorruptLoad();
    ShowBox();
    Answer(TRCMsgBox::Response_No);
    EXPECT_TRUE(gResults.empty()); // the slot is emptied first
    ASSERT_TRUE(RunUntilIdle(30));
    EXPECT_EQ(gResults, std::vector<int>{6});
    EXPECT_FALSE(g_saveData.lastRequestSucceeded);
    const std::vector<uint8_t> file = ReadFile(SlotPath(3));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12), kEmptyHeader);
    // Slots count from 1 and the header array from 0, so slot 3 is entry 2. The copy in memory
    // must turn empty together with the file.
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[2]), kEmptyHeader);
    EXPECT_TRUE(TRC::trcModule->saveLoad.saveEnabled);

    // A slot that cannot be emptied is reported as a failure.
    CorruptLoad();
    ShowBox();
    // Set only once the box is up, because CorruptLoad itself saves to slot 3 and would otherwise
    // run into the same failure.
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(Host::NandCall::SafeOpen, SlotPath(3).c_str(), NAND_RESULT_ACCESS));
    Answer(TRCMsgBox::Response_No);
    ASSERT_TRUE(RunUntilIdle(30));
    EXPECT_EQ(gResults, std::vector<int>{7});
}

TEST_F(SaveErrorMsgBoxTest, TheDeleteAnswerRunsWhileASaveOfAnotherSlotWaits) {
    CorruptLoad();
    ShowBox();
    const std::vector<uint8_t> payload = Payload(2);
    // The setup save of slot 3 has just been written, so this one falls within the interval: it
    // reports 0 at once while its data stays in memory.
    g_saveData.Write("default1.sav", 1, HeaderFor(payload, 1), payload.data(), static_cast<int>(payload.size()), RecordResult, nullptr);
    EXPECT_EQ(gResults, std::vector<int>{0}); // it waits for the interval
    Answer(TRCMsgBox::Response_No);
    ASSERT_TRUE(RunUntilIdle(30));
    // The 0 belongs to the waiting save and the 6 to the load that was answered with delete. The
    // delete neither waits for the interval nor drops the save of slot 1.
    EXPECT_EQ(gResults, (std::vector<int>{0, 6}));
    const std::vector<uint8_t> file = ReadFile(SlotPath(3));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12), kEmptyHeader);

    g_saveData.ForceNextSave();
    // No time passes in this update, so it is the forced flag alone that starts the waiting write.
    // Its end adds no result, as the save was already reported.
    g_saveData.Update(0.0f);
    ASSERT_TRUE(RunUntilIdle(30));
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(payload, 1));
    EXPECT_EQ(gResults, (std::vector<int>{0, 6}));
}

TEST_F(SaveErrorMsgBoxTest, APreemptedBoxStillCompletesItsRequestLater) {
    CorruptLoad();
    ShowBox();
    TRCMsgBox urgent;
    urgent.message = "urgent";
    urgent.msgType = TRCMsgBox::MsgType_HighPriority;
    TRC::MsgBoxManager& m = TRC::MsgBoxManager::Instance();
    m.Add(&urgent);
    m.Update();
    // Being pushed aside is recorded as a response, but it must not count as the player's answer:
    // the flag stays set and the load stays unreported until the box returns.
    EXPECT_EQ(box.responseType, TRCMsgBox::Response_Preempted);
    EXPECT_TRUE(box.answersRequest);
    EXPECT_TRUE(gResults.empty());
    game.animating = false;
    m.Update(); // the save box's movie has closed; the urgent box shows
    game.animating = true;
    m.Update();
    m.Response(TRCMsgBox::Response_OK); // the urgent box is answered
    game.animating = false;
    m.Update();
    // With the urgent box gone the manager brings the save box back by itself; nothing queues it a
    // second time.
    ShowBox();
    Answer(TRCMsgBox::Response_Yes);
    EXPECT_EQ(gResults, std::vector<int>{10});
}

TEST_F(SaveErrorMsgBoxTest, ABoxStillUpIsNotOverwritten) {
    // The box is only queued here and no update has shown it yet, which is already enough for a
    // second type to be refused.
    ASSERT_TRUE(TRC::QueueSaveErrorBox(TRC::eSEMBT_NAND08));
    ClearCaptured();
    EXPECT_FALSE(TRC::QueueSaveErrorBox(TRC::eSEMBT_NAND11));
    EXPECT_EQ(Captured(), "SaveData: the NAND11 box is not shown: the NAND08 box is still up\n");
    EXPECT_EQ(box.type, TRC::eSEMBT_NAND08);
    EXPECT_EQ(TRC::MsgBoxManager::Instance().queueSize, 1);

    // A corrupt load that finds the box taken ends at once instead of waiting for an answer that cannot come.
    Boot();
    Save(1, Payload(1));
    std::vector<uint8_t> file = ReadFile(SlotPath(1));
    file[100] ^= 1;
    WriteFile(SlotPath(1), file);
    gResults.clear();
    TRC::trcModule->saveLoad.LoadData(1, into.data(), static_cast<int>(into.size()), RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    // The load still needs a box but cannot have it, so it fails with 7 straight away. Were it to
    // wait, the answer to the NAND08 box would never complete it.
    EXPECT_EQ(gResults, std::vector<int>{7});
    EXPECT_EQ(box.type, TRC::eSEMBT_NAND08);
}

TEST_F(SaveErrorMsgBoxTest, AnAnswerAfterAFailedWriteDoesNotReportItAgain) {
    Boot();
    // The failure is set after the boot, since a first boot also writes the slot files and would
    // hit it.
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(Host::NandCall::Write, SlotPath(1).c_str(), NAND_RESULT_ECC_CRIT));
    Save(1, Payload(1), 7);
    ShowBox();
    // The write has ended its own request with 7, so the box is raised without a link to it. The
    // answer then only switches saving off, and the list keeps its single 7.
    EXPECT_FALSE(box.answersRequest);
    Answer(TRCMsgBox::Response_Yes);
    EXPECT_EQ(gResults, std::vector<int>{7});
    EXPECT_FALSE(TRC::trcModule->saveLoad.saveEnabled);
}

TEST_F(SaveErrorMsgBoxTest, TheBannerCarriesTheGamesName) {
    Boot();
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    const char name[] = "Vyrn Test";
    for (size_t i = 0; i < std::strlen(name); ++i) {
        // The title starts at byte 32 with two bytes a unit, high byte first: 'V' gives 0 at byte
        // 32 and its code at byte 33. After the nine characters, the low byte of the terminator is
        // byte 51.
        EXPECT_EQ(banner[32 + 2 * i], 0) << i;
        EXPECT_EQ(banner[32 + 2 * i + 1], static_cast<uint8_t>(name[i])) << i;
    }
    EXPECT_EQ(banner[32 + 2 * std::strlen(name) + 1], 0);
}

// The boot check converts at most 31 units of the name; a save that creates the banner takes 32.
TEST_F(SaveErrorMsgBoxTest, TheBannerTitleIsCutAt31UnitsAtBootAnd32WhenASaveWritesIt) {
    // 38 characters, longer than both limits, so each cut shows: 31 units end in 'e' and 32 end in
    // 'f'.
    const char longName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl";
    game.name = longName;
    const auto titleUnits = [](const std::vector<uint8_t>& banner) {
        std::string title;
        for (size_t i = 0; i < 32 && banner[32 + 2 * i + 1] != 0; ++i) title += static_cast<char>(banner[32 + 2 * i + 1]);
        return title;
    };
    Boot();
    EXPECT_EQ(titleUnits(ReadFile(kBannerPath)), std::string(longName, 31));
    // Both the banner and the slot's file are removed, so the save has to create them again and
    // the title comes from its own conversion, not from the boot's.
    ASSERT_TRUE(std::filesystem::remove(HostPath(kBannerPath)));
    ASSERT_TRUE(std::filesystem::remove(HostPath(SlotPath(2))));
    Save(2, Payload(2));
    EXPECT_EQ(titleUnits(ReadFile(kBannerPath)), std::string(longName, 32));
}

} // namespace
