// A movie frame is drawn in screen pixels and shown at once through the renderer's two external
// frame buffers; the first frame goes into both and unblanks the video.
#include "Engine/Core/Wii/iFMV.h"

#include "Engine/Core/Wii/iSystem.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xSubTitles.h"
#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zUI.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/AX/AX.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/VI/VI.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/IO/DVDWrap.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/IO/PadModules.h"
#include "Source/Engine/Scaleform/ScaleformModule.h"
#include "Source/Engine/TRC/HomeMenuModule.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/TRC/WiiDVDError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

HBINK hBinkCurrMovie = nullptr;
BinkTextureSet texture_set{};
float Video_adjust = 1.0f;
float Width_scale = 1.0f;
float Height_scale = 1.0f;
float X_adjust = 0.0f;
float Y_adjust = 0.0f;
bool (*sxFMVPauseSoundCB)(bool) = DefaultFMVPauseSoundCB;

namespace {

constexpr int kOpenAttempts = 100;
// With caller frame buffers the decoder writes into planes this code supplies, so they must be
// created and registered before the first BinkDoFrame.
constexpr uint32_t kOpenFlags = BINK_OPEN_SOUND_TRACK | BINK_OPEN_CALLER_FRAME_BUFFERS;
constexpr OSTime kFailedOpenWaitTicks = 200;
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
constexpr double kSkipDelaySeconds = 2.0;
constexpr uint32_t kHomeBit = 1u << IO::PAD_BUTTON_INDEX_HOME;
constexpr uint32_t kSkipBits = (1u << IO::PAD_BUTTON_INDEX_A) | (1u << IO::PAD_BUTTON_INDEX_B);

const BinkSoundMemory kAudioMemory = {AllocAudioMem, FreeAudioMem};

void ReportUsage() {
    // Since frees give nothing back, the bump position is also the peak use since it was last
    // reset.
    const long used = static_cast<long>(binkMemAlloc.current - binkMemAlloc.start);
    const long left = static_cast<long>(binkMemAlloc.end - binkMemAlloc.current);
    OSReport("Max bytes used: %ld  Remaining bytes: %ld (mem stomp if negative)\n", used, left);
}

// Reports the movie's use of the borrowed block and gives it back; a block that could not be brought
// back is reported, never taken as given back.
void ReturnMemory(Domains::MemVolume* volume) {
    OSReport("Destroying Bink Allocator\n");
    // The report reads binkMemAlloc, so it has to come before the pointers are cleared.
    ReportUsage();
    if (!volume->RestoreMemory()) OSReport("iFMVPlay: the asset memory lent to the movie could not be restored\n");
    // With null pointers a late MemAlloc call gets null instead of a piece of the returned block.
    binkMemAlloc = MovieMemory{nullptr, nullptr, nullptr};
}

// The game's own reaction to the end of an opened (or unopenable) movie.
void AnnounceMovieEnd() { zEntEventAllOfType(Zozu::WmlTypeID("Reset Button"), kTRCEventObjectType); }

bool HasTrack(HBINK movie, unsigned int track) {
    for (uint32_t i = 0; i < movie->NumTracks; ++i) {
        if (BinkGetTrackID(movie, i) == track) return true;
    }
    return false;
}

// The pads, stepped by hand while the frame loop waits.
void StepPads() {
    // PadsStopMovie reads the pad state after this step; without it the loop would keep seeing the
    // state from before the movie.
    if (IO::consolePadModule->enabled) {
        IO::consolePadModule->StepBegin(2);
        IO::consolePadModule->StepEnd(2);
    }
    IO::padModule->Update(2);
    IO::padModule->StepBegin(2);
}

// Whether a pad asks to stop the movie: HOME at any time (the HOME button menu follows), A or B when
// the movie may be skipped.
bool PadsStopMovie(bool skippable, bool skipAllowed) {
    for (unsigned port = 0; port < 4; ++port) {
        const IO::Pad* pad = IO::GetPadFromPort(port);
        if (!pad) continue;
        // A bit counts when it is both set and changed, so a button held down since an earlier
        // step does not stop the movie.
        const uint32_t pressed = static_cast<uint32_t>(pad->istate.flags & pad->istate.changed);
        if (pressed & kHomeBit) {
            HomeMenu::homeMenuModule->forceActivate = true;
            return true;
        }
        if (skippable && skipAllowed && (pressed & kSkipBits)) return true;
    }
    return false;
}

// Writes the decoded planes from the data cache to main memory. It must follow the last
// BinkDoFrame of a pass, as FrameNum then names the set about to be drawn. The plane and height
// lists are in the same order.
void FlushCurrentPlanes() {
    const BINKFRAMEBUFFERS& b = texture_set.bink_buffers;
    if (b.FrameNum >= BINKMAXFRAMEBUFFERS) return;
    const BINKFRAMEPLANESET& s = b.Frames[b.FrameNum];
    const BINKPLANE* planes[] = {&s.YPlane, &s.cRPlane, &s.cBPlane, &s.APlane};
    const uint32_t heights[] = {b.YABufferHeight, b.cRcBBufferHeight, b.cRcBBufferHeight, b.YABufferHeight};
    for (int i = 0; i < 4; ++i) {
        if (planes[i]->Allocate && planes[i]->Buffer) DCFlushRange(planes[i]->Buffer, planes[i]->BufferPitch * heights[i]);
    }
}

// The subtitles' time per movie frame, taken once on the first movie.
float SubtitleFrameTime() {
    // A rate of 30 gives 1/30 second per frame; a rate of zero or less gives 0, and subtitle time
    // then stands still. Later changes to the rate have no effect.
    static const float dt = globals.dumpCinematicsFrameRate > 0.0f ? 1.0f / globals.dumpCinematicsFrameRate : 0.0f;
    return dt;
}

} // namespace

