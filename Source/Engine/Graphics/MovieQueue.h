#pragma once
// The movie queue: game code does not play movies itself, it queues a request and the render frame
// plays it at the right moment. Full-screen requests are played at the user-interface hand-off after
// a one-frame countdown and once their delay callback stops asking for a delay; requests shown inside
// the user interface are drawn by the screen view's finish, every queued one in order. At most eight
// requests are queued; the queue has no lock of its own (queued and consumed on the main thread).
//
// Trace `video`: "video movie NAME queued" when a request is queued, "video movie NAME start" when the
// render frame plays a full-screen request, "video movie NAME end CODE" with its end code.

#include <cstdint>

namespace Graphics {

/// A rectangle in pixels.
struct D3DRECT {
    int32_t x, y, w, h;
};

/// How a movie ended: played to the end, this movie stopped, or stop this and every queued movie.
enum movieEndCode : int { eMovieEnd = 0, eMovieAborted = 1, eMovieAbortAll = 2 };
/// Whether the player may skip a movie.
enum movieSkippable : int { eNotSkippable = 0, eSkippableAfterFirstViewing = 1, eAlwaysSkippable = 2 };

struct MovieData;
using MovieCallback = movieEndCode (*)(MovieData*);
using MovieDelayCallback = bool (*)();

/// Longest movie name or path a request holds: room for the user interface's
/// "FMV\<system>\<language>\<name>" paths, whose names run to 31 characters.
constexpr int kMovieDataNameMax = 63;

/// One queued request.
struct MovieData {
    char movie[kMovieDataNameMax + 1]; ///< the name or path, zero-terminated; longer ones are cut
    void* hBink;           ///< the requester's video handle, passed through
    MovieCallback cbFn;    ///< plays the movie (or one frame of it) and tells how it ended
    D3DRECT rect;          ///< source rectangle
    D3DRECT dstRect;       ///< destination rectangle on the screen
    int32_t surfaceIndex;  ///< -1 when queued; its queue position before each in-interface draw
    int32_t startFrameSmall;
    int32_t startCountdown; ///< frames before a full-screen movie starts; 1 when queued
    uint64_t subtitlesID;
    bool fullscreen; ///< played by the render frame; otherwise drawn inside the user interface
    bool skippable;
    bool last; ///< set before each in-interface draw: whether it is the last queued request
    MovieDelayCallback delaycbFn; ///< while it answers true a full-screen movie does not start; may be null
};

/// Most requests queued at once.
constexpr int kMovieQueueCapacity = 8;

/// Queues a request. A ninth request while eight are queued is refused with a report.
void RenderMovie(MovieCallback cbFn, const char* name, uint64_t subtitlesID, bool fullscreen, movieSkippable skip,
                 const D3DRECT* rect, const D3DRECT* dstRect, int startFrameSmall, void* hBink, MovieDelayCallback delaycbFn);
/// A request is queued.
bool HasMovie();
/// The front request is full-screen; false when the queue is empty.
bool IsMovieFullScreen();
/// The front request (only asked after HasMovie()).
MovieData* GetMovie();
/// The request at a queue position from the front; null past the end.
MovieData* GetMovieAt(int position);
/// Requests queued.
int MovieCount();
/// Counts a full-screen request's start countdown down, not below 0.
void DoMovieStartCountdown(MovieData* m);
/// Removes and returns the front request; null when the queue is empty.
MovieData* PopMovie();
/// Removes every request.
void ClearMovieQueue();
/// Every movie counts as not yet seen again.
void ResetFirstTimeMovieStatus();

/// A full-screen request may start: its countdown is over and its delay callback asks no delay.
bool MovieMayStart(MovieData* m);
/// Plays the front request with its callback and removes it, or empties the queue when it answers
/// eMovieAbortAll; answers its end code.
movieEndCode PlayFrontMovie();
/// The screen view's finish: each queued request's callback in order, with its position and
/// whether it is the last; nothing when the front request is full-screen.
void DrawInterfaceMovies();

} // namespace Graphics
