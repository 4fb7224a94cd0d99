// The texture tag: the room it takes, its seven scale modes, its quad (place, turn, source
// rectangle, colour, depth, texture and viewports), the references it holds while its layout lasts,
// and a missing texture, which takes its room and draws nothing. The model tag is without effect.
#include "Engine/Core/x/xTextBoxTagArgs.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "tests/TraceLines.h"

#include <cmath>
#include <string>
#include <vector>

namespace xTextBoxTagTextureTest {

using UIImageTest::QuadRig;
using xTextBoxTest::Box;
using xTextBoxTest::kCharHeight;
using xTextBoxTest::kCharWidth;

// The tags below spell this id with eight hex digits. The four-digit spelling 0xABCD is one of the
// cases that must find no texture.
constexpr uint64_t kTextureId = 0xABCD;
constexpr uint64_t kFlatTextureId = 0xF1A7; ///< a texture without a size
// SetUp makes this the font module's prototype id, and the handle under it lends its model to the
// quads. It is also used as a live id that is not a texture.
constexpr uint64_t kPrototypeId = 0x00000046ABCD7070ull;
constexpr int kTextureWidth = 64;
constexpr int kTextureHeight = 32;

/// A texture entity of a given size, without pixels.
struct FakeTexture {
    // The entity points into the container of the same object, so a FakeTexture has to stay where
    // it was built and outlive the handle that refers to it.
    FakeTexture(int w, int h) {
        container.texture.width = w;
        container.texture.height = h;
        entity.texMem = &container;
    }
    World::TextureResourceEntity::TextureContainer container{};
    World::TextureResourceEntity entity;
};

// Each test lays out a box, finds the texture's jot with TexJot, and either checks the jot's
// bounds or calls Draw and reads the quad from the rig. The handles put in by SetUp stand for a
// loaded texture, a texture of size zero and the quad's prototype model.
class xTextBoxTagTextureTest : public xTextBoxTest::TextBoxTest {
protected:
    void SetUp() override {
        TextBoxTest::SetUp();
        ASSERT_TRUE(rig.Create());
        savedPrototypeID = UI::FontModule::prototypeID;
        UI::FontModule::prototypeID = kPrototypeId;
        prototype = Insert(kPrototypeId, World::kImmediateModelTid, &rig.model.proto);
        texture = Insert(kTextureId, World::kTextureTid, &picture.entity);
        Insert(kFlatTextureId, World::kTextureTid, &flat.entity);
        ASSERT_NE(prototype, nullptr);
        ASSERT_NE(texture, nullptr);
    }
    // The order matters. Cached jots hold references to the handles, so the layouts are cleared
    // while the handles still exist; the handles go next, and the rig with the prototype model
    // comes after them.
    void TearDown() override {
        xtextbox::clear_layout_cache();
        for (World::EntityHandleBase* h : handles) {
            // The entities are members of the fixture and its rig, so each handle is detached from
            // its entity and its count zeroed before the manager removes it.
            h->entity = nullptr;
            h->rc.count = 0;
            World::GetEntityManager()->RemoveHandle(h);
        }
        UI::FontModule::prototypeID = savedPrototypeID;
        rig.Destroy();
        TextBoxTest::TearDown();
    }
    /// A live handle of the entity under the id, held once by somebody else.
    World::EntityHandleBase* Insert(uint64_t id, uint32_t type, World::Entity* entity) {
        World::EntityHandleBase* h = World::GetEntityManager()->InsertHandle(id);
        if (!h) return nullptr;
        h->typeID = type;
        h->entity = entity;
        // This one reference is the baseline of the counting tests: a count of 1 means that no jot
        // holds the handle, and two tags bring it to 3.
        h->rc.count = 1;
        handles.push_back(h);
        return h;
    }
    /// The first jot of a texture tag in the box's layout.
    static const xtextbox::jot* TexJot(const xtextbox& box) {
        const xtextbox::layout& l = box.temp_layout(false);
        for (unsigned long i = 0; i < l.jots_size(); ++i) {
            const xtextbox::jot& j = l.jot_at(i);
            // Jots without a tag are skipped first. The name is a pointer with a size, so the size
            // is compared as well; otherwise a longer name that begins with the same three letters
            // would match.
            if (j.tag && j.tag->name.size == 3 && std::strncmp(j.tag->name.text, "tex", 3) == 0) return &j;
        }
        return nullptr;
    }
    /// The quad a texture jot builds when drawn at (x, y), or null.
    Graphics::Renderable3D* Draw(const xtextbox::jot& j, const xtextbox& box, float x, float y) {
        // Cleared before the call, so that a render that builds nothing gives null and not the
        // quad of an earlier draw.
        rig.geomEnt.renderable = nullptr;
        j.cb->render(j, box, x, y);
        return rig.geomEnt.renderable;
    }
    // The tests read the matrix in pixels of a 1280 x 720 screen with the origin in its middle and
    // y upwards. In the first two rows x and y hold the unit quad's axes and w holds its centre.
    static const Math::Matrix43& Placed(const Graphics::Renderable3D* rend) { return rend->xform->worldMat; }

