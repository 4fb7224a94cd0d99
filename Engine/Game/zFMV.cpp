#include "Engine/Game/zFMV.h"

#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Game/zGlobals.h"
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

} // namespace

void zFMVFileGetName(char* buffer, unsigned int movie) { std::snprintf(buffer, 12, "V%u", movie); }

unsigned int zFMVPlay(const char* name, unsigned int buttonMask, float f, bool skippable) {
    if (globals.noMovies != 0) return 0;
    const char delim = System::config->io.mediaIO.pathDelim;
    char path[kMovieNameMax + 1];
    std::snprintf(path, sizeof path, "FMV%c%s_%s", delim, name, xSTGetLocalizationCode());
    int result = iFMVPlay(path, buttonMask, f, skippable);
    if (result == kFMVNotPlayed) {
        std::snprintf(path, sizeof path, "FMV%c%s", delim, name);
        xRumble::Manager* rumble = xRumble::Manager::Get();
        rumble->ClearRumbling();
        rumble->EnableRumbling(false);
        result = iFMVPlay(path, buttonMask, f, skippable);
        rumble->EnableRumbling(true);
    }
    // The player inputs keep no pressed state to clear yet, and the game loop's next frame time comes
    // from fmvJustFinished alone, so the time spent in the movie is not counted either way.
    globals.fmvJustFinished = true;
    return static_cast<unsigned int>(result);
}

bool zFMVBlacksOutTheScene(const char* name) {
    return (name[0] != '\0' && name[1] != '\0') && (name[2] == '3' || name[2] == '9') && name[3] >= '1' && name[3] <= '4';
}

Graphics::movieEndCode PlayMovieTempEndCode(unsigned int playerResult) {
    if (playerResult == 0) return Graphics::eMovieEnd;
    return playerResult == kAbortAll ? Graphics::eMovieAbortAll : Graphics::eMovieAborted;
}

Graphics::movieEndCode PlayMovieTemp(Graphics::MovieData* m) {
    zSoundModule::TRCPauseMaster();
    globals.fmvPlaying = true;
    xRumble::Manager::Get()->ClearRumbling();
    void* subtitles = m->subtitlesID && World::GetEntityManager() ? World::GetEntityManager()->FindRecord(m->subtitlesID, Util::RTTID_IndexOfName("Subtitles"),
                                                                                                       sizeof(Zozu::xSubtitlesAsset))
                                                                  : nullptr;
    xSubTitlesRender(static_cast<Zozu::xSubtitlesAsset*>(subtitles), false);
    const unsigned int result = zFMVPlay(m->movie, m->skippable ? kSkipButtons : 0, 0.1f, m->skippable);
    Scaleform::SFWrap_BroadcastEvent(result == 0 ? Scaleform::eSFEvent_MovieFinished : Scaleform::eSFEvent_MovieCancelled);
    globals.fmvPlaying = false;
    zSoundModule::TRCUnPauseMaster();
    if (zFMVBlacksOutTheScene(m->movie)) zSceneBlackAndResetRightAway();
    return PlayMovieTempEndCode(result);
}
