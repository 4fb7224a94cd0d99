#include "Platform/Frontend/PictureFit.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureFitTest, ThePictureKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        const char* name;
        int windowW, windowH, pictureW, pictureH;
        Frontend::WindowRect want;
    };
    const Case cases[] = {
        {"same size", 640, 480, 640, 480, {0, 0, 640, 480}},
        {"twice the size", 1280, 960, 640, 480, {0, 0, 1280, 960}},
        // 720 high at 4:3 is 960 wide: 320 left over, 160 a side.
        {"wide window: side bands", 1280, 720, 640, 480, {160, 0, 960, 720}},
        // 800 wide at 4:3 is 600 high: 200 left over, 100 above and below.
        {"tall window: bands above and below", 800, 800, 640, 480, {0, 100, 800, 600}},
        // 528 wide at 4:3 is 396 high, 5 left over: 2 above, 3 below.
        {"odd leftover", 528, 401, 640, 480, {0, 2, 528, 396}},
        // 100 high at 16:9 is 177.8 wide: 177 whole pixels, 24 left over.
        {"a shape that does not divide", 201, 100, 1280, 720, {12, 0, 177, 100}},
    };
    for (const Case& c : cases) {
        const Frontend::WindowRect r = Frontend::FitPicture(c.windowW, c.windowH, c.pictureW, c.pictureH);
        EXPECT_EQ(r.x, c.want.x) << c.name;
        EXPECT_EQ(r.y, c.want.y) << c.name;
        EXPECT_EQ(r.w, c.want.w) << c.name;
        EXPECT_EQ(r.h, c.want.h) << c.name;
    }
}

TEST(PictureFitTest, AnEmptyWindowOrPictureShowsNothing) {
    const int sizes[][4] = {{0, 480, 640, 480}, {640, 0, 640, 480}, {640, 480, 0, 480}, {640, 480, 640, -1}};
    for (const auto& s : sizes) {
        const Frontend::WindowRect r = Frontend::FitPicture(s[0], s[1], s[2], s[3]);
        EXPECT_EQ(r.w, 0);
        EXPECT_EQ(r.h, 0);
    }
}

} // namespace
