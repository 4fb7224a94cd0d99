// The least of the game's entry until the game module is built: the title by console language and
// the game's root directory come with it.
#include "Engine/Game/zMain.h"

#include "Platform/Console/SC/SC.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/Util/RTTID.h"

namespace {
constexpr uint32_t kBuildNumber = 361;
}

int GameMain(int argc, char** argv) {
    Util::RTTID_TableInit();
    System::Game game;
    game.buildNumber = kBuildNumber;
    SCInit();
    while (SCCheckStatus() == SC_STATUS_BUSY) {
    }
    game.LoadDefaultStartupConfig();
    game.ReadCommandLine(argc, argv);
    game.Run();
    return 0;
}
