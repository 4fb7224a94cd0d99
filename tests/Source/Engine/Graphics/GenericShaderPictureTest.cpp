// Pictures the generic shader draws into the software pipe, compared with reviewed golden images:
// the demo's quad (indexed float positions, normals, RGBA8 colours and UVs from four buffers, a
// big-endian display list) textured with a checker and coloured by its vertices, a two-faced model
// lit by a light kit, and a skinned strip drawn palette by palette in two poses of its joints.
#include "Source/Engine/Graphics/GenericShader.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/VI/VIFrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/LightArrays.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/LightKitDefaultTexture.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"
#include "GoldenPicture.h"
#include "TestSupport.h"

#include <cstring>
#include <numbers>
#include <vector>

namespace Graphics {
namespace {

constexpr int kSide = 64;

// Big-endian floats, as vertex arrays are stored.
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> out(4 * values.size());
    size_t at = 0;
    for (float v : values) Shared::StoreBE<float>(out.data() + 4 * at++, v);
    return out;
}

class GenericShaderPictureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetCopyClear({0, 0, 0, 0}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, kSide, kSide);
        GXSetDispCopyDst(kSide, kSide);
        GXCopyDisp(xfb.data(), true);
        GXSetViewport(0, 0, kSide, kSide, 0, 1);
        GXSetScissor(0, 0, kSide, kSide);
        Mtx44 ortho;
        C_MTXOrtho(ortho, 1.25f, -1.25f, -1.25f, 1.25f, 0, 10);
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(true, GX_LEQUAL, true);