    QuadRig rig;
    FakeTexture picture{kTextureWidth, kTextureHeight};
    FakeTexture flat{0, 0};
    World::EntityHandleBase* prototype = nullptr;
    World::EntityHandleBase* texture = nullptr;
    std::vector<World::EntityHandleBase*> handles;
    unsigned long long savedPrototypeID = 0;
};

// With no arguments the destination starts at the jot and measures one font width by one font
// height, while the room has a width but no height. The picture therefore hangs below the baseline
// without making the line taller.
TEST_F(xTextBoxTagTextureTest, ATagOfOnlyItsNameTakesOneFontWidthAndDrawsTheWholeTextureOneFontSizeDownFromTheJot) {
    const xtextbox box = Box("{tex:0x0000ABCD}", 10);
    const xtextbox::jot* j = TexJot(box);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->flag[0], 0);
    EXPECT_EQ(j->flag[1], 0);
    EXPECT_EQ(j->bounds.x, 0.0f);
    EXPECT_EQ(j->bounds.w, kCharWidth);
    EXPECT_EQ(j->bounds.h, 0.0f) << "no height";
    Graphics::Renderable3D* rend = Draw(*j, box, 0.25f, 0.5f);
    ASSERT_NE(rend, nullptr);
    const Math::Matrix43& m = Placed(rend);
    // The upper-left corner (-0.5, 0.5) of the unit quad lies at the jot's position (0.25, 0.5) of
    // the screen, the quad one font width by one font height.
    EXPECT_NEAR(m.v[0].data.w - m.v[0].data.x / 2.0f, 1280.0f * (0.25f - 0.5f), 1e-3f);
    // The centre plus half the height is the top edge. Screen y runs downwards and the matrix
    // upwards, hence 0.5 - y; a jot at y = 0.5 has its top edge at 0, the middle of the screen.
    EXPECT_NEAR(m.v[1].data.w + m.v[1].data.y / 2.0f, 720.0f * (0.5f - 0.5f), 1e-3f);
    EXPECT_NEAR(m.v[0].data.x, 1280.0f * kCharWidth, 1e-4f);
    EXPECT_NEAR(m.v[1].data.y, 720.0f * kCharHeight, 1e-4f);
    EXPECT_EQ(m.v[0].data.y, 0.0f);
    EXPECT_EQ(m.v[1].data.x, 0.0f);
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rend);
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}}; // lower left, upper left, lower right, upper right
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].tu.Get(), uv[i][0]) << i;
        EXPECT_EQ(v[i].tv.Get(), uv[i][1]) << i;
    }
    EXPECT_EQ(QuadRig::DiffuseMap(rend), &picture.container.texture);
    EXPECT_EQ(rend->viewportVisibleMask, uint32_t{Graphics::VISIBILITY_MASK_UI});
    EXPECT_EQ(rend->scene, &rig.scene);
}

