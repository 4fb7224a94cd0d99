#pragma once
// The movie decoder as the engine's movie player calls it: open a movie from the disc, choose its
// sound track, decode its frames into the colour planes (Y, cR, cB and alpha) of frame buffers that
// the caller allocates and registers, pace them to the movie's frame rate on the console clock, and
// close it. Our own types and values.
//
// Memory: every byte of a movie comes from the memory callbacks given to BinkSetMemory (the movie
// itself and its file image at the open; the caller's frame buffers through radmalloc). An open
// that would need more than the callbacks give fails; the decoder holds no other memory.
//
// Headless, the decoder plays no sound (the console's mixer is not there yet): the chosen track and
// its volume are kept, nothing more. Movie files are read by the back ends of MovieBackEnd.h.
// Main thread only.

#include <cstdint>

/// Open flags: play the sound tracks chosen with BinkSetSoundTrack.
constexpr uint32_t BINK_OPEN_SOUND_TRACK = 0x4000;
/// Open flags: the caller supplies and registers the frame buffers (this decoder requires it).
constexpr uint32_t BINK_OPEN_CALLER_FRAME_BUFFERS = 0x400;
/// Frame sets a movie decodes into, in turn.
constexpr int BINKMAXFRAMEBUFFERS = 2;
/// Sound tracks BinkSetSoundTrack keeps.
constexpr uint32_t BINK_MAX_CHOSEN_TRACKS = 8;

using BINKMEMALLOC = void* (*)(uint32_t bytes);
using BINKMEMFREE = void (*)(void* block);

/// One colour plane of a frame set.
struct BINKPLANE {
    int32_t Allocate;     ///< set by the decoder when the movie uses the plane
    void* Buffer;         ///< given by the caller
    uint32_t BufferPitch; ///< bytes between rows, given by the caller
};
struct BINKFRAMEPLANESET {
    BINKPLANE YPlane;
    BINKPLANE cRPlane;
    BINKPLANE cBPlane;
    BINKPLANE APlane;
};
/// The frame buffers: sizes from the decoder, buffers from the caller.
struct BINKFRAMEBUFFERS {
    int32_t TotalFrames;       ///< frame sets in use
    uint32_t YABufferWidth;    ///< width and height of the Y and alpha planes
    uint32_t YABufferHeight;
    uint32_t cRcBBufferWidth;  ///< width and height of the cR and cB planes
    uint32_t cRcBBufferHeight;
    uint32_t FrameNum;         ///< the frame set that holds the newest decoded frame
    BINKFRAMEPLANESET Frames[BINKMAXFRAMEBUFFERS];
};

/// An open movie. The fields are for reading; the decoder's own state follows them.
struct BINK {
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;       ///< frame count
    uint32_t FrameNum;     ///< the current frame, from 1
    uint32_t FrameRate;    ///< frames per FrameRateDiv seconds
    uint32_t FrameRateDiv;
    uint32_t NumTracks;    ///< sound tracks of the movie
};
using HBINK = BINK*;

/// The audio memory of a sound system.
struct BinkSoundMemory {
    BINKMEMALLOC alloc;
    BINKMEMFREE free;
};
/// A sound system's start: whether it can play.
using BINKSNDSYSOPEN = bool (*)(const BinkSoundMemory* memory);

/// The memory callbacks of every later movie.
void BinkSetMemory(BINKMEMALLOC alloc, BINKMEMFREE free);
/// Memory through the callbacks; null without them or when they give none.
void* radmalloc(uint32_t bytes);
void radfree(void* block);
/// Starts the sound output of later movies; false when it cannot play.
bool BinkSetSoundSystem(BINKSNDSYSOPEN open, const BinkSoundMemory* memory);
/// The console mixer's sound output: plays when the mixer runs.
bool BinkOpenAX(const BinkSoundMemory* memory);
/// The sound tracks (ids) later movies opened with BINK_OPEN_SOUND_TRACK play: the first of them
/// the movie has. At most BINK_MAX_CHOSEN_TRACKS are kept.
void BinkSetSoundTrack(uint32_t count, const uint32_t* trackIds);

/// Opens the disc file `name`; null when it cannot be read, is no movie a back end reads, or does not
/// fit the memory the callbacks give (BinkGetError says which).
HBINK BinkOpen(const char* name, uint32_t flags);
/// Why the last open failed.
const char* BinkGetError();
/// Closes the movie and gives its memory back through the callbacks.
void BinkClose(HBINK movie);
/// Sound track id `index` of the movie; 0 past its tracks.
uint32_t BinkGetTrackID(HBINK movie, uint32_t index);
/// The sizes of the frame buffers and which planes the movie uses; buffers and pitches cleared.
void BinkGetFrameBuffersInfo(HBINK movie, BINKFRAMEBUFFERS* buffers);
/// Hands the caller's frame buffers to the movie; the description must stay while the movie is open.
/// A description with a missing buffer or a pitch below its plane's width is not taken (reported).
void BinkRegisterFrameBuffers(HBINK movie, BINKFRAMEBUFFERS* buffers);
/// Decodes the current frame into the next frame set and makes that set the newest; 0 when done,
/// -1 without registered buffers.
int32_t BinkDoFrame(HBINK movie);
/// Goes on to the next frame (not past the last).
void BinkNextFrame(HBINK movie);
/// Whether the frame just decoded is late: the next one is due already.
bool BinkShouldSkip(HBINK movie);
/// Whether the current frame is not due yet. On the virtual console clock a wait lets the clock run
/// on to the frame's time (the spin of a real console), so the next call answers false.
bool BinkWait(HBINK movie);
/// The volume of a track of the movie, 0 to 32768 (unity).
void BinkSetVolume(HBINK movie, uint32_t trackId, int32_t volume);

/// What the last movie opened did, for tests.
struct BinkTestStatus {
    int opens;              ///< movies opened since start
    int32_t playingTrack;   ///< the track it plays; -1 for none
    int32_t volume;         ///< that track's volume
    uint32_t framesDecoded;
};
BinkTestStatus BinkTestLastMovie();
