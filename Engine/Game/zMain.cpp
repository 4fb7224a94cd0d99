/*
 * Starts the game: GameMain gives the program object its build number, title, default
 * configuration and command line, then runs it until it ends. The serializer's size table is
 * defined here as well. Its scene rows get their ids during static initialisation, so a static
 * initialiser in another source file cannot count on finding them filled.
 */
#include "Engine/Game/zMain.h"

#include "Platform/Console/SC/SC.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RTTID.h"

const char* gGameRoot = nullptr;

namespace {

// By console language code: Japanese, English, German, French, Spanish, Italian, Dutch, simplified
// and traditional Chinese, Korean.
const char* const kGameTitles[kGameTitleCount] = {
    "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn", "Vyrn",
};

} // namespace

const char* zMainGameTitle(int consoleLanguage) {
    // A negative code falls back to entry 1 too, so the index stays inside the table.
    return kGameTitles[consoleLanguage >= 0 && consoleLanguage < kGameTitleCount ? consoleLanguage : 1];
}

st_SERIAL_PERCID_SIZE g_xser_sizeinfo[kSerialSizeRows + 1] = {
    {xSerialMakeId("PLYE"), 328}, {xSerialMakeId("NSID"), 124},
    {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024},
    {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 2048},
    {xSerialMakeId("CNTR"), 4096}, {xSerialMakeId("GLBL"), 4096}, {xSerialMakeId("ACHI"), 1024}, {xSerialMakeId("JUNK"), 1024},
    {0, 0},
};

namespace {
// The scenes that keep state, in the order of their rows (3 to 18).
const bool gSceneRowsFilled = [] {
    static const char kScenes[][5] = {"JU01", "JU02", "JUA3", "JU04", "RG01", "RG02", "DG01", "PF01",
                                      "CVA3", "SKA0", "SKA1", "SKM1", "SKM2", "SKM3", "SKM4", "MNUS"};
    // Scene i goes to index 2 + i: JU01 lands at index 2 and MNUS at index 17, the 2048-byte row.
    for (int i = 0; i < 16; ++i) g_xser_sizeinfo[2 + i].idtag = xSerialMakeId(kScenes[i]);
    return true;
}();
} // namespace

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
    // Read after the default configuration and the command line, and before Run starts the game.
    gGameRoot = System::config->io.mediaIO.contentRoot;
    game.Run();
    return 0;
}