// Here off gives the size of the room and dst the quad's place and size, both counted in units of
// the scale mode. The room reaches up from the baseline, so its y is minus its height.
TEST_F(xTextBoxTagTextureTest, TheSevenScaleModesSizeTheRoomAndTheDestination) {
    const float fw = kCharWidth, fh = kCharHeight;
    const float W = kTextureWidth, H = kTextureHeight;
    // sx and sy are the parts of the screen that one unit covers. For "size" with the 64 x 32
    // texture they are 64 / 1280 = 0.05 and 32 / 720 = 0.0444, so the room is 0.1 wide and 0.1333
    // high and the quad measures 128 x 96 pixels. The last row is an unknown name, which falls
    // back to the font's size.
    const struct {
        const char* scale;
        float sx, sy;
    } modes[] = {
        {"font", fw, fh},
        {"screen", 1.0f, 1.0f},
        {"size", W / 1280.0f, H / 720.0f},
        {"font_width", fw / 1280.0f, fw * H / (720.0f * W)},
        {"font_height", fh * W / (1280.0f * H), fh / 720.0f},
        {"screen_width", 1.0f, 1280.0f * H / W},
        {"screen_height", 720.0f * W / H, 1.0f},
        {"anything", fw, fh},
    };
    for (const auto& c : modes) {
        const std::string text = std::string("{tex:0x0000ABCD; scale=") + c.scale + "; off=2,3; dst=1,1,2,3}";
        const xtextbox box = Box(text.c_str(), 10);
        const xtextbox::jot* j = TexJot(box);
        ASSERT_NE(j, nullptr) << c.scale;
        EXPECT_FLOAT_EQ(j->bounds.y, -3.0f * c.sy) << c.scale;
        EXPECT_FLOAT_EQ(j->bounds.w, 2.0f * c.sx) << c.scale;
        EXPECT_FLOAT_EQ(j->bounds.h, 3.0f * c.sy) << c.scale;
        Graphics::Renderable3D* rend = Draw(*j, box, 0.0f, 0.0f);
        ASSERT_NE(rend, nullptr) << c.scale;
        const Math::Matrix43& m = Placed(rend);
        EXPECT_FLOAT_EQ(m.v[0].data.x, 1280.0f * 2.0f * c.sx) << c.scale;
        EXPECT_FLOAT_EQ(m.v[1].data.y, 720.0f * 3.0f * c.sy) << c.scale;
        // The centre: dst x + w / 2 = 2 sx across, dst y + h / 2 = 2.5 sy down.
        EXPECT_FLOAT_EQ(m.v[0].data.w, 1280.0f * (2.0f * c.sx - 0.5f)) << c.scale;
        EXPECT_FLOAT_EQ(m.v[1].data.w, 720.0f * (0.5f - 2.5f * c.sy)) << c.scale;
        // The jot belongs to a cached layout, so the cache is cleared only after the last use of j
        // in this round.
        xtextbox::clear_layout_cache();
    }
}

// A dst y of -1 with a height of 1 spans from one picture height above the baseline down to the
// baseline itself, which is the same stretch that off=1,1 reserves.
TEST_F(xTextBoxTagTextureTest, AtItsPixelSizeThePictureStandsOnTheBaseline) {
    const xtextbox box = Box("a{tex:0x0000ABCD; scale=size; off=1,1; dst=0,-1,1,1}b", 20);
    const xtextbox::layout& l = box.temp_layout(false);
    ASSERT_EQ(l.lines_size(), 1ul);
    const xtextbox::jot* j = TexJot(box);
    ASSERT_NE(j, nullptr);
    EXPECT_FLOAT_EQ(j->bounds.y, -kTextureHeight / 720.0f);
    EXPECT_FLOAT_EQ(j->bounds.w, kTextureWidth / 1280.0f);
    // Two characters, a and b, plus 64 / 1280 = 0.05 for the picture.
    EXPECT_FLOAT_EQ(l.line_at(0).bounds.w, 2.0f * kCharWidth + kTextureWidth / 1280.0f);
    // The line's baseline must lie at least a picture height below its top, or the picture would
    // reach out of the line.
    EXPECT_GE(l.line_at(0).baseline, kTextureHeight / 720.0f);
    Graphics::Renderable3D* rend = Draw(*j, box, 0.5f, 0.5f);
    ASSERT_NE(rend, nullptr);
    const Math::Matrix43& m = Placed(rend);
    EXPECT_FLOAT_EQ(m.v[0].data.x, float{kTextureWidth}) << "one texture pixel to a pixel of a 1280 x 720 screen";
    EXPECT_FLOAT_EQ(m.v[1].data.y, float{kTextureHeight});
    EXPECT_NEAR(m.v[1].data.w - m.v[1].data.y / 2.0f, 0.0f, 1e-4f) << "its lower edge on the baseline";
}

