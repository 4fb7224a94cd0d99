#include "Engine/Game/zPlayMovieTemp.h"

#include <gtest/gtest.h>

namespace {

TEST(zPlayMovieTempTest, ThePlayersAnswerBecomesTheQueuesEndCode) {
    struct Case {
        int player;
        int code;
    };
    // 0 played through: eMovieEnd; 4 abort all: eMovieAbortAll; anything else: eMovieAborted.
    const Case cases[] = {{0, 0}, {4, 2}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {-1, 1}};
    for (const Case& c : cases) EXPECT_EQ(PlayMovieTempEndCode(c.player), c.code) << "player result " << c.player;
}

} // namespace
