// The box widget: where its nine parts lie at rest and when a motion scales it, how often its sides
// and centre repeat their texture, parts left out, and its per-part texture event.
#include "Engine/Game/zUIBox.h"

#include "Engine/Schema/EventActionLegacy.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "tests/TraceLines.h"

#include <string>
#include <vector>

namespace zUIBoxTest {

using UIImageTest::QuadRig;

/// A box record at (x, y), w x h, with borders bw x bh and every part enabled with the plain UVs.
Zozu::UI_Box BoxRecord(float x, float y, float w, float h, float bw, float bh) {
    // Value initialisation zeroes the record, so texture repeats and motion stretching are off
    // until a test turns them on.
    Zozu::UI_Box r{};
    r.ui = UIImageTest::WidgetRecord(kUIBoxTypeIndex, x, y, w, h, zUI::kFlagVisible);
    for (int i = 0; i < kBoxPartCount; ++i) {
        // Part() gives a const reference. The record itself isn't const, so writing through the
        // cast is allowed.
        auto& part = const_cast<Zozu::BoxPart&>(r.Part(i));
        part.ImmediateData.immediatePrototypeID = 0x7070;
        // With the zeros from above, the four UV pairs become (0,0), (1,0), (0,1) and (1,1): one
        // whole texture per part.
        part.u2 = 1.0f;
        part.v3 = 1.0f;
        part.u4 = 1.0f;
        part.v4 = 1.0f;
        part.enabled = 1;
    }
    r.borderWidth = bw;
    r.borderHeight = bh;
    return r;
}

/// A box whose parts draw from a rig, whose articles are the rig's own.
class TestBox : public zUIBox {
public:
    ~TestBox() override {
        // The articles are borrowed from the rig, and all nine entries are the same one. This body
        // runs before the base destructor, which therefore finds no articles.
        for (World::ImmediateInstanceArticle*& a : cachedImmediateArticle) a = nullptr;
    }
};

struct Size {
    float w, h;
};
Size SizeOf(const zUIBoxLayout::Part& p) { return {p.x1 - p.x0, p.y1 - p.y0}; }

TEST(zUIBoxLayoutTest, AtRestTheBordersKeepTheirSizeAndTheSidesAndCentreTakeTheRest) {
    const zUIBoxLayout l = zUIBoxLayOut(BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f), 100.0f, 60.0f);
    // In part order: four corners, two upright sides, two level sides, the centre. The borders
    // take 10 at both ends, so 100 - 20 leaves 80 across and 60 - 20 leaves 40 upward.
    const Size expected[kBoxPartCount] = {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 40}, {10, 40}, {80, 10}, {80, 10}, {80, 40}};
    for (int i = 0; i < kBoxPartCount; ++i) {
        EXPECT_NEAR(SizeOf(l.parts[i]).w, expected[i].w, 1e-4f) << "part " << i;
        EXPECT_NEAR(SizeOf(l.parts[i]).h, expected[i].h, 1e-4f) << "part " << i;
        EXPECT_EQ(l.parts[i].uScale, 1.0f) << "part " << i;
    }
    // The first corner lies at the box's lower left, the third above it.
    EXPECT_EQ(l.parts[kBoxCornerUL].y0, 0.0f);
    // The far borders start one border short of the box's size: 60 - 10 = 50 upward and 100 - 10 =
    // 90 across. Heights grow upward from the box's lower edge.
    EXPECT_EQ(l.parts[kBoxCornerLL].y0, 50.0f);
    EXPECT_EQ(l.parts[kBoxCornerUR].x0, 90.0f);
}

TEST(zUIBoxLayoutTest, ScaledByAMotionTheBordersFollowTheScaleRatioAndStretchedRepeatsStayAsAtTheRecordSize) {
    Zozu::UI_Box r = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    r.scaleHSideUV = 1;
    r.widthPerUV = 20.0f;
    // Drawn 200 wide from a record of 100, the box has a ratio of 2 across and 1 upward. A border
    // becomes 20 x 10, the top side 200 - 40 = 160, and 160 / 20 units per repeat gives 8.
    const zUIBoxLayout wide = zUIBoxLayOut(r, 200.0f, 60.0f);
    EXPECT_NEAR(SizeOf(wide.parts[kBoxCornerUL]).w, 20.0f, 1e-4f);
    EXPECT_NEAR(SizeOf(wide.parts[kBoxCornerUL]).h, 10.0f, 1e-4f);
    EXPECT_NEAR(SizeOf(wide.parts[kBoxSideT]).w, 160.0f, 1e-3f);
    EXPECT_NEAR(wide.parts[kBoxSideT].uScale, 8.0f, 1e-4f) << "the pattern tiles over the longer side";
    r.stretchUVsOnMotionScale = 1;
    // With the stretch flag the count comes from the record's own size, (100 - 20) / 20 = 4,
    // however wide the box is drawn. The same 4 repeats are then pulled over 160 units.
    EXPECT_EQ(zUIBoxLayOut(r, 200.0f, 60.0f).parts[kBoxSideT].uScale, 4.0f) << "measured at the record's 80 units";
}

