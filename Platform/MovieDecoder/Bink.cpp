/*
 * Plays movies held whole in memory: an open checks the first bytes on the disc, then reads the
 * file into one block behind the decoder's state, and each decode writes one frame into buffers
 * the caller registered. The handle points at the public fields at the start of that block, so the
 * functions cast it back to reach the private state. The memory callbacks, the sound system and
 * the chosen tracks are globals, to be set before the open that uses them. After the open come the
 * buffer sizes, the registration, and then a loop of decoding, waiting and stepping on.
 */
#include "Platform/MovieDecoder/Bink.h"

#include "Platform/Console/AX/AX.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/MovieDecoder/MovieBackEnd.h"

#include <atomic>
#include <new>
#include <type_traits>

namespace {

using MovieDecoder::MovieBackEnd;

// The movie: its public fields first, so that a handle is the start of the block.
struct Movie {
    BINK pub;
    // The back end is constructed in this array, so it needs no allocation of its own; backEnd
    // points into it and must be destroyed by hand.
    alignas(8) unsigned char backEndStorage[MovieDecoder::kBackEndStorage];
    MovieBackEnd* backEnd;
    BINKFRAMEBUFFERS* buffers; ///< the caller's, once registered
    OSTime start;              ///< when the first frame was decoded
    bool started;
    // The id of the playing track, not its index; -1 for none.
    int32_t playingTrack;
};
static_assert(std::is_standard_layout_v<Movie> && offsetof(Movie, pub) == 0);

BINKMEMALLOC gAlloc = nullptr;
BINKMEMFREE gFree = nullptr;
bool gSoundReady = false;
uint32_t gChosenTracks[BINK_MAX_CHOSEN_TRACKS] = {};
uint32_t gChosenCount = 0;
BinkTestStatus gStatus{0, -1, 0, 0};

// The cast holds because pub sits at offset 0 of a standard-layout type, as asserted above.
Movie* Of(HBINK movie) { return reinterpret_cast<Movie*>(movie); }

size_t RoundUp32(size_t v) { return (v + 31) & ~static_cast<size_t>(31); }

// Works for a multiple that is no power of two as well: 100 to 32 gives 131 / 32 * 32 = 128.
uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

// A disc file with the result of its last read.
struct DiscFile {
    // Must stay the first member: ReadDone gets a pointer to it and casts that back to the
    // DiscFile.
    DVDFileInfo info;
    std::atomic<long> result;
    std::atomic<bool> done;
};
static_assert(std::is_standard_layout_v<DiscFile> && offsetof(DiscFile, info) == 0);

void ReadDone(long result, DVDFileInfo* info) {
    auto* file = reinterpret_cast<DiscFile*>(info);
    // The result goes in before the flag, so whoever sees done set also sees the result of this
    // read.
    file->result.store(result);
    file->done.store(true);
}

// Reads `length` bytes (a multiple of 32) at `offset` into 32-byte aligned memory. A read the drive
// does not complete at once (a disc error, a busy drive) is cancelled: the open fails and the
// player's forced test read handles the disc.
bool ReadNow(DiscFile& file, void* addr, uint32_t length, uint32_t offset) {
    // Cleared before each read, or the flag left by the previous read would pass for this one's
    // completion.
    file.done.store(false);
    if (!DVDReadAsyncPrio(&file.info, addr, static_cast<int32_t>(length), static_cast<int32_t>(offset), ReadDone, 2)) return false;
    if (!file.done.load()) DVDGetCommandBlockStatus(&file.info.cb);
    if (!file.done.load()) {
        DVDCancel(&file.info.cb);
        return false;
    }
    // An error code or a short read differs from the length asked for, so both count as failure.
    return file.result.load() == static_cast<long>(length);
}

const char* gError = "";

// Keeps the pointer and not a copy, so the text must outlive the call, as string literals do. Pass
// the file while it is open, to have it closed here, and null before the open or after the close.
HBINK Fail(const char* why, DiscFile* file) {
    gError = why;
    if (file) DVDClose(&file->info);
    return nullptr;
}

// Console ticks at which frame `n` (from 1) of the movie is due.
OSTime Due(const Movie& m, uint32_t n) {
    const int64_t ticksPerSecond = OSGetBusClock() / 4;
    // Multiplies before dividing, so rounding does not add up from frame to frame. At rate 30 and
    // divisor 1, frame 1 is due at the start and frame 31 is due 30 * ticksPerSecond / 30 later,
    // one second.
    return m.start + static_cast<int64_t>(n - 1) * m.pub.FrameRateDiv * ticksPerSecond / m.pub.FrameRate;
}

// A plane the movie does not use passes without a buffer.
bool ValidPlane(const BINKPLANE& p, uint32_t width) { return !p.Allocate || (p.Buffer && p.BufferPitch >= width); }

} // namespace

