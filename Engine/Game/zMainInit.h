#pragma once
// The game's resumable start-up: from an empty engine to the point where the first scene can be
// loaded, waiting without blocking for its packs and its full-screen movies.

#include <cstdint>

enum eGameInitState : int {
    eInit = 0,
    eLoadingMnls = 1,
    eLanguageSelect = 2,
    eLanguageUnload = 3,
    eLanguageDone = 4,
    eLoadingFont = 5,
    eShowingLegalScreen = 6,
    eLoadingStrap = 7,
    eShowingStrapScreen = 8,
    eDoneStrap = 9,
    eShowingNoHDDSpaceScreen = 10,
    eDoneHDDCheck = 11,
    eLoadingBulk = 12,
    eLoadingBoot = 13,
    eLoadingPlat = 14,
    eLoadingMish = 15,
    eLoadingMnui = 16,
    eFinishingMovies = 17,
};

/// Where the start-up stands.
extern eGameInitState gameInitState;
/// The memory level every scene is loaded above.
extern int loopMemBaseIdx;
/// The game's INI file path.
extern char gINIPath[256];

/// One step of the start-up; true once it is complete and no full-screen movie shows.
bool zMainInit();
/// Resets the game globals that the start-up owns.
void zMainInitGlobals();
/// Sets the start-up state (traced).
void zMainSetInitState(eGameInitState state);
/// Name of a start-up state, as the state trace prints it.
const char* zMainInitStateName(eGameInitState state);