// Each flag affects its own parts and directions. The level sides repeat 80 / 20 = 4 times in u,
// the upright ones 40 / 10 = 4 times in v, and the centre 80 / 40 and 40 / 20, 2 each way. Corners
// stay at 1.
TEST(zUIBoxLayoutTest, TwentyUnitsPerRepeatOverEightyRepeatFourTimesOnTopAndBottomOnly) {
    Zozu::UI_Box r = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    r.scaleHSideUV = 1;
    r.widthPerUV = 20.0f;
    r.scaleVSideUV = 1;
    r.heightPerUV = 10.0f;
    r.scaleCenterUV = 1;
    r.centerWidthPerUV = 40.0f;
    r.centerHeightPerUV = 20.0f;
    const zUIBoxLayout l = zUIBoxLayOut(r, 100.0f, 60.0f);
    EXPECT_EQ(l.parts[kBoxSideT].uScale, 4.0f);
    EXPECT_EQ(l.parts[kBoxSideB].uScale, 4.0f);
    EXPECT_EQ(l.parts[kBoxSideT].vScale, 1.0f);
    EXPECT_EQ(l.parts[kBoxSideL].vScale, 4.0f);
    EXPECT_EQ(l.parts[kBoxSideL].uScale, 1.0f);
    EXPECT_EQ(l.parts[kBoxCenter].uScale, 2.0f);
    EXPECT_EQ(l.parts[kBoxCenter].vScale, 2.0f);
    EXPECT_EQ(l.parts[kBoxCornerUL].uScale, 1.0f);
}

TEST(zUIBoxLayoutTest, ZeroRepeatLengthsRepeatNothingAndAZeroRecordScaleKeepsTheBordersAsAuthored) {
    Zozu::UI_Box r = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    // The flags are on but the lengths per repeat are still 0, so the layout must fall back to one
    // repeat and not divide by them.
    r.scaleHSideUV = r.scaleVSideUV = r.scaleCenterUV = 1;
    const zUIBoxLayout l = zUIBoxLayOut(r, 100.0f, 60.0f);
    for (int i = 0; i < kBoxPartCount; ++i) {
        EXPECT_EQ(l.parts[i].uScale, 1.0f) << i;
        EXPECT_EQ(l.parts[i].vScale, 1.0f) << i;
    }
    // A record of no size has no ratio to the drawn 100 x 60, so the borders keep their authored
    // 10.
    Zozu::UI_Box flat = BoxRecord(0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f);
    const zUIBoxLayout grown = zUIBoxLayOut(flat, 100.0f, 60.0f);
    EXPECT_EQ(SizeOf(grown.parts[kBoxCornerUL]).w, 10.0f);
    EXPECT_EQ(SizeOf(grown.parts[kBoxCornerUL]).h, 10.0f);
}

class zUIBoxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A static shared by all widgets; TearDown sets it back to 0 so that no later test
        // inherits it.
        zUI::aspect_ratio = 4.0f / 3.0f;
        ASSERT_TRUE(rig.Create());
    }
    void TearDown() override {
        rig.Destroy();
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
    }
    /// A box made from `record`, each part given the rig's prototype as its init would.
    void Make(TestBox& box, Zozu::UI_Box& record) {
        zUI_Init(&box, &record.ui);
        // All nine parts share one handle, article and material, so a test can tell parts apart by
        // the order and corners of their quads, not by what they draw with.
        for (int i = 0; i < kBoxPartCount; ++i) {
            box.cachedImmediateProtoHandle[i] = &rig.protoHandle;
            box.cachedImmediateArticle[i] = &rig.article;
            box.material[i] = &rig.materialEnt.material;
        }
    }
    QuadRig rig;
};