// The callbacks are looked up at each allocation and each release, so do not change them while a
// movie is open: its block would go back through the new pair.
void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free) {
    gAlloc = alloc;
    gFree = free;
}

void* radmalloc(uint32_t bytes) { return gAlloc ? gAlloc(bytes) : nullptr; }

void radfree(void* block) {
    if (gFree && block) gFree(block);
}

bool BinkSetSoundSystem(BINKSNDSYSOPEN open, const BinkSoundMemory* memory) {
    gSoundReady = open && open(memory);
    return gSoundReady;
}

bool BinkOpenAX(const BinkSoundMemory*) { return AXIsInit(); }

void BinkSetSoundTrack(uint32_t count, const uint32_t* trackIds) {
    // A null list clears the choice. The ids are copied, so the caller's array need not stay.
    gChosenCount = trackIds ? (count < BINK_MAX_CHOSEN_TRACKS ? count : BINK_MAX_CHOSEN_TRACKS) : 0;
    for (uint32_t i = 0; i < gChosenCount; ++i) gChosenTracks[i] = trackIds[i];
}

HBINK BinkOpen(const char* name, uint32_t flags) {
    if (!(flags & BINK_OPEN_CALLER_FRAME_BUFFERS)) return Fail("this decoder needs the caller's frame buffers", nullptr);
    if (!gAlloc) return Fail("no memory callbacks", nullptr);
    DiscFile file{};
    if (!name || !DVDOpen(name, &file.info)) return Fail("cannot open the file", nullptr);
    const uint32_t length = file.info.length;
    if (length == 0) return Fail("the file is empty", &file);
    alignas(32) uint8_t head[MovieDecoder::kProbeBytes] = {};
    const size_t headBytes = length < sizeof head ? length : sizeof head;
    // Reads the full 32 bytes even for a shorter file, because the length must be a multiple of
    // 32; headBytes tells the probe how many of them belong to the file.
    if (!ReadNow(file, head, sizeof head, 0)) return Fail("the disc did not deliver the file", &file);
    const char* why = "";
    const size_t needed = MovieDecoder::ProbeMovie(head, headBytes, length, why);
    if (needed == 0) return Fail(why, &file);

    // One block: the movie, then its file image at a 32-byte boundary.
    const size_t movieBytes = RoundUp32(sizeof(Movie));
    const size_t total = movieBytes + RoundUp32(needed);
    // radmalloc takes a 32-bit size, so a larger total would be cut short by the cast.
    if (total > UINT32_MAX) return Fail("too large for movie memory", &file);
    auto* block = static_cast<unsigned char*>(radmalloc(static_cast<uint32_t>(total)));
    if (!block) return Fail("the movie does not fit its memory", &file);
    // The file image starts at a multiple of 32 from the block, so it is aligned for the disc read
    // just when the block is.
    if (reinterpret_cast<uintptr_t>(block) % 32 != 0) {
        radfree(block);
        return Fail("movie memory is not 32-byte aligned", &file);
    }
    unsigned char* image = block + movieBytes;
    if (!ReadNow(file, image, static_cast<uint32_t>(RoundUp32(needed)), 0)) {
        radfree(block);
        return Fail("the disc did not deliver the file", &file);
    }
    // The file is closed from here on, which is why the failure below passes null to Fail.
    DVDClose(&file.info);

    auto* m = new (block) Movie{};
    // The back end keeps pointing into the image, so image and movie share one block and one
    // lifetime.
    m->backEnd = MovieDecoder::CreateBackEnd(image, needed, m->backEndStorage, why);
    if (!m->backEnd) {
        m->~Movie();
        radfree(block);
        return Fail(why, nullptr);
    }
    const MovieDecoder::MovieFormat& f = m->backEnd->Format();
    // The 1 is FrameNum: a movie opens on its first frame.
    m->pub = {f.width, f.height, f.frames, 1, f.frameRate, f.rateDivisor, f.trackCount};
    m->playingTrack = -1;
    if ((flags & BINK_OPEN_SOUND_TRACK) && gSoundReady) {
        // The order of the chosen ids decides, not the order in the movie: with 5 and 2 chosen and
        // tracks 2 and 5 in the file, 5 plays.
        for (uint32_t c = 0; c < gChosenCount && m->playingTrack < 0; ++c) {
            for (uint32_t t = 0; t < f.trackCount; ++t) {
                if (m->backEnd->TrackId(t) == gChosenTracks[c]) m->playingTrack = static_cast<int32_t>(gChosenTracks[c]);
            }
        }
    }
    // Volume and frame count restart with each successful open; a failed open leaves the status as
    // it was.
    gStatus = {gStatus.opens + 1, m->playingTrack, 0, 0};
    return &m->pub;
}

