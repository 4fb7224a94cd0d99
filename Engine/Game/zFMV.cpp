#include "Engine/Game/zFMV.h"

#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Game/zGlobals.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/System/StartupConfig.h"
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
        result = iFMVPlay(path, buttonMask, f, skippable);
    }
    globals.fmvJustFinished = true;
    return static_cast<unsigned int>(result);
}

Graphics::movieEndCode PlayMovieTemp(Graphics::MovieData* m) {
    globals.fmvPlaying = true;
    void* subtitles = m->subtitlesID && World::GetEntityManager() ? World::GetEntityManager()->FindAsset(m->subtitlesID) : nullptr;
    xSubTitlesRender(static_cast<Zozu::xSubtitlesAsset*>(subtitles), false);
    const unsigned int result = zFMVPlay(m->movie, m->skippable ? kSkipButtons : 0, 0.1f, m->skippable);
    Scaleform::SFWrap_BroadcastEvent(result == 0 ? Scaleform::eSFEvent_MovieFinished : Scaleform::eSFEvent_MovieCancelled);
    globals.fmvPlaying = false;
    if (result == 0) return Graphics::eMovieEnd;
    return result == kAbortAll ? Graphics::eMovieAbortAll : Graphics::eMovieAborted;
}