int iFMVPlay(const char* filename, unsigned int a, float b, bool skippable) {
    if (!filename) return kFMVNotPlayed;
    char name[kMovieNameMax + 1];
    // The 4 is the length of ".BIK": a name of 59 characters makes 63, which with the terminator
    // fills the buffer exactly.
    if (std::strlen(filename) + 4 > static_cast<size_t>(kMovieNameMax)) {
        OSReport("iFMVPlay: the movie name '%s' is too long\n", filename);
        return kFMVNotPlayed;
    }
    std::snprintf(name, sizeof name, "%s.BIK", filename);
    // Looking the file up first means a missing movie neither pauses the sound nor changes the
    // game state.
    if (DVDConvertPathToEntrynum(name) == -1) return kFMVNotPlayed;
    sxFMVPauseSoundCB(true);
    // The earlier state is put back after playback whatever the result, before the sound resumes.
    const _GameOstrich ostrich = zGameGetOstrich();
    zGameSetOstrich(eGameOstrich_PlayingMovie);
    const int result = iFMVPlay(name, a, b, skippable, g_localEnum);
    zGameSetOstrich(ostrich);
    sxFMVPauseSoundCB(false);
    return result;
}

Graphics::movieEndCode iFMV_Play(Graphics::MovieData*) { return Graphics::eMovieEnd; }

// BinkOpen draws its memory through these callbacks from binkMemAlloc, so the caller must have
// pointed that at a block beforehand.
HBINK iFMVOpen(const char* name, unsigned int flags) {
    BinkSetMemory(MemAlloc, FreeMem);
    if (!AXIsInit()) {
        AIInit();
        AXInit();
    }
    BinkSetSoundSystem(BinkOpenAX, &kAudioMemory);
    if (DVDConvertPathToEntrynum(name) == -1) return nullptr;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (HBINK movie = BinkOpen(name, flags)) return movie;
        IO::DVDWrap::ForceTestReadDelayedError(name);
        // The shut-down test comes after an attempt, so at least one open is tried even while a
        // shut-down is pending.
        if (TRC::IsShutdownInProgress()) break;
    }
    OSReport("iFMVOpen: %s could not be opened: %s\n", name, BinkGetError());
    return nullptr;
}