void BinkClose(HBINK movie) {
    if (!movie) return;
    Movie* m = Of(movie);
    // Built with placement new, the back end needs an explicit destructor call, made while the
    // storage around it still exists.
    m->backEnd->~MovieBackEnd();
    m->~Movie();
    radfree(m);
}

uint32_t BinkGetTrackID(HBINK movie, uint32_t index) {
    return movie && index < movie->NumTracks ? Of(movie)->backEnd->TrackId(index) : 0;
}

void BinkGetFrameBuffersInfo(HBINK movie, BINKFRAMEBUFFERS* buffers) {
    if (!movie || !buffers) return;
    const bool alpha = Of(movie)->backEnd->Format().alpha;
    *buffers = BINKFRAMEBUFFERS{};
    buffers->TotalFrames = BINKMAXFRAMEBUFFERS;
    // Sizes are rounded up per plane, and the half-size colour planes round odd sizes up first. A
    // 100 x 50 movie gets 128 x 52 for Y and alpha, and 64 x 28 for cR and cB.
    buffers->YABufferWidth = RoundUp(movie->Width, 32);
    buffers->YABufferHeight = RoundUp(movie->Height, 4);
    buffers->cRcBBufferWidth = RoundUp((movie->Width + 1) / 2, 32);
    buffers->cRcBBufferHeight = RoundUp((movie->Height + 1) / 2, 4);
    for (BINKFRAMEPLANESET& set : buffers->Frames) {
        set.YPlane.Allocate = set.cRPlane.Allocate = set.cBPlane.Allocate = 1;
        set.APlane.Allocate = alpha ? 1 : 0;
    }
}

