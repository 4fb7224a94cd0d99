/*
 * Holds requested movies in a fixed ring and runs their callbacks, either one at a time from the
 * front or, for movies that do not fill the screen, all in one pass. RenderMovie fills a free slot
 * of a static array and appends its pointer to the ring. A slot counts as free when the ring does
 * not hold it, so popping a movie is all it takes to release it. A separate bit set remembers
 * which numbered movies were requested before and survives the clearing of the queue.
 */
#include "Source/Engine/Graphics/MovieQueue.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <cstring>

namespace Graphics {

namespace {

// Indices wrap with a bitwise and, which works only while the capacity is a power of two. With 8
// slots, position 9 would become 9 & 7 = 1.
constexpr uint32_t kQueueMask = kMovieQueueCapacity - 1;
constexpr int kSeenWords = 32;
constexpr int kNameBytes = sizeof(MovieData{}.movie);

struct MovieRing {
    uint32_t head;
    uint32_t count;
    uint32_t mask;
    MovieData** items;
};

MovieData movieArray[kMovieQueueCapacity];
MovieData* movieQueuePool[kMovieQueueCapacity];
MovieRing movieQueue{0, 0, 0, nullptr};
uint32_t hasPlayedMovie[kSeenWords];

// A non-null items pointer marks the ring as set up. Before that count is 0, and the readers test
// count before they touch items.
void InitRing() {
    if (movieQueue.items) return;
    movieQueue = MovieRing{0, 0, kQueueMask, movieQueuePool};
}

bool IsQueued(const MovieData* m) {
    for (uint32_t i = 0; i < movieQueue.count; ++i)
        if (movieQueue.items[(movieQueue.head + i) & movieQueue.mask] == m) return true;
    return false;
}

// A popped movie's slot is free at once, so a pointer from PopMovie stays meaningful only until a
// later RenderMovie takes the slot.
MovieData* FreeSlot() {
    for (MovieData& m : movieArray)
        if (!IsQueued(&m)) return &m;
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The movie number of a first-viewing movie: its second to fourth characters in decimal. A name
// without three digits there has none (-1): it is never used to index the set of seen movies.
int MovieNumber(const char* name) {
    if (std::strlen(name) < 4 || !IsDigit(name[1]) || !IsDigit(name[2]) || !IsDigit(name[3])) return -1;
    return (name[1] - '0') * 100 + (name[2] - '0') * 10 + (name[3] - '0');
}

// Skippable only from the second showing on: the first showing marks the movie as seen.
bool SkippableAfterFirstViewing(const char* name) {
    const int n = MovieNumber(name);
    if (n < 0) {
        OSReport("RenderMovie: '%s' has no movie number in its second to fourth characters; it is not skippable\n", name);
        return false;
    }
    // Three digits reach at most 999, which is bit 7 of word 31, the last of the 32 words.
    uint32_t& word = hasPlayedMovie[n / 32];
    const uint32_t bit = 1u << (n % 32);
    if (word & bit) return true;
    word |= bit;
    return false;
}

} // namespace

// The request is copied, including the name and both rectangles, so the caller's data may go away
// afterwards. A full queue drops the request with a report.
void RenderMovie(MovieCallback cbFn, const char* name, uint64_t subtitlesID, bool fullscreen, movieSkippable skip,
                 const D3DRECT* rect, const D3DRECT* dstRect, int startFrameSmall, void* hBink, MovieDelayCallback delaycbFn) {
    InitRing();
    if (!name) name = "";
    MovieData* m = movieQueue.count < kMovieQueueCapacity ? FreeSlot() : nullptr;
    if (!m) {
        OSReport("RenderMovie: %d movies are queued already; '%s' is not queued\n", kMovieQueueCapacity, name);
        return;
    }
    *m = MovieData{};
    m->cbFn = cbFn;
    // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
    // hand; a longer name is cut.
    std::strncpy(m->movie, name, kNameBytes);
    m->movie[kNameBytes - 1] = '\0';
    m->fullscreen = fullscreen;
    m->subtitlesID = subtitlesID;
    if (rect) m->rect = *rect;
    if (dstRect) m->dstRect = *dstRect;
    m->startFrameSmall = startFrameSmall;
    m->hBink = hBink;
    m->last = false;
    m->surfaceIndex = -1;
    // One call of DoMovieStartCountdown has to bring this to 0 before MovieMayStart can agree.
    m->startCountdown = 1;
    m->delaycbFn = delaycbFn;
    switch (skip) {
    case eNotSkippable: m->skippable = false; break;
    case eAlwaysSkippable: m->skippable = true; break;
    // The movie is marked as seen here, when it is queued, not when it plays. A request dropped
    // because the queue was full returned earlier and leaves no mark.
    case eSkippableAfterFirstViewing: m->skippable = SkippableAfterFirstViewing(m->movie); break;
    }
    movieQueue.items[(movieQueue.head + movieQueue.count) & movieQueue.mask] = m;
    ++movieQueue.count;
    Host::TracePrint(Host::Trace::Video, "video movie %s queued", m->movie);
}

bool HasMovie() { return movieQueue.count > 0; }

// Some callers ask without asking HasMovie first (the controller checks): an empty queue has no
// full-screen movie.
bool IsMovieFullScreen() {
    const MovieData* m = GetMovie();
    return m && m->fullscreen;
}

MovieData* GetMovie() { return GetMovieAt(0); }

// Position 0 is the front of the queue. A position outside the queue gives null, which is how
// GetMovie reports an empty one.
MovieData* GetMovieAt(int position) {
    if (position < 0 || static_cast<uint32_t>(position) >= movieQueue.count) return nullptr;
    return movieQueue.items[(movieQueue.head + static_cast<uint32_t>(position)) & movieQueue.mask];
}

int MovieCount() { return static_cast<int>(movieQueue.count); }

void DoMovieStartCountdown(MovieData* m) { m->startCountdown = m->startCountdown > 1 ? m->startCountdown - 1 : 0; }

MovieData* PopMovie() {
    if (movieQueue.count == 0) return nullptr;
    MovieData* m = movieQueue.items[movieQueue.head];
    movieQueue.head = (movieQueue.head + 1) & movieQueue.mask;
    --movieQueue.count;
    return m;
}

// Drops the movies without calling their callbacks. The record of seen movies is kept;
// ResetFirstTimeMovieStatus clears that.
void ClearMovieQueue() {
    while (PopMovie()) {
    }
}

void ResetFirstTimeMovieStatus() { std::memset(hasPlayedMovie, 0, sizeof hasPlayedMovie); }

// The delay callback is asked only once the countdown has reached 0, and a true answer holds the
// movie back. Without a callback the countdown alone decides.
bool MovieMayStart(MovieData* m) { return m->startCountdown == 0 && !(m->delaycbFn && m->delaycbFn()); }

// The movie stays at the front while its callback runs, so the callback can still find it through
// GetMovie. A movie without a callback counts as ended and is removed; an abort-all code empties
// the whole queue.
movieEndCode PlayFrontMovie() {
    MovieData* m = GetMovie();
    if (!m) return eMovieEnd;
    Host::TracePrint(Host::Trace::Video, "video movie %s start", m->movie);
    const movieEndCode code = m->cbFn ? m->cbFn(m) : eMovieEnd;
    Host::TracePrint(Host::Trace::Video, "video movie %s end %d", m->movie, static_cast<int>(code));
    if (code == eMovieAbortAll) {
        ClearMovieQueue();
    } else if (GetMovie() == m) {
        // The callback may have emptied the queue itself (a loading screen that stopped).
        PopMovie();
    }
    return code;
}

// The front movie decides: if it is full-screen, nothing is drawn. The callbacks' return codes are
// ignored and no movie is popped here.
void DrawInterfaceMovies() {
    if (!HasMovie() || IsMovieFullScreen()) return;
    // Taken once before the loop, so a movie queued by a callback waits for the next call. With 3
    // movies the surface indices are 0, 1 and 2, and the third has last set.
    const int count = MovieCount();
    for (int i = 0; i < count; ++i) {
        MovieData* m = GetMovieAt(i);
        m->last = i + 1 == count;
        m->surfaceIndex = i;
        if (m->cbFn) m->cbFn(m);
    }
}

} // namespace Graphics
