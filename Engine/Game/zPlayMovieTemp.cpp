// The callback itself waits for the movie queue's request record (its name, subtitles and
// skippable flag); the queue calls this for the code it hands back.
#include "Engine/Game/zPlayMovieTemp.h"

namespace {
constexpr int kPlayerPlayed = 0;
constexpr int kPlayerAbortAll = 4;
constexpr int kMovieEnd = 0;
constexpr int kMovieAborted = 1;
constexpr int kMovieAbortAll = 2;
} // namespace

int PlayMovieTempEndCode(int playerResult) {
    if (playerResult == kPlayerPlayed) return kMovieEnd;
    return playerResult == kPlayerAbortAll ? kMovieAbortAll : kMovieAborted;
}