void BinkRegisterFrameBuffers(HBINK movie, BINKFRAMEBUFFERS* buffers) {
    if (!movie) return;
    Movie* m = Of(movie);
    // Dropped before the check, so a refused description leaves the movie without buffers and
    // BinkDoFrame answers -1.
    m->buffers = nullptr;
    bool valid = buffers && buffers->TotalFrames >= 1 && buffers->TotalFrames <= BINKMAXFRAMEBUFFERS;
    for (int i = 0; valid && i < buffers->TotalFrames; ++i) {
        const BINKFRAMEPLANESET& s = buffers->Frames[i];
        // Y, cR and cB must be marked in use whatever the movie holds; alpha must be when the
        // movie has it.
        valid = s.YPlane.Allocate && s.cRPlane.Allocate && s.cBPlane.Allocate && (s.APlane.Allocate || !m->backEnd->Format().alpha) &&
                ValidPlane(s.YPlane, buffers->YABufferWidth) && ValidPlane(s.APlane, buffers->YABufferWidth) &&
                ValidPlane(s.cRPlane, buffers->cRcBBufferWidth) && ValidPlane(s.cBPlane, buffers->cRcBBufferWidth);
    }
    if (!valid) {
        OSReport("Bink: frame buffers refused: a plane is missing or narrower than its width\n");
        return;
    }
    // Names the last set as newest, so the first decode wraps round to set 0.
    buffers->FrameNum = static_cast<uint32_t>(buffers->TotalFrames - 1);
    m->buffers = buffers;
}

int32_t BinkDoFrame(HBINK movie) {
    if (!movie || !Of(movie)->buffers) return -1;
    Movie* m = Of(movie);
    BINKFRAMEBUFFERS& b = *m->buffers;
    // The clock starts at the first decode and not at the open, so time spent setting up does not
    // make the movie late.
    if (!m->started) {
        m->started = true;
        m->start = OSGetTime();
    }
    // With two sets the target alternates 0, 1, 0, so the newest frame stays untouched while the
    // next one is decoded.
    const uint32_t target = (b.FrameNum + 1) % static_cast<uint32_t>(b.TotalFrames);
    const BINKFRAMEPLANESET& s = b.Frames[target];
    auto plane = [](const BINKPLANE& p, uint32_t w, uint32_t h) {
        // A null buffer tells the back end to leave the plane out.
        return MovieDecoder::PlaneTarget{p.Allocate ? static_cast<uint8_t*>(p.Buffer) : nullptr, p.BufferPitch, w, h};
    };
    const MovieDecoder::FrameTargets targets{plane(s.YPlane, b.YABufferWidth, b.YABufferHeight),
                                             plane(s.cRPlane, b.cRcBBufferWidth, b.cRcBBufferHeight),
                                             plane(s.cBPlane, b.cRcBBufferWidth, b.cRcBBufferHeight),
                                             plane(s.APlane, b.YABufferWidth, b.YABufferHeight)};
    // FrameNum counts from 1, the back end from 0.
    m->backEnd->DecodeFrame(movie->FrameNum - 1, targets);
    b.FrameNum = target;
    ++gStatus.framesDecoded;
    return 0;
}

void BinkNextFrame(HBINK movie) {
    // Stopping at the last frame keeps the index that BinkDoFrame passes on within the movie.
    if (movie && movie->FrameNum < movie->Frames) ++movie->FrameNum;
}

bool BinkShouldSkip(HBINK movie) {
    // The last frame has no successor that could be due, so it is never reported late.
    if (!movie || !Of(movie)->started || movie->FrameNum >= movie->Frames) return false;
    return OSGetTime() >= Due(*Of(movie), movie->FrameNum + 1);
}

bool BinkWait(HBINK movie) {
    if (!movie || !Of(movie)->started) return false;
    const OSTime now = OSGetTime();
    const OSTime due = Due(*Of(movie), movie->FrameNum);
    if (now >= due) return false;
    // Moves the virtual clock exactly to the due time; otherwise the thread yields and the caller
    // has to ask again.
    if (Host::GetHarness().GetClockMode() == Host::ClockMode::Virtual) Host::GetHarness().AdvanceClock(due - now);
    else OSYieldThread();
    return true;
}

void BinkSetVolume(HBINK movie, uint32_t trackId, int32_t volume) {
    // A volume for a track that is not playing is ignored.
    if (!movie || Of(movie)->playingTrack != static_cast<int32_t>(trackId)) return;
    gStatus.volume = volume < 0 ? 0 : volume > 32768 ? 32768 : volume;
}

const char* BinkGetError() { return gError; }

BinkTestStatus BinkTestLastMovie() { return gStatus; }