// Expects the full file name, extension included. After the pads are switched off, every way out
// must set updatePadStatus again, and once the block is borrowed every way out must also pass
// through ReturnMemory.
int iFMVPlay(const char* filename, unsigned int, float, bool skippable, unsigned int localRegion) {
    if (!filename) return kFMVNotPlayed;
    uint32_t track = localRegion;
    // The track is chosen before opening because the decoder applies the selection when it opens a
    // movie.
    BinkSetSoundTrack(1, &track);
    zPlayerInputPadMgr* pads = zPlayerInputNS::GetPadManager();
    pads->updatePadStatus = false;

    // Movie memory: a free block of volume 0, or its top with the contents parked in NAND. When
    // neither can be had the movie is not played: the volume's contents must not be overwritten.
    Domains::MemVolume* volume = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN);
    char* block = volume ? volume->BorrowMemory(kMovieMemoryBytes) : nullptr;
    if (!block) {
        OSReport("iFMVPlay: no memory for the movie %s; it is not played\n", filename);
        pads->updatePadStatus = true;
        return kFMVNotPlayed;
    }
    auto* start = reinterpret_cast<unsigned char*>(block);
    binkMemAlloc = MovieMemory{start, start, start + kMovieMemoryBytes};

    HBINK movie = iFMVOpen(filename, kOpenFlags);
    // A movie without the language's track is opened again with track 0.
    if (movie && !HasTrack(movie, localRegion)) {
        BinkClose(movie);
        OSReport("Clearing Bink Allocator\n");
        ReportUsage();
        // Frees give nothing back, so without this reset the second open would have only what the
        // first one left. The first movie must be closed before its memory is reused.
        binkMemAlloc.current = binkMemAlloc.start;
        track = 0;
        BinkSetSoundTrack(1, &track);
        movie = iFMVOpen(filename, kOpenFlags);
    }
    if (!movie) {
        OSSleepTicks(kFailedOpenWaitTicks);
        ReturnMemory(volume);
        pads->updatePadStatus = true;
        AnnounceMovieEnd();
        return kFMVNotPlayed;
    }
    // 32768 is full volume, so a master volume of 0.5 gives 16384. The variable holds 0 here if
    // the fallback track was taken.
    BinkSetVolume(movie, track, static_cast<int32_t>(32768.0f * GlobalGetSoundModule()->masterVolumeCine));

    // The order matters: the decoder describes its planes, Create_Bink_textures gives them
    // addresses, and registering hands those to the decoder.
    BinkGetFrameBuffersInfo(movie, &texture_set.bink_buffers);
    if (!Create_Bink_textures(texture_set)) {
        // The movie is closed while its memory is still borrowed, since the decoder's own data
        // lies in that block.
        BinkClose(movie);
        ReturnMemory(volume);
        pads->updatePadStatus = true;
        return kFMVNotPlayed;
    }
    BinkRegisterFrameBuffers(movie, &texture_set.bink_buffers);
    hBinkCurrMovie = movie;

    // The smaller ratio keeps the whole picture on screen in proportion: 1280 x 720 gives min(0.5,
    // 0.667) = 0.5, a picture of 640 x 360 placed at y = 60.
    Video_adjust = std::min(kScreenWidth / static_cast<float>(movie->Width), kScreenHeight / static_cast<float>(movie->Height));
    Width_scale = Height_scale = 1.0f;
    const float sx = Width_scale * Video_adjust;
    const float sy = Height_scale * Video_adjust;
    const float w = static_cast<float>(movie->Width);
    const float h = static_cast<float>(movie->Height);
    const float x = (kScreenWidth - w * sx) / 2.0f + X_adjust * w * sx;
    const float y = (kScreenHeight - h * sy) / 2.0f + Y_adjust * h * sy;

    Graphics::WiiFirstFrame = true;
    zUI::bAllowInput = false;
    const OSTime startTime = OSGetTime();
    // The console's timer runs at a quarter of the bus clock, so this is two seconds after the
    // start. Until then A and B are ignored, which keeps a press meant for the screen before from
    // skipping the movie.
    const OSTime skipFrom = startTime + static_cast<OSTime>(kSkipDelaySeconds * (OSGetBusClock() / 4));
    const float frameTime = SubtitleFrameTime();
    bool stopped = false;
    while (!stopped && !TRC::IsShutdownInProgress()) {
        if (TRC::DVDStateCheckDelayedError(nullptr, true) != TRC::WiiDVD_Ready) {
            stopped = true;
            break;
        }
        StepPads();
        if (PadsStopMovie(skippable, OSGetTime() >= skipFrom)) {
            stopped = true;
            break;
        }
        const BINKFRAMEBUFFERS& b = texture_set.bink_buffers;
        // This is the set the decoder fills next, wrapping round: with two sets, 1 is followed by
        // 0. Create_Bink_textures has refused a count below one, so the division is defined.
        const uint32_t next = (b.FrameNum + 1) % static_cast<uint32_t>(b.TotalFrames);
        // Nothing draws on a graphics processor yet, so a pending draw has always finished.
        texture_set.drawPending[next] = false;
        BinkDoFrame(movie);
        int frames = 1;
        // When playback is late, frames are decoded without being drawn, because later frames
        // build on earlier ones. They are still counted: two skips make frames 3, and the
        // subtitles advance by three frame times.
        while (BinkShouldSkip(movie)) {
            BinkNextFrame(movie);
            BinkDoFrame(movie);
            ++frames;
        }
        FlushCurrentPlanes();
        Graphics::Display::SetScreenDrawing();
        Draw_Bink_textures(texture_set, movie->Width, movie->Height, x, y, sx, sy, 1.0f);
        // Waiting after the draw lets the picture be ready when its time comes, so showing it is
        // not delayed by decoding.
        while (BinkWait(movie)) {
        }
        xSubTitlesUpdate(static_cast<float>(frames) * frameTime);
        Scaleform::scaleformModule->displayCustomTextsOnly();
        Graphics::Display::ShowPictureNow(true);
        // Tested after the picture is shown and before advancing, so the last frame is seen and
        // the movie does not run past its end.
        if (movie->FrameNum == movie->Frames) break;
        BinkNextFrame(movie);
    }

    // The decoder goes first, as it uses the planes and the borrowed block; the planes are freed
    // next, and the block goes back last.
    BinkClose(movie);
    Free_Bink_textures(texture_set);
    hBinkCurrMovie = nullptr;
    ReturnMemory(volume);
    xSubTitlesRender(nullptr, false);
    pads->updatePadStatus = true;
    AnnounceMovieEnd();
    zUI::bAllowInput = true;
    // A shut-down ends the loop without setting stopped, so it counts as played.
    return stopped ? kFMVStopped : kFMVPlayed;
}