TEST_F(zUIBoxTest, ABoxDrawsNineQuadsAroundItsPositionAndADisabledPartLeavesAHole) {
    Zozu::UI_Box record = BoxRecord(200.0f, 100.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    // The centre is the last part, so leaving it out keeps the numbers of the other eight, and
    // trace line i is still part i.
    const_cast<Zozu::BoxPart&>(record.Part(kBoxCenter)).enabled = 0;
    TestBox box;
    Make(box, record);
    const std::vector<std::string> lines = TraceLinesOf(static_cast<uint64_t>(Host::Trace::Ui), "ui quad", [&] { box.DoRender(); });
    ASSERT_EQ(lines.size(), 8u);
    // The position is the box's centre: 100 x 60 around (200, 100) covers x 150 to 250 and y 70 to
    // 130. Part 0 is the corner at the low end of both, part 3 the one at the high end, and part 6
    // the side between x 160 and 240.
    const struct {
        int line;
        float corners[4];
    } expected[] = {{0, {150.0f, 70.0f, 160.0f, 80.0f}}, {3, {240.0f, 120.0f, 250.0f, 130.0f}}, {6, {160.0f, 70.0f, 240.0f, 80.0f}}};
    for (const auto& e : expected) {
        uint64_t widget = 0;
        float corners[4] = {};
        ASSERT_TRUE(QuadRig::QuadCorners(lines[e.line], widget, corners)) << lines[e.line];
        EXPECT_EQ(widget, 0x1AC4u);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(corners[i], e.corners[i], 1e-3f) << "line " << e.line << " corner " << i;
    }
    EXPECT_EQ(box.GetSortKey(), 0x1AC4u);
}

TEST_F(zUIBoxTest, PartsTakeTheWidgetsColourAndTheirRepeatedUVs) {
    Zozu::UI_Box record = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    record.scaleHSideUV = 1;
    record.widthPerUV = 20.0f;
    TestBox box;
    Make(box, record);
    box.SetColor(xColor{0x10, 0x20, 0x30, 0x40});
    // Cleared first, so a non-null renderable afterwards must come from this RenderPart call.
    rig.geomEnt.renderable = nullptr;
    box.RenderPart(kBoxSideT, 10.0f, 0.0f, 90.0f, 10.0f, 4.0f, 1.0f);
    ASSERT_NE(rig.geomEnt.renderable, nullptr);
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rig.geomEnt.renderable);
    // The fourth vertex has the UV (1, 1), so it shows the repeat counts 4 and 1 unchanged.
    EXPECT_EQ(v[3].tu.Get(), 4.0f) << "upper right";
    EXPECT_EQ(v[3].tv.Get(), 1.0f);
    EXPECT_EQ(v[0].color.Get(), 0x10203040u);
}

TEST_F(zUIBoxTest, TheTextureEventChoosesAPartByItsFirstNumberAndIgnoresNumbersOutsideTheNine) {
    Zozu::UI_Box record = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    TestBox box;
    Make(box, record);
    Zozu::EventActionLegacy set{};
    // One past the last index, a negative number and one far out of range: none may reach the
    // array of nine.
    for (float part : {9.0f, -3.0f, 1e9f}) {
        set.param0 = part;
        box.DoHandleEvent(nullptr, kEventUISetImageTexture, &set);
    }
    for (int i = 0; i < kBoxPartCount; ++i) EXPECT_FALSE(box.textureOverride[i].overrideTexture) << i;
    // The fraction is cut off, not rounded: 6.7 chooses part 6, the top side, and leaves part 7
    // alone.
    set.param0 = 6.7f;
    box.DoHandleEvent(nullptr, kEventUISetImageTexture, &set);
    EXPECT_TRUE(box.textureOverride[kBoxSideT].overrideTexture);
    EXPECT_FALSE(box.textureOverride[kBoxSideB].overrideTexture);
}

TEST_F(zUIBoxTest, ABrightenedBoxBrightensEveryPart) {
    Zozu::UI_Box record = BoxRecord(0.0f, 0.0f, 100.0f, 60.0f, 10.0f, 10.0f);
    TestBox box;
    Make(box, record);
    box.brighten = true;
    box.DoUpdate(1.0f / 60.0f);
    for (int i = 0; i < kBoxPartCount; ++i) EXPECT_NE(box.brightRenderMode[i], nullptr) << i;
    // Setting the brightness to 0 must also undo the brightening. The modes are read after another
    // DoUpdate, as they were when it was turned on.
    box.SetBrightness(0);
    box.DoUpdate(1.0f / 60.0f);
    for (int i = 0; i < kBoxPartCount; ++i) EXPECT_EQ(box.brightRenderMode[i], nullptr) << i;
}

} // namespace zUIBoxTest