        // A 4 x 4 checker of white and green texels.
        uint8_t rgba[4 * 4 * 4];
        for (int i = 0; i < 16; ++i) {
            const bool white = ((i % 4) + (i / 4)) % 2 == 0;
            const uint8_t texel[4] = {static_cast<uint8_t>(white ? 255 : 64), 255, static_cast<uint8_t>(white ? 255 : 64), 255};
            std::memcpy(rgba + 4 * i, texel, 4);
        }
        texels.resize(GXTex::LevelBytes(4, 4, GX_TF_RGBA8));
        GXTex::Encode(rgba, 4, 4, GX_TF_RGBA8, texels.data());
        GXInitTexObj(&texObj, texels.data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        GXInitTexObjLOD(&texObj, GX_NEAR, GX_NEAR, 0, 0, 0, false, false, GX_ANISO_1);
        texture.Create(&texObj);
        texture.numTextures = 1;
        const Sampler s{&texture, {0x1FF, 0.0f}};
        std::memcpy(matBlock, &s, sizeof s);
        material.paramData = reinterpret_cast<Effect::ParamData*>(matBlock);

        // Material table: the diffuse map is material parameter 0. Geometry table: the demo's layout.
        const uint8_t mat[24] = {0x1F, 0, 0, 24, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(materialTable, mat, sizeof mat);
        const uint8_t geom[72] = {0x1E, 0, 0, 72, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                  GX_F32, 0, 0, GX_POS_XYZ, GX_INDEX16, 0, 12, 0, GX_F32, 0, 1, GX_NRM_XYZ, GX_INDEX16, 0, 12, 0,
                                  GX_RGBA8, 0, 2, GX_CLR_RGBA, GX_INDEX16, 0, 4, 0, GX_F32, 0, 3, GX_TEX_ST, GX_INDEX16, 0, 8, 0,
                                  255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0};
        std::memcpy(geomTable, geom, sizeof geom);
        const uint8_t rend[20] = {0x1F, 0, 0, 20, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        std::memcpy(rendTable, rend, sizeof rend);

        ref.shader = &shader;
        ref.exposures[Effect::PARAM_Material] = {nullptr, offsets, 1};
        effect.shaderList = &ref;
        effect.shaderListSize = 1;

        // The quad facing the camera at depth 2: red, green, blue and white corners.
        buffers[0] = {positions.data(), 0};
        buffers[1] = {normals.data(), 0};
        buffers[2] = {colours, 0};
        buffers[3] = {uvs.data(), 0};
        geom_.material = &material;
        geom_.effect = &effect;
        geom_.vertexBuffers = buffers;
        geom_.vertexBufferCount = 4;
        geom_.indexLodCount = 1;
        geom_.wiiGeomStateOp = reinterpret_cast<const Wii_GeometryStateOp*>(geomTable);
        geom_.indexLods[0].indexBuffer.handle = {list, static_cast<uint32_t>(sizeof list) << 12};
        rendObj.geom = &geom_;
        rendObj.hackAlphaFade = 1.0f;
        list_[0] = &rendObj;
        viewport.cameraMat = viewport.invCameraMat = Math::_matIdentity;
    }

    void SetShaderFlags(uint32_t flags) {
        uint8_t s[12] = {0x1D, 0, 0, 12, 0, 0, 0, 0, 0, 4, 4, 0x01};
        Shared::StoreBE<uint32_t>(s + 4, flags);
        std::memcpy(shaderTable, s, sizeof s);
        shader.Create(1, 0, shaderTable, sizeof shaderTable, materialTable, sizeof materialTable, geomTable, sizeof geomTable, rendTable,
                      sizeof rendTable, nullptr, 0, nullptr, 0);
    }

    void Draw() {
        shader.BeginRender();
        shader.Render(&effect, 0, list_, 1, &viewport);
        shader.EndRender();
    }

    void ExpectGolden(const char* name) { ExpectGoldenPicture(CopiedPicture(xfb, kSide), kSide, "tests/Source/Engine/Graphics/golden", name); }

    std::vector<uint8_t> xfb = std::vector<uint8_t>(kSide * kSide * 2);
    std::vector<uint8_t> texels;
    GXTexObj texObj{};
    Texture texture;
    alignas(16) uint8_t matBlock[16] = {};
    Material material;
    uint8_t shaderTable[12] = {}, materialTable[24] = {}, geomTable[72] = {}, rendTable[20] = {};
    uint16_t offsets[1] = {0};
    GenericShader shader;
    Effect::ShaderRef ref;
    Effect effect;
    std::vector<uint8_t> positions = Floats({-1, -1, -2, 1, -1, -2, -1, 1, -2, 1, 1, -2});
    std::vector<uint8_t> normals = Floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    uint8_t colours[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> uvs = Floats({0, 1, 1, 1, 0, 0, 1, 0});
    // A triangle strip of the four vertices, each index once per attribute (big-endian).
    alignas(32) uint8_t list[64] = {0x98, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1,
                                    0, 2, 0, 2, 0, 2, 0, 2, 0, 3, 0, 3, 0, 3, 0, 3};
    VertexBuffer buffers[4];
    Geometry geom_;
    Renderable3D rendObj;
    Renderable* list_[1] = {};
    Viewport viewport;
};

// A tent seen from the front: two faces meeting in a ridge towards the camera, the left one facing
// up-left, the right one up-right, the checker twice across each; lit by a light kit whose lookup
// axis points at the left face and whose first directional light, a dim red, shines from +x onto the
// right face.
class LitModelPictureTest : public GenericShaderPictureTest {
protected:
    void SetUp() override {
        GenericShaderPictureTest::SetUp();
        positions = Floats({-1, -1, -2.5f, 0, -1, -1.5f, 1, -1, -2.5f, -1, 1, -2.5f, 0, 1, -1.5f, 1, 1, -2.5f});
        normals = Floats({-std::numbers::sqrt2_v<float> / 2, 0, std::numbers::sqrt2_v<float> / 2,
                          std::numbers::sqrt2_v<float> / 2, 0, std::numbers::sqrt2_v<float> / 2});
        uvs = Floats({0, 2, 1, 2, 2, 2, 0, 0, 1, 0, 2, 0});
        buffers[0] = {positions.data(), 0};
        buffers[1] = {normals.data(), 0};
        buffers[3] = {uvs.data(), 0};
        // Four triangles; each vertex: position, normal (0 left, 1 right), colour 3, uv = position.
        const uint16_t corners[12][2] = {{0, 0}, {1, 0}, {4, 0}, {0, 0}, {4, 0}, {3, 0}, {1, 1}, {2, 1}, {5, 1}, {1, 1}, {5, 1}, {4, 1}};
        tent[0] = 0x90; // draw triangles, vertex format 0
        Shared::StoreBE<uint16_t>(tent + 1, 12);
        for (int v = 0; v < 12; ++v) {
            const uint16_t indices[4] = {corners[v][0], corners[v][1], 3, corners[v][0]};
            for (int k = 0; k < 4; ++k) Shared::StoreBE<uint16_t>(tent + 3 + 8 * v + 2 * k, indices[k]);
        }
        geom_.indexLods[0].indexBuffer.handle = {tent, static_cast<uint32_t>(sizeof tent) << 12};

        // The default lookup texture's colours: a grey ambient and a grey light along the s axis.
        const float grey[3] = {0.45f, 0.45f, 0.45f}, black[3] = {0, 0, 0};
        lookup.Init(grey, grey, black);
        World::LightKitAsset asset{};
        const float pi = std::numbers::pi_v<float>;
        const float colours[4][3] = {{1, 1, 1}, {0, 0, 0}, {0.5f, 0.1f, 0.1f}, {0, 0, 0}};
        const float yaws[4] = {-pi / 4, 0, pi / 2, 0};
        for (int i = 0; i < 4; ++i) {
            for (int c = 0; c < 3; ++c) asset.dir[i].color[c] = colours[i][c];
            asset.dir[i].orientation[0] = yaws[i];
        }
        kit.Create(asset, &lookup.tex);
        kits.AddLightKit(&kit);
        kits.RefreshLightKitList();
        arrays.Build(nullptr, 0, 1, viewport.invCameraMat, hardwareLights, &kits);
        viewport.lights = hardwareLights;
        viewport.kitLightIndex = 0;
        GXSetArray(GX_LIGHT_ARRAY, hardwareLights, sizeof(GXLightObj));
        rendObj.SetLightKit(&kit);
    }

    alignas(32) uint8_t tent[128] = {};
    LightKitDefaultTextureData lookup;
    LightKitData kit;
    LightKitManager kits;
    LightArrays arrays;
    GXLightObj hardwareLights[LightArrays::kKitLights] = {};
};

TEST_F(LitModelPictureTest, ALitStaticModel) {
    SetShaderFlags(0x80000101); // configured, diffuse, light kit
    Draw();
    ExpectGolden("lit_static_model");
}

// A strip of four rows of two vertices, a quarter of a unit either side of the middle at heights
// -1, -0.4, 0.4 and 1, coloured red, green, blue and white from the bottom, the checker once
// across and three times up. The two lower rows follow joint 0, the two upper ones joint 1; one
// palette puts the joints in position-matrix slots 0 and 3, which each vertex names.
class SkinnedModelPictureTest : public GenericShaderPictureTest {
protected:
    void SetUp() override {
        GenericShaderPictureTest::SetUp();
        positions = Floats({-0.25f, -1, -2, 0.25f, -1, -2, -0.25f, -0.4f, -2, 0.25f, -0.4f, -2,
                            -0.25f, 0.4f, -2, 0.25f, 0.4f, -2, -0.25f, 1, -2, 0.25f, 1, -2});
        uvs = Floats({0, 3, 1, 3, 0, 2, 1, 2, 0, 1, 1, 1, 0, 0, 1, 0});
        buffers[0] = {positions.data(), 0};
        buffers[3] = {uvs.data(), 0};
        // The layout of the quad's geometry with per-vertex position-matrix indices.
        std::memcpy(skinnedGeomTable, geomTable, sizeof skinnedGeomTable);
        skinnedGeomTable[kPosMtxByte] = 1;
        // One triangle strip: per vertex its matrix slot, then position, normal 0, colour = its row,
        // uv = position.
        strip[0] = 0x98; // draw a triangle strip, vertex format 0
        Shared::StoreBE<uint16_t>(strip + 1, 8);
        for (int v = 0; v < 8; ++v) {
            uint8_t* at = strip + 3 + 9 * v;
            at[0] = v < 4 ? 0 : 3;
            const uint16_t indices[4] = {static_cast<uint16_t>(v), 0, static_cast<uint16_t>(v / 2), static_cast<uint16_t>(v)};
            for (int k = 0; k < 4; ++k) Shared::StoreBE<uint16_t>(at + 1 + 2 * k, indices[k]);
        }
        pairs = static_cast<uint8_t*>(Memory::AllocGlobalHeap(16, Memory::GlobalHeapMain, 16, eMemMgrTag_SkinGeoEnt, false));
        ASSERT_NE(pairs, nullptr);
        const uint8_t slots[4] = {0, 0, 1, 3};
        std::memcpy(pairs, slots, sizeof slots);
        Shared::StoreBE<uint16_t>(palette, sizeof strip / 32);
        Shared::StoreBE<uint16_t>(palette + 2, 2);
        reinterpret_cast<Shared::Pointer32<uint8_t>*>(palette + 4)->Set(pairs);

        skin.material = &material;
        skin.effect = &effect;
        skin.vertexBuffers = buffers;
        skin.vertexBufferCount = 4;
        skin.indexLodCount = 1;
        skin.wiiGeomStateOp = reinterpret_cast<const Wii_GeometryStateOp*>(skinnedGeomTable);
        skin.indexLods[0].indexBuffer.handle = {strip, static_cast<uint32_t>(sizeof strip) << 12};
        skin.skinMat = joints;
        skin.jointCount = 2;
        skin.wiiPaletteCount = 1;
        skin.wiiPaletteList = palette;
        rendObj.geom = &skin;
    }
    void TearDown() override {
        Memory::FreeGlobalHeap(pairs, Memory::GlobalHeapMain);
        GenericShaderPictureTest::TearDown();
    }

    static constexpr int kPosMtxByte = 68;
    uint8_t skinnedGeomTable[72] = {};
    alignas(32) uint8_t strip[96] = {};
    uint8_t palette[8] = {};
    uint8_t* pairs = nullptr;
    Math::Matrix43 joints[2] = {Math::_matIdentity, Math::_matIdentity};
    SkinGeometry skin;
};

TEST_F(SkinnedModelPictureTest, ASkinnedModelInTwoPoses) {
    // At rest both joints are the identity; bent, joint 1 turns the upper rows 45 degrees to the
    // left about the strip's middle and joint 0 leans the lower rows a tenth of a unit right.
    const float c = std::numbers::sqrt2_v<float> / 2;
    Math::Matrix43 bent[2] = {Math::_matIdentity, Math::_matIdentity};
    bent[0].SetPos(0.1f, 0, 0);
    bent[1].v[0] = {c, -c, 0, 0};
    bent[1].v[1] = {c, c, 0, 0};
    const struct {
        const char* golden;
        const Math::Matrix43* pose;
    } poses[] = {{"skinned_model_rest", joints}, {"skinned_model_bent", bent}};
    SetShaderFlags(0x80000041); // configured, diffuse, vertex colours
    for (const auto& p : poses) {
        GXCopyDisp(xfb.data(), true); // a cleared picture for each pose
        skin.skinMat = p.pose;
        Draw();
        ExpectGolden(p.golden);
    }
}

TEST_F(GenericShaderPictureTest, AVertexColouredTexturedQuad) {
    SetShaderFlags(0x80000041); // configured, diffuse, vertex colours
    Draw();
    ExpectGolden("vertex_coloured_textured_quad");
}

} // namespace
} // namespace Graphics