// The angle is in radians, and 1.5708 is only close to a quarter turn. Its cosine is not quite
// zero, so the matrix is compared with a tolerance. The turned quad keeps its width and height,
// which move to the other axis.
TEST_F(xTextBoxTagTextureTest, AQuarterTurnTurnsThePictureWithinItsRectangle) {
    xtextbox box = Box("{tex:0x0000ABCD; rot=1.5708; src=0.25,0.5,0.5,0.25}", 10);
    box.font.color = xColor{255, 128, 0, 200};
    box.draw_depth = 0.75f;
    const xtextbox::jot* j = TexJot(box);
    ASSERT_NE(j, nullptr);
    Graphics::Renderable3D* rend = Draw(*j, box, 0.0f, 0.0f);
    ASSERT_NE(rend, nullptr);
    const Math::Matrix43& m = Placed(rend);
    const float wd = 1280.0f * kCharWidth, hd = 720.0f * kCharHeight;
    // The unit square's x axis goes to (Wd cos, Hd sin), its y axis to (-Wd sin, Hd cos).
    EXPECT_NEAR(m.v[0].data.x, 0.0f, 1e-3f);
    EXPECT_NEAR(m.v[1].data.x, hd, 1e-3f);
    EXPECT_NEAR(m.v[0].data.y, -wd, 1e-3f);
    EXPECT_NEAR(m.v[1].data.y, 0.0f, 1e-3f);
    EXPECT_EQ(m.v[2].data.w, 0.75f) << "the box's drawing depth";
    const Zozu::ImmediateVertex* v = QuadRig::Vertices(rend);
    // The source is x, y, width, height in parts of the texture: 0.25 to 0.25 + 0.5 = 0.75 across
    // and 0.5 to 0.5 + 0.25 = 0.75 along v.
    const float uv[4][2] = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.5f}, {0.75f, 0.75f}}; // lower left, upper left, lower right, upper right
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].tu.Get(), uv[i][0]) << i;
        EXPECT_EQ(v[i].tv.Get(), uv[i][1]) << i;
        // Red is the highest byte and alpha the lowest: 255, 128, 0, 200 gives FF 80 00 C8.
        EXPECT_EQ(v[i].color.Get(), 0xFF8000C8u) << i;
    }
}

// The four texts fail in different ways: an id without a handle, an id with too few digits, a pair
// of ids after an equals sign, and a name that leads to something other than a texture.
TEST_F(xTextBoxTagTextureTest, AMissingTextureTakesItsRoomByTheFontAndDrawsNothing) {
    // The name leads to the prototype's live handle, whose type is a model. Finding a handle is
    // thus not enough; its type has to be a texture's.
    ASSERT_TRUE(font_->ListName("Proto", kPrototypeId));
    for (const char* text : {"{tex:0x00000BAD; scale=size; off=2,1}", "{tex:0xABCD; scale=screen_width; off=2,1}",
                             "{tex=0x0000ABCD,0x0000ABCD; scale=font_width; off=2,1}",
                             "{tex:Proto; scale=size; off=2,1}"}) {
        xtextbox::clear_layout_cache();
        const xtextbox box = Box(text, 10);
        const xtextbox::jot* j = TexJot(box);
        ASSERT_NE(j, nullptr) << text;
        // The scale mode is set aside because there is no texture to measure: off=2,1 gives two
        // font widths by one font height, even under screen_width.
        EXPECT_EQ(j->bounds.w, 2.0f * kCharWidth) << text;
        EXPECT_EQ(j->bounds.h, kCharHeight) << text;
        EXPECT_EQ(Draw(*j, box, 0.5f, 0.5f), nullptr) << text;
        EXPECT_EQ(texture->rc.count, 1) << text;
        EXPECT_EQ(prototype->rc.count, 1) << text << ": nothing to draw takes no prototype";
    }
}

// With both sizes zero, a mode such as screen_height would divide zero by zero, so the font
// measures the room instead. The texture itself exists, and so the quad is still built.
TEST_F(xTextBoxTagTextureTest, ATextureWithoutASizeIsMeasuredByTheFontAndDrawn) {
    const xtextbox box = Box("{tex:0x0000F1A7; scale=screen_height; off=2,1}", 10);
    const xtextbox::jot* j = TexJot(box);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->bounds.w, 2.0f * kCharWidth);
    EXPECT_EQ(j->bounds.h, kCharHeight);
    Graphics::Renderable3D* rend = Draw(*j, box, 0.5f, 0.5f);
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(QuadRig::DiffuseMap(rend), &flat.container.texture);
}

TEST_F(xTextBoxTagTextureTest, WithoutTheQuadsPrototypeThePictureTakesItsRoomAndDrawsNothing) {
    // Set before the layout is made, since a tag takes its reference to the prototype while it is
    // laid out and not when it is drawn. TearDown puts the old id back.
    UI::FontModule::prototypeID = 0;
    const xtextbox box = Box("{tex:0x0000ABCD}", 10);
    const xtextbox::jot* j = TexJot(box);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->bounds.w, kCharWidth);
    EXPECT_EQ(Draw(*j, box, 0.5f, 0.5f), nullptr);
}

