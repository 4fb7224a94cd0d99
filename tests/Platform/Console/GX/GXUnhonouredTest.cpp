#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXPassColourDraw.h"
#include "PlatformTest.h"

#include <functional>
#include <string>

namespace {

class GXUnhonouredTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        GXInit(nullptr, 0);
        ClearCaptured();
    }
    void TearDown() override { GXInit(nullptr, 0); }
};

// Each setting the UI back end's bracket turns off: off is silent; on is named once, with its values,
// until the pipe is set up again.
TEST_F(GXUnhonouredTest, ASettingThePipeCannotDrawByIsReportedOnceNamingTheCallAndValue) {
    const struct Case {
        const char* name;
        std::function<void()> off, on, onAgain;
        const char* line;
    } cases[] = {
        {"clip", [] { GXSetClipMode(GX_CLIP_ENABLE); }, [] { GXSetClipMode(GX_CLIP_DISABLE); }, [] { GXSetClipMode(GX_CLIP_DISABLE); },
         "GX: GXSetClipMode 1 (clipping off) is not honoured; every primitive is still clipped\n"},
        {"indirect", [] { GXSetNumIndStages(0); }, [] { GXSetNumIndStages(2); }, [] { GXSetNumIndStages(1); },
         "GX: GXSetNumIndStages 2 is not honoured; every TEV stage reads its texture coordinates directly\n"},
        {"offsets", [] { GXEnableTexOffsets(GX_TEXCOORD3, false, false); }, [] { GXEnableTexOffsets(GX_TEXCOORD3, false, true); },
         [] { GXEnableTexOffsets(GX_TEXCOORD0, true, false); },
         "GX: GXEnableTexOffsets 3 0 1 is not honoured; lines and points take no texture offsets\n"},
        {"scale", [] { GXSetTexCoordScaleManually(GX_TEXCOORD1, false, 0, 0); }, [] { GXSetTexCoordScaleManually(GX_TEXCOORD1, true, 64, 32); },
         [] { GXSetTexCoordScaleManually(GX_TEXCOORD2, true, 8, 8); },
         "GX: GXSetTexCoordScaleManually 1 1 64 32 is not honoured; coordinates are scaled by the size of the texture they sample\n"},
        {"cylinder", [] { GXSetTexCoordCylWrap(GX_TEXCOORD7, false, false); }, [] { GXSetTexCoordCylWrap(GX_TEXCOORD7, true, false); },
         [] { GXSetTexCoordCylWrap(GX_TEXCOORD7, false, true); },
         "GX: GXSetTexCoordCylWrap 7 1 0 is not honoured; coordinates wrap only as the texture's modes say\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GXInit(nullptr, 0);
        ClearCaptured();
        c.off();
        GXSetTevDirect(15);
        EXPECT_EQ(Captured(), "");
        c.on();
        c.onAgain();
        c.off();
        EXPECT_EQ(Captured(), c.line);

        ClearCaptured();
        GXInit(nullptr, 0);
        c.on();
        EXPECT_EQ(Captured(), c.line);
    }
}

// One report does not silence the others.
TEST_F(GXUnhonouredTest, EachSettingIsReportedOnItsOwn) {
    GXSetNumIndStages(1);
    GXSetTexCoordCylWrap(GX_TEXCOORD0, false, true);
    EXPECT_EQ(Captured(), "GX: GXSetNumIndStages 1 is not honoured; every TEV stage reads its texture coordinates directly\n"
                          "GX: GXSetTexCoordCylWrap 0 0 1 is not honoured; coordinates wrap only as the texture's modes say\n");
}

// The depth written before texturing is the console's for a draw whose alpha compare cannot fail; with
// one that can, a failed pixel would write depth there and writes none here: named at the first such
// draw. The compare after texturing, a compare that always passes, or no depth write is silent.
TEST_F(GXUnhonouredTest, TheDepthWrittenBeforeAnAlphaCompareThatCanFailIsReportedAtItsDraw) {
    const char* line = "GX: GXSetZCompLoc 1 with an alpha compare that can fail is not honoured; a pixel the alpha compare fails writes no depth\n";
    const struct Case {
        const char* name;
        bool beforeTex, depthWrite;
        GXCompare alpha;
        bool reported;
    } cases[] = {
        {"before texturing, alpha can fail", true, true, GX_GREATER, true},
        {"after the alpha compare", false, true, GX_GREATER, false},
        {"alpha always passes", true, true, GX_ALWAYS, false},
        {"no depth written", true, false, GX_GREATER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpPassColourPicture(8, 8);
        ClearCaptured();
        GXSetZMode(true, GX_LEQUAL, c.depthWrite);
        GXSetZCompLoc(c.beforeTex);
        GXSetAlphaCompare(c.alpha, 128, GX_AOP_AND, GX_ALWAYS, 0);
        EXPECT_EQ(Captured(), "");
        for (int draw = 0; draw < 2; ++draw) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            GXPosition2f32(0, 0);
            GXColor4u8(255, 255, 255, 64);
            GXPosition2f32(8, 0);
            GXColor4u8(255, 255, 255, 64);
            GXPosition2f32(0, 8);
            GXColor4u8(255, 255, 255, 64);
            GXEnd();
        }
        GXDrawDone();
        EXPECT_EQ(Captured(), c.reported ? line : "");
    }
}

} // namespace
