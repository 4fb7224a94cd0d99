/*
 * Tests that draw short texts through UI::RenderText and CNGTRenderString and then read the quads
 * back from the immediate geometry entity. SetUp wires a material, an effect, a render mode, a
 * geometry and a prototype by hand and registers the prototype under the ID the font module uses.
 * A draw leaves its result in geomEnt.renderable, which is how Quads, Vertices and DrawnMaterial
 * see the vertex data and the material. That pointer must be cleared before each draw, or a text
 * that draws nothing would show the quads of the one before.
 */
#include "Source/Engine/UI/TextureFont.h"

#include "Engine/Core/x/xGameFont.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/AssetManager/Memory/MemHandleList.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/UI/FontVertex.h"
#include "Source/Engine/UI/Text.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"
#include "tests/FixedWidthFont.h"

#include <string>
#include <vector>

namespace TextureFontDrawTest {

// SetUp inserts a handle under this ID and also gives it to FontModule::prototypeID, so both uses
// must stay the same value.
constexpr uint64_t kPrototype = 0x00000046000F0200;

// An immediate model with one geometry of the font vertex, whose material's render mode sets a blend
// factor, drawing into a primary scene of its own, over the fixed-width "DebugFont".
class TextureFontDrawTest : public EngineTest {
protected:
    // The geometry handle pointer sits directly behind the entity as its one-element handle list,
    // matching the geomCount of 1. Keep it the first member after proto.
    struct Prototype {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    // The frame allocators, the build buffer and the scene graph lists are set up before the scene
    // is created and before anything is drawn. A failed ASSERT leaves this method early, yet
    // GoogleTest still runs TearDown, so the cleanup has to cope with a half-built fixture.
    void SetUp() override {
        EngineTest::SetUp();
        fonts = new FixedWidthFontFixture;
        ASSERT_NE(fonts->font, nullptr) << Captured();
        Memory::CreateFrameAllocators();
        ASSERT_TRUE(Graphics::g_renderBuildBuffer.Create());
        ASSERT_TRUE(Graphics::SceneGraph::CreateLists());
        // Two states: alpha blending on, then the blend factor.
        for (uint32_t i = 0; i < 2; ++i) {
            // An entry takes 8 bytes, big-endian: a 16-bit state, 16 zero bits and a 32-bit value.
            // The second entry starts at byte 8, so the blend factor's value lies at byte 12,
            // where BlendFactor reads it.
            Shared::StoreBE<uint16_t>(states + 8 * i, i == 0 ? Graphics::RS_ALPHABLEND : Graphics::RS_BLENDFACTOR);
            Shared::StoreBE<uint16_t>(states + 8 * i + 2, 0);
            Shared::StoreBE<uint32_t>(states + 8 * i + 4, i == 0 ? 1u : 0x12345678u);
        }
        mode.renderStates = states;
        mode.renderStateCount = 2;
        mode.spaceLayer = Graphics::SPACE_LAYER_UI;
        effect.shaders = &shader;
        effect.params[Graphics::Effect::PARAM_Material].dataSize = 16;
        // The sampler handle 16 is a byte offset into the renderable's parameter block, so the
        // block's 32 bytes leave room for a texture pointer at bytes 16 to 23. The block size must
        // agree with rendTemplate.
        effect.params[Graphics::Effect::PARAM_Renderable].dataSize = 32;
        effect.diffuseMapHandle = 16;
        effect.diffuseMapExposure = Graphics::Effect::PARAM_Renderable;
        materialEnt.material.effect = &effect;
        materialEnt.material.renderMode = &mode;
        materialEnt.material.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(materialBlock);
        // The geometry declares the font's own vertex layout, which is what lets Vertices cast the
        // raw data to FontVertex.
        geomEnt.vertexDeclHash = UI::FontVertex::kVertexDeclHash;
        geomEnt.builderData.materialEnt = &materialEnt;
        geomEnt.builderInfo.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(rendTemplate);
        geometryHandle.entity = &geomEnt;
        prototype.proto.geomCount = 1;
        prototype.geometry = &geometryHandle;
        ASSERT_TRUE(scene.Create(sceneMem, sizeof sceneMem, 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene;
        // The prototype's handle, held by somebody else: the module takes no reference.
        protoHandle = World::GetEntityManager()->InsertHandle(kPrototype);
        // The blob type is looked up by name in the type rows, so the test does not depend on the
        // row's position.
        Domains::BlobAddArg arg{static_cast<int32_t>(Util::kRTTIDTypeRows[Util::RTTID_IndexOfName("ImmediateModel")].wmlType), 0,
                                &Domains::MemHandle::null, 0, 1, 0, nullptr};
        ASSERT_TRUE(protoHandle->InitForBlobloid(&arg)) << Captured();
        protoHandle->entity = &prototype.proto;
        protoHandle->rc.count = 1;
        UI::FontModule::prototypeID = kPrototype;
    }
    // Undoes SetUp roughly backwards, with the font module shut down first, while the prototype,
    // the scene and the allocators it may use still exist.
    void TearDown() override {
        UI::fontModule->Shutdown(0);
        UI::FontModule::prototypeID = 0;
        // The handle is null when SetUp stopped before inserting it. The entity pointer is cleared
        // before the handle is removed because the entity is a fixture member, not something the
        // entity manager owns.
        if (protoHandle) {
            protoHandle->entity = nullptr;
            protoHandle->rc.count = 0;
            World::GetEntityManager()->RemoveHandle(protoHandle);
        }
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
        delete fonts;
        EngineTest::TearDown();
    }

    // Draws the text as the glue's callers do; the quads of the geometry it made, 0 when none.
    int Draw(const std::string& text, uint8_t brightness = 0, const Basic::ColorF& color = {1, 1, 1, 1}, float slant = 0.0f) {
        // Without this reset a text that draws nothing would be counted with the quads of the
        // previous call.
        geomEnt.renderable = nullptr;
        UI::RenderTextArgs args{};
        args.font = fonts->font;
        // Positions run from -1 to 1 with y upwards, so the text starts halfway left of and
        // halfway above the centre. The clip rectangle on the next line covers that whole range.
        args.boundRect = {-0.5f, 0.5f, 0, 0};
        args.clipRect = {-1, -1, 2, 2};
        // The scales turn font pixels into these units: a glyph 16 pixels wide takes 16 / 64 =
        // 0.25.
        args.xScale = 1.0f / 64;
        args.yScale = 1.0f / 32;
        args.slant = slant;
        args.color = color;
        args.brightness = brightness;
        args.z = 0.25f;
        UI::RenderText(&scene, args, text.c_str());
        return Quads();
    }
    int Quads() const { return geomEnt.renderable ? static_cast<const World::ImmediateGeometry*>(geomEnt.renderable->geom)->primCount : 0; }
    // Four vertices per quad, so glyph n starts at index 4 * n. Corners 0 and 3 are the upper
    // ones, 1 and 2 the lower ones. It needs a renderable, so check the quad count first.
    const UI::FontVertex* Vertices() const {
        return reinterpret_cast<const UI::FontVertex*>(static_cast<const World::ImmediateGeometry*>(geomEnt.renderable->geom)->vertexData);
    }
    const Graphics::Material* DrawnMaterial() const { return geomEnt.renderable->geom->material; }
    static uint32_t BlendFactor(const Graphics::Material* m) { return Shared::LoadBE<uint32_t>(m->renderMode->renderStates + 12); }

    FixedWidthFontFixture* fonts = nullptr;
    Graphics::Shader shader;
    Graphics::Effect effect;
    Graphics::RenderMode mode;
    unsigned char states[16] = {};
    World::MaterialEntity materialEnt;
    World::ImmediateGeometryEntity geomEnt;
    World::EntityHandleBase geometryHandle{};
    Prototype prototype{};
    World::EntityHandleBase* protoHandle = nullptr;
    alignas(16) unsigned char materialBlock[16] = {};
    alignas(16) unsigned char rendTemplate[32] = {};
    // The scene's storage is part of the fixture, so the scene has to be destroyed before the
    // fixture is.
    alignas(16) unsigned char sceneMem[16384];
    Graphics::Scene scene;
};

// The vertices stay in the -1 to 1 range and the world matrix does the scaling by 640 and 360. The
// depth of 0.25 appears only in the matrix's translation, which is why the vertex z is 0.
TEST_F(TextureFontDrawTest, ALineIsOneQuadListOfItsDrawableGlyphsInTheUiViewportAt640By360) {
    // The space advances the pen but makes no quad, so three characters give two.
    EXPECT_EQ(Draw("A B"), 2);
    const Graphics::Renderable3D& rend = *geomEnt.renderable;
    EXPECT_EQ(rend.viewportVisibleMask, Graphics::VISIBILITY_MASK_UI);
    const Math::Matrix43& m = rend.xform->worldMat;
    EXPECT_EQ((std::vector<float>{m.v[0].data.x, m.v[1].data.y, m.v[2].data.z, m.v[0].data.w, m.v[1].data.w, m.v[2].data.w}),
              (std::vector<float>{640.0f, 360.0f, 1.0f, 0.0f, 0.0f, 0.25f}));
    // The second glyph's upper-left corner: the space moved it 16 pixels on.
    const UI::FontVertex& v = Vertices()[4];
    // A and the space advance 16 pixels each, so B starts at -0.5 + 32 / 64 = 0.
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.tu, v.tv}), (std::vector<float>{0.0f, 0.5f, 0.0f, 0.0f, 1.0f}));
    // The font's texture went into the renderable's diffuse sampler.
    Graphics::Texture* texture = nullptr;
    // Byte 16 is the effect's diffuseMapHandle. The pointer is copied out with memcpy because the
    // block is plain bytes.
    std::memcpy(&texture, reinterpret_cast<const unsigned char*>(rend.paramData) + 16, sizeof texture);
    EXPECT_NE(texture, nullptr);
}

TEST_F(TextureFontDrawTest, TextWithoutDrawableGlyphsOrWhollyOffTheScreenDrawsNothing) {
    EXPECT_EQ(Draw(""), 0);
    EXPECT_EQ(Draw("   "), 0);
    EXPECT_EQ(Draw("\x7F"), 0);
    geomEnt.renderable = nullptr;
    UI::RenderTextArgs args{};
    args.font = fonts->font;
    // Two glyphs from -3 end at -3 + 2 * 0.25 = -2.5, still left of the screen's edge at -1.
    args.boundRect = {-3.0f, 0.5f, 0, 0};
    args.xScale = 1.0f / 64;
    args.yScale = 1.0f / 32;
    UI::RenderText(&scene, args, "AB");
    EXPECT_EQ(Quads(), 0);
}

TEST_F(TextureFontDrawTest, TheColourIsPackedIntoEveryVertex) {
    ASSERT_EQ(Draw("A", 0, {1.0f, 0.5f, 0.0f, 1.0f}), 1);
    // Red is the top byte and alpha the lowest. The half green becomes 127.5, which is cut to 127,
    // or 0x7F, rather than rounded up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint32_t>(Vertices()[i].color), 0xFF7F00FFu) << i;
}

TEST_F(TextureFontDrawTest, ABrightnessMakesAFrameMaterialWhoseBlendFactorIsWhiteWithTheBrightnessAsAlpha) {
    struct Case {
        uint8_t brightness;
        // The upper three bytes stay 0xFF and the lowest is the brightness: 128 gives 0xFFFFFF80.
        uint32_t factor;
    } cases[] = {{255, 0xFFFFFFFFu}, {1, 0xFFFFFF01u}, {128, 0xFFFFFF80u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brightness);
        ASSERT_EQ(Draw("A", c.brightness), 1);
        const Graphics::Material* bright = DrawnMaterial();
        // A different material object shows that the shared one was not edited in place. Its
        // effect and space layer must still match, since only the blend factor may differ.
        ASSERT_NE(bright, &materialEnt.material);
        EXPECT_EQ(BlendFactor(bright), c.factor);
        EXPECT_EQ(bright->effect, &effect);
        EXPECT_EQ(bright->renderMode->spaceLayer, Graphics::SPACE_LAYER_UI);
        EXPECT_EQ(Shared::LoadBE<uint32_t>(bright->renderMode->renderStates + 4), 1u); // other states kept
    }
    // The material's own states are untouched, and brightness 0 draws with it.
    EXPECT_EQ(BlendFactor(&materialEnt.material), 0x12345678u);
    ASSERT_EQ(Draw("A", 0), 1);
    EXPECT_EQ(DrawnMaterial(), &materialEnt.material);
}

TEST_F(TextureFontDrawTest, TheSlantShiftsTheUpperEdgeByAQuarterOfXScale) {
    ASSERT_EQ(Draw("A", 0, {1, 1, 1, 1}, 0.25f), 1);
    const UI::FontVertex* v = Vertices();
    // The offset is slant times xScale, here 0.25 / 64, about 0.0039. Both upper corners move by
    // the same amount, so the glyph leans without becoming wider.
    EXPECT_FLOAT_EQ(v[0].x - v[1].x, 0.25f / 64);
    EXPECT_FLOAT_EQ(v[3].x - v[2].x, 0.25f / 64);
}

TEST_F(TextureFontDrawTest, TheGlueDrawsStringsOf1022BytesButNot1023) {
    xfont box;
    box.width = 0.01f;
    box.height = 0.02f;
    const xColor white{255, 255, 255, 255};
    // The string is longer than the first length passed, so it is the length argument that ends
    // the first draw at 1022 characters.
    const std::string text(1023, 'A');
    geomEnt.renderable = nullptr;
    CNGTRenderString(box, text.c_str(), 1022, 0.25f, 0.25f, 0.0f, white, 0);
    // At 0.02 per character the line runs to about 19.9, far past the right edge, and the glyphs
    // out there still count: a line that begins on the screen keeps all its quads.
    EXPECT_EQ(Quads(), 1022);
    geomEnt.renderable = nullptr;
    CNGTRenderString(box, text.c_str(), 1023, 0.25f, 0.25f, 0.0f, white, 0);
    EXPECT_EQ(Quads(), 0);
    // Screen fractions (0.25, 0.25) become (-0.5, 0.5); a character is 2 x 0.01 across.
    geomEnt.renderable = nullptr;
    CNGTRenderString(box, "AB", 2, 0.25f, 0.25f, 0.0f, white, 0);
    ASSERT_EQ(Quads(), 2);
    // Corner 1 is a glyph's lower left and corner 5 the same corner of the next glyph, 0.02
    // further right. The height doubles likewise: 0.5 - 2 * 0.02 = 0.46.
    EXPECT_FLOAT_EQ(Vertices()[1].x, -0.5f);
    EXPECT_FLOAT_EQ(Vertices()[0].y, 0.5f);
    EXPECT_FLOAT_EQ(Vertices()[5].x, -0.48f);
    EXPECT_FLOAT_EQ(Vertices()[1].y, 0.46f);
}

} // namespace TextureFontDrawTest