// The count is the baseline of 1 plus one for each of the two tags, so 3. Drawing is not involved:
// the jots own the references from layout until the cache is cleared.
TEST_F(xTextBoxTagTextureTest, EachTagHoldsItsTextureAndPrototypeUntilItsLayoutLetsGo) {
    const xtextbox box = Box("{tex:0x0000ABCD} and {tex:0x0000ABCD}", 40);
    xtextbox::layout& l = box.temp_layout(true);
    EXPECT_EQ(texture->rc.count, 3);
    EXPECT_EQ(prototype->rc.count, 3);
    box.temp_layout(true);
    EXPECT_EQ(texture->rc.count, 3) << "a cache hit takes nothing more";
    // Calculating the same layout again drops two references and takes two new ones. If the old
    // jots kept theirs, the count would read 5.
    l.calc(box, 0);
    EXPECT_EQ(texture->rc.count, 3) << "laying the text out again gives back what the old jots held";
    xtextbox::clear_layout_cache();
    EXPECT_EQ(texture->rc.count, 1);
    EXPECT_EQ(prototype->rc.count, 1);
}

// This goes through the whole layout and not a single jot, so the box's position, the two
// characters before the tag and the line's baseline must all be added to the quad's place.
TEST_F(xTextBoxTagTextureTest, DrawingTheLayoutPlacesThePictureAtItsJotAndTracesItsQuad) {
    xtextbox box = Box("ab{tex:0x0000ABCD}", 10);
    box.bounds.x = 0.25f;
    box.bounds.y = 0.5f;
    xtextbox::layout& l = box.temp_layout(true);
    std::vector<std::string> lines =
        TraceLinesOf(static_cast<uint64_t>(Host::Trace::Ui), "ui quad", [&] { l.render(box, true, 0, -1); });
    ASSERT_EQ(lines.size(), 1u);
    uint64_t id = 0;
    float corners[4];
    ASSERT_TRUE(QuadRig::QuadCorners(lines[0], id, corners));
    EXPECT_EQ(id, kTextureId);
    const float baseline = l.line_at(0).baseline;
    EXPECT_NEAR(corners[0], 1280.0f * (0.25f + 2.0f * kCharWidth - 0.5f), 1e-3f) << "left, after two characters";
    // The box's top at 0.5 is the middle of the screen, 0 in the quad's coordinates; the baseline
    // is measured down from there, so the top edge lies at -720 times the baseline.
    EXPECT_NEAR(corners[3], 720.0f * (0.5f - 0.5f - baseline), 1e-3f) << "top, on the baseline";
}

// The argument defaults are globals that tags write while they are parsed, so reading them after a
// layout shows what its last tag left. Without a fresh start, one text's arguments would leak into
// the next.
TEST_F(xTextBoxTagTextureTest, AResetTagAndEveryLayoutStartTheArgumentsAfresh) {
    const xtextbox box = Box("{model:Thing; dst=1,2,3,4}{model:Other}", 10);
    box.temp_layout(false);
    EXPECT_EQ(def_model_args.dst.x, 1.0f) << "model arguments carry over within a layout";
    const xtextbox reset = Box("{model:Thing; dst=1,2,3,4}{~:model}", 10);
    reset.temp_layout(false);
    EXPECT_EQ(def_model_args.dst.x, 0.0f);
    const xtextbox next = Box("{tex:0x0000ABCD; dst=5,5,5,5}{model:Thing; off=4,4}", 10);
    next.temp_layout(false);
    EXPECT_EQ(def_tex_args.dst.x, 5.0f);
    const xtextbox plain = Box("text", 10);
    plain.temp_layout(false);
    // This text has no texture tag at all, so the 5 left by the layout before can only have gone
    // because a layout resets the arguments when it starts.
    EXPECT_EQ(def_tex_args.dst.x, 0.0f);
    EXPECT_EQ(def_model_args.off.x, 1.0f);
}

// For a texture, off=5,5 in screen units would reserve five screens; here the line stays exactly
// two characters wide, which shows that the arguments have no say in the room.
TEST_F(xTextBoxTagTextureTest, AModelTagTakesNoRoomAndDrawsNothing) {
    const xtextbox box = Box("a{model:Thing; off=5,5; scale=screen}b", 10);
    const xtextbox::layout& l = box.temp_layout(false);
    ASSERT_EQ(l.lines_size(), 1ul);
    EXPECT_FLOAT_EQ(l.line_at(0).bounds.w, 2.0f * kCharWidth);
    EXPECT_EQ(xTextBoxTest::Visible(box), "ab");
}

} // namespace xTextBoxTagTextureTest
