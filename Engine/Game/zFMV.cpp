/*
 * Plays full-screen movies and puts the game back in order afterwards. PlayMovieTemp wraps the
 * playback with the sound pause, subtitles and the message to the UI; zFMVPlay does the file
 * lookup and the clean-up of input and time. The player's numeric result travels back through both
 * and is turned into an end code last.
 */
#include "Engine/Game/zFMV.h"

#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zMenu.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Time.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Schema/Subtitles.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <cstdio>

namespace {

constexpr unsigned int kSkipButtons = 0x2FFFF;
constexpr unsigned int kAbortAll = 4;
constexpr uint32_t kFMVGamePorts = 4;

int TriedMovie(const char* path, int result) {
    Host::TracePrint(Host::Trace::Video, "video movie %s tried %d", path, result);
    return result;
}

} // namespace

// Twelve bytes hold the longest case: 'V', the ten digits of 4294967295 and the terminator.
void zFMVFileGetName(char* buffer, unsigned int movie) { std::snprintf(buffer, 12, "V%u", movie); }

unsigned int zFMVPlay(const char* name, unsigned int buttonMask, float f, bool skippable) {
    // The 0 returned here reads as a movie played to its end, so PlayMovieTemp reports it as
    // finished.
    if (globals.noMovies != 0) return 0;
    const char delim = System::config->io.mediaIO.pathDelim;
    char path[kMovieNameMax + 1];
    std::snprintf(path, sizeof path, "FMV%c%s_%s", delim, name, xSTGetLocalizationCode());
    int result = TriedMovie(path, iFMVPlay(path, buttonMask, f, skippable));
    // Only a movie that was not found is tried again under the plain name; an interrupted one is
    // not started a second time.
    if (result == kFMVNotPlayed) {
        std::snprintf(path, sizeof path, "FMV%c%s", delim, name);
        xRumble::Manager* rumble = xRumble::Manager::Get();
        rumble->ClearRumbling();
        rumble->EnableRumbling(false);
        result = TriedMovie(path, iFMVPlay(path, buttonMask, f, skippable));
        rumble->EnableRumbling(true);
    }
    // Presses made during the movie do not reach the game.
    for (uint32_t port = 0; port < kFMVGamePorts; ++port)
        if (zPlayerInput* pad = zPlayerInputNS::GetPadAtGamePort(port)) pad->ClearPressed(static_cast<int>(kSkipButtons));
    globals.fmvJustFinished = true;
    // Sets the last time to one vblank before now, so a step measured from it right after the
    // movie is about one frame long and not the movie's whole length.
    time_last = System::GetStartupTime().GetSeconds() - SECS_PER_VBLANK;
    return static_cast<unsigned int>(result);
}

bool zFMVBlacksOutTheScene(const char* name) {
    // The tests run left to right and stop at the terminator, so a short name is not read past its
    // end: "V3" fails at its third character, while "V132" and "V194" pass.
    return (name[0] != '\0' && name[1] != '\0') && (name[2] == '3' || name[2] == '9') && name[3] >= '1' && name[3] <= '4';
}

Graphics::movieEndCode PlayMovieTempEndCode(unsigned int playerResult) {
    if (playerResult == 0) return Graphics::eMovieEnd;
    // Our movie player answers 0, 1 or 2, never 4: the abort-all answer is kept for a player that
    // gives it, and is not reached.
    return playerResult == kAbortAll ? Graphics::eMovieAbortAll : Graphics::eMovieAborted;
}

Graphics::movieEndCode PlayMovieTemp(Graphics::MovieData* m) {
    zSoundModule::TRCPauseMaster();
    globals.fmvPlaying = true;
    xRumble::Manager::Get()->ClearRumbling();
    // A subtitle id of 0, or no entity manager, gives null, and the subtitle call is made with
    // that.
    void* subtitles = m->subtitlesID && World::GetEntityManager() ? World::GetEntityManager()->FindRecord(m->subtitlesID, Util::RTTID_IndexOfName("Subtitles"),
                                                                                                       sizeof(Zozu::xSubtitlesAsset))
                                                                  : nullptr;
    xSubTitlesRender(static_cast<Zozu::xSubtitlesAsset*>(subtitles), false);
    const unsigned int result = zFMVPlay(m->movie, m->skippable ? kSkipButtons : 0, 0.1f, m->skippable);
    // Only 0 counts as finished, so a movie found under neither name is announced as cancelled.
    Scaleform::SFWrap_BroadcastEvent(result == 0 ? Scaleform::eSFEvent_MovieFinished : Scaleform::eSFEvent_MovieCancelled);
    globals.fmvPlaying = false;
    zSoundModule::TRCUnPauseMaster();
    // Decided by the name alone, so it happens after a skipped movie as well.
    if (zFMVBlacksOutTheScene(m->movie)) zSceneBlackAndResetRightAway();
    return PlayMovieTempEndCode(result);
}
