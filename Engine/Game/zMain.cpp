#include "Engine/Game/zMain.h"

#include "Platform/Console/SC/SC.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RTTID.h"

const char* gGameRoot = nullptr;

st_SERIAL_PERCID_SIZE g_xser_sizeinfo[kSerialSizeRows + 1] = {
    {xSerialMakeId("PLYE"), 328}, {xSerialMakeId("NSID"), 124},
    // The scenes that keep state.
    {xSerialMakeId("JU01"), 1024}, {xSerialMakeId("JU02"), 1024}, {xSerialMakeId("JUA3"), 1024}, {xSerialMakeId("JU04"), 1024},
    {xSerialMakeId("RG01"), 1024}, {xSerialMakeId("RG02"), 1024}, {xSerialMakeId("DG01"), 1024}, {xSerialMakeId("PF01"), 1024},
    {xSerialMakeId("CVA3"), 1024}, {xSerialMakeId("SKA0"), 1024}, {xSerialMakeId("SKA1"), 1024}, {xSerialMakeId("SKM1"), 1024},
    {xSerialMakeId("SKM2"), 1024}, {xSerialMakeId("SKM3"), 1024}, {xSerialMakeId("SKM4"), 1024}, {xSerialMakeId("MNUS"), 2048},
    {xSerialMakeId("CNTR"), 4096}, {xSerialMakeId("GLBL"), 4096}, {xSerialMakeId("ACHI"), 1024}, {xSerialMakeId("JUNK"), 1024},
    {0, 0},
};

namespace {

// By console language code: Japanese, English, German, French, Spanish, Italian, Dutch, simplified
// and traditional Chinese, Korean.
const char* const kGameTitles[kGameTitleCount] = {
    "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn",
};

} // namespace

const char* zMainGameTitle(int consoleLanguage) {
    return kGameTitles[consoleLanguage >= 0 && consoleLanguage < kGameTitleCount ? consoleLanguage : 1];
}

int GameMain(int argc, char** argv) {
    Util::RTTID_TableInit();
    System::Game game;
    game.buildNumber = kGameBuildNumber;
    SCInit();
    while (SCCheckStatus() == SC_STATUS_BUSY) {
    }
    game.gameName = zMainGameTitle(SCGetLanguage());
    game.LoadDefaultStartupConfig();
    game.ReadCommandLine(argc, argv);
    gGameRoot = System::config->io.mediaIO.contentRoot;
    game.Run();
    return 0;
}
