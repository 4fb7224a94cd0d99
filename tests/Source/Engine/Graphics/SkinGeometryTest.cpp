/*
 * Checks how skinned geometry gets its vertices: built on the processor into the frame's build
 * memory, or drawn by the graphics pipe from palettes of matrices. MeshFixture owns the input and
 * gives the builder pointers to it, Make places a geometry in the fixture's block, and the tests
 * then set joints, weights or palettes on that geometry. The processor path runs Build, which
 * reserves and fills posMem, and then HackCompleteBuild, after which vertex buffer 1 refers to
 * that memory. The drawing tests record the GX calls and compare their text, or the matrices left
 * in the pipe. Build buffer and pipe are global, so SetUp prepares them before each test that uses
 * them.
 */
#include "Source/Engine/Graphics/SkinGeometry.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/Graphics/StateOpTable.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace Graphics;
using Shared::LoadBE;
using Shared::StoreBE;

// The translation lands in the w column of the three rows, so Moved(4, 0, 0) has v[0].data.w equal
// to 4. The identity's rotation part is kept.
Math::Matrix43 Moved(float x, float y, float z) {
    Math::Matrix43 m = Math::_matIdentity;
    m.SetPos(x, y, z);
    return m;
}

// A mesh of two rigid position-normal vertices on joint 0, positions in 1/256 units, with one
// morph target of one run over the pair.
struct MeshFixture {
    // One 20-byte record serves both vertices: x, y and z as pairs of 16-bit values in bytes 0 to
    // 11, normals as pairs of bytes in 12 to 17, and one joint byte per vertex in 18 and 19. The
    // zero fill puts both vertices on joint 0.
    std::vector<unsigned char> input = std::vector<unsigned char>(20, 0);
    SkinSection section{};
    unsigned char bufferMap[5] = {1, 0, 0, 0, 0xFF};
    unsigned char morphRun[8] = {};
    unsigned char deltas[18] = {};
    World::SkinGeometryAsset::MorphData morph{};
    // The first number is the index count, which the built geometry reports as 6.
    BuilderLod lod{6, 2, 2, 2};
    SkinBuilder builder;
    alignas(16) unsigned char geometryBlock[512] = {};
    unsigned char* engineBytes = nullptr; ///< in the console's memory, for records that point to it

    // Prepares the input before it calls Create, because Create checks the stream it is given. The
    // builder is left with pointers to members of this object, so a fixture must not be copied or
    // moved and must outlive its geometry. A dynConfig of 0 asks for 12-byte position outputs, 1
    // for 16-byte position-normal outputs, and -1 leaves the skinning to matrix palettes.
    MeshFixture(int dynConfig, int vertices) {
        for (int v = 0; v < 2; ++v) StoreBE(input.data() + 2 * v, int16_t{256}); // x = 1
        input[16] = 64;                                                            // normal z = 0.5
        input[17] = 64;
        section.size = static_cast<uint16_t>(vertices);
        section.influenceCount = 1;
        section.wiiGQRPosScale = 8;
        StoreBE(morphRun + 4, uint16_t{1});
        // Deltas are paired like the record they change, so bytes 0 and 2 hold the x deltas of the
        // two vertices. They share the position scale: 128 / 256 is 0.5.
        for (int v = 0; v < 2; ++v) StoreBE(deltas + 2 * v, int16_t{128}); // dx = 0.5
        deltas[12] = 127;                                                  // target normal x
        deltas[13] = 127;
        StoreBE(morph.header, uint32_t{1});
        // The run list and the deltas are copied into the engine's main heap, and the morph record
        // refers to those copies, not to the arrays above. Each block allocated here needs its
        // matching free in the destructor.
        morph.runList.Set(static_cast<unsigned char*>(Memory::AllocGlobalHeap(16, Memory::GlobalHeapMain, 16, eMemMgrTag_SkinGeoEnt, false)));
        std::memcpy(morph.runList.Get(), morphRun, sizeof morphRun);
        auto* d = static_cast<unsigned char*>(Memory::AllocGlobalHeap(32, Memory::GlobalHeapMain, 16, eMemMgrTag_SkinGeoEnt, false));
        std::memcpy(d, deltas, sizeof deltas);
        morph.data.Set(d);
        engineBytes = static_cast<unsigned char*>(Memory::AllocGlobalHeap(64, Memory::GlobalHeapMain, 16, eMemMgrTag_SkinGeoEnt, false));
        SkinBuilder::Skin s;
        s.usedBufferCount = 2;
        s.jointCount = 1;
        s.positionInput = input.data();
        s.positionInputSize = static_cast<uint32_t>(input.size());
        s.dynConfig = static_cast<int8_t>(dynConfig);
        s.bufferMap = bufferMap;
        s.sections = reinterpret_cast<const unsigned char*>(&section);
        s.sectionCount = 1;
        s.morphList = &morph;
        s.morphCount = 1;
        builder.Create({}, vertices, s);
        // The level of detail is attached apart from Create and has to be in place before Make,
        // which carries its index count into the geometry.
        builder.lodCount = 1;
        builder.lods = &lod;
    }
    ~MeshFixture() {
        Memory::FreeGlobalHeap(engineBytes, Memory::GlobalHeapMain);
        Memory::FreeGlobalHeap(morph.runList.Get(), Memory::GlobalHeapMain);
        Memory::FreeGlobalHeap(morph.data.Get(), Memory::GlobalHeapMain);
    }
    // Builds the geometry at the start of geometryBlock through a new allocator, so a second call
    // on one fixture would write over the first geometry. The returned reference is good only as
    // long as the fixture lives.
    SkinGeometry& Make() {
        Memory::StackAllocator a(geometryBlock, sizeof geometryBlock);
        return static_cast<SkinGeometry&>(*builder.CreateGeometry(a));
    }
};

class SkinGeometryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The draws run the pipe's stages as the program's start sets them, which sample texture map
        // 0: no map an earlier case loaded (with texels it has since freed) may still be named.
        GXInternal::ResetPipe();
        Memory::InitializePhysicalMemory();
        buildMemoryModule->RenderStartup(0);
    }
    // Closes the build memory before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        buildMemoryModule->RenderShutdown(0);
        EngineTest::TearDown();
    }
};

// Follows one geometry through both build steps. No joint matrices are set, so the vertices take
// the identity path: 256 / 256 gives x = 1, and the normal's 64 is copied without being scaled to
// unit length.
TEST_F(SkinGeometryTest, ABuiltGeometryIsDynamicAndItsSlotGetsTheFramesStream) {
    MeshFixture mesh(1, 2);
    ASSERT_TRUE(mesh.builder.skinInputSound);
    SkinGeometry& g = mesh.Make();
    EXPECT_TRUE(g.IsDynamic());
    EXPECT_EQ(g.type, 16);
    EXPECT_EQ(g.vertexBufferCount, 2);
    EXPECT_EQ(g.indexLods[0].indexCount, 6);
    // The fill level is read before Build, since the test measures growth and does not assume that
    // the buffer starts empty.
    const int before = g_renderBuildBuffer.current.vertexSize;
    mesh.builder.Build(&g, nullptr);
    ASSERT_NE(g.posMem, nullptr);
    // round4(2) vertices of 16 bytes, rounded to 32, and the 32-byte margin.
    EXPECT_EQ(g_renderBuildBuffer.current.vertexSize - before, 64 + 32);
    EXPECT_EQ(g.posBuffer.offset, static_cast<uint32_t>(before));
    // Has to follow Build, because it is posMem that the vertex buffer slot is expected to hold
    // afterwards.
    mesh.builder.HackCompleteBuild(&g);
    EXPECT_EQ(g.vertexBuffers[1].handle, g.posMem);
    const auto* out = static_cast<const SkinOutputPosNorm*>(g.posMem);
    EXPECT_FLOAT_EQ(out[0].pos.x.Get(), 1.0f) << "identity before the skeleton has run";
    EXPECT_EQ(out[0].norm.z, 64) << "identity forms copy the normal";
}

// At weight 1 the raw x becomes 256 + 128 = 384, which is 1.5, and the normal (0, 0, 64) is
// replaced by the target (127, 0, 0). At a weight of plus or minus 0.0001 the morph is skipped, so
// x stays 1 and the normal has no x part. The limit itself therefore counts as zero.
TEST_F(SkinGeometryTest, AMorphWeightOfOneGivesTheTargetNormalAndTheFullDelta) {
    struct Case {
        float weight;
        float x;
        int8_t normalX;
    };
    // Weights within 0.0001 of 0 are skipped.
    const Case cases[] = {{1.0f, 1.5f, 127}, {0.0001f, 1.0f, 0}, {-0.0001f, 1.0f, 0}};
    for (const Case& c : cases) {
        MeshFixture mesh(1, 2);
        SkinGeometry& g = mesh.Make();
        const Math::Matrix43 joint = Math::_matIdentity;
        const float weights[1] = {c.weight};
        // With a joint matrix set, Build uses the joint transform in place of the identity form,
        // so even the unmorphed cases pass through a matrix.
        g.skinMat = &joint;
        g.morphWeights = weights;
        mesh.builder.Build(&g, nullptr);
        ASSERT_NE(g.posMem, nullptr);
        const auto* out = static_cast<const SkinOutputPosNorm*>(g.posMem);
        EXPECT_FLOAT_EQ(out[0].pos.x.Get(), c.x) << c.weight;
        EXPECT_EQ(out[0].norm.x, c.normalX) << c.weight;
        EXPECT_EQ(LoadBE<int16_t>(mesh.input.data()), 256) << "the stored input is never changed";
    }
}

// Configuration 0 needs four outputs of 12 bytes, 48 rounded up to 64, plus the 32-byte margin, so
// 96 bytes in all. Only 32 are left. Build must then leave posMem null, and HackCompleteBuild must
// pass that null on to the slot instead of a stale address.
TEST_F(SkinGeometryTest, ExhaustedBuildMemoryLeavesNoStreamAndWritesNothing) {
    MeshFixture mesh(0, 2);
    SkinGeometry& g = mesh.Make();
    g_renderBuildBuffer.current.vertexSize = g_renderBuildBuffer.vertexMaxSize - 32;
    mesh.builder.Build(&g, nullptr);
    EXPECT_EQ(g.posMem, nullptr);
    mesh.builder.HackCompleteBuild(&g);
    EXPECT_EQ(g.vertexBuffers[1].handle, nullptr);
    EXPECT_NE(Captured().find("no build memory"), std::string::npos);
}

// Configuration -1 turns both build steps into no-ops: no stream, no vertex buffer, and not one
// byte taken from the frame's build memory.
TEST_F(SkinGeometryTest, PaletteSkinnedGeometryIsNeverBuiltOnTheProcessor) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    const int before = g_renderBuildBuffer.current.vertexSize;
    mesh.builder.Build(&g, nullptr);
    mesh.builder.HackCompleteBuild(&g);
    EXPECT_EQ(g.posMem, nullptr);
    EXPECT_EQ(g.vertexBuffers[1].handle, nullptr);
    EXPECT_EQ(g_renderBuildBuffer.current.vertexSize, before);
}

// A stream that fails the check still yields a geometry, but skinInputSound is false and Build
// leaves it without a stream. Each case starts from a sound fixture and spoils a single value, so
// the report can be tied to that value.
TEST_F(SkinGeometryTest, AnUnsoundStreamIsRefusedAtCreation) {
    struct Case {
        const char* what;
        int dynConfig, influences, sections;
        const char* report;
    };
    const Case cases[] = {
        {"influence count 5", 0, 5, 1, "influence count"},
        {"influence count 0", 0, 0, 1, "influence count"},
        {"no section", 0, 1, 0, "no section"},
        {"configuration 4", 4, 1, 1, "configuration"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        MeshFixture mesh(0, 2);
        // The copied Skin below holds a pointer to this section, so the change reaches the second
        // Create without being assigned to the copy.
        mesh.section.influenceCount = static_cast<uint8_t>(c.influences);
        SkinBuilder::Skin s = mesh.builder.skin;
        s.dynConfig = static_cast<int8_t>(c.dynConfig);
        s.sectionCount = c.sections;
        mesh.builder.Create({}, 2, s);
        EXPECT_FALSE(mesh.builder.skinInputSound) << c.what;
        EXPECT_NE(Captured().find(c.report), std::string::npos) << c.what << ": " << Captured();
        SkinGeometry& g = mesh.Make();
        mesh.builder.Build(&g, nullptr);
        EXPECT_EQ(g.posMem, nullptr) << c.what;
    }
}

TEST_F(SkinGeometryTest, BoundsWithoutSpheresAreEmptyWithCentreZeroAndRadiusZero) {
    MeshFixture mesh(0, 2);
    SkinGeometry& g = mesh.Make();
    // The nines show that ComputeBounds really writes the sphere: a result of zero cannot be left
    // over from the start value.
    Math::Vector4 sphere{9, 9, 9, 9}, scratch[4];
    BroadBound box{};
    g.ComputeBounds(sphere, box, Moved(5, 5, 5), scratch, 4);
    // Lower lies above upper, which marks the box as empty: taking the minimum and maximum with a
    // real point would replace both ends. The world translation of 5 must not move the sphere's
    // centre either.
    EXPECT_FLOAT_EQ(box.lower.GetScalarX(), 1e38f);
    EXPECT_FLOAT_EQ(box.upper.GetScalarZ(), -1e38f);
    EXPECT_FLOAT_EQ(sphere.data.x, 0.0f);
    EXPECT_FLOAT_EQ(sphere.data.w, 0.0f);
}

// Each bounding sphere is four big-endian floats, a centre and a radius, with one bone byte beside
// it. Both spheres here name bone 0. The joint is applied before the world: (1, 0, 0) doubles to
// (2, 0, 0), moves to (2, 10, 0) and ends at (102, 10, 0).
TEST_F(SkinGeometryTest, BoundsPlaceEachSphereByItsJointAndTheWorld) {
    MeshFixture mesh(0, 2);
    unsigned char spheres[32];
    const float values[8] = {1, 0, 0, 1, 0, 0, 0, 2};
    for (int i = 0; i < 8; ++i) StoreBE(spheres + 4 * i, values[i]);
    const unsigned char bones[2] = {0, 0};
    SkinBuilder::Skin s = mesh.builder.skin;
    s.animBoundSphereData = spheres;
    s.animBoundBoneIndexData = bones;
    s.animBoundDataCount = 2;
    mesh.builder.Create({}, 2, s);
    SkinGeometry& g = mesh.Make();
    Math::Matrix43 joint = Math::_matIdentity;
    joint.v[0].data.x = joint.v[1].data.y = joint.v[2].data.z = 2.0f; // doubles the radii
    joint.SetPos(0, 10, 0);
    g.skinMat = &joint;
    Math::Vector4 sphere, scratch[2];
    BroadBound box{};
    g.ComputeBounds(sphere, box, Moved(100, 0, 0), scratch, 2);
    // Spheres at (102, 10, 0) r 2 and (100, 10, 0) r 4.
    EXPECT_NEAR(box.lower.GetScalarX(), 96.0f, 1e-3f);
    EXPECT_NEAR(box.upper.GetScalarX(), 104.0f, 1e-3f);
    EXPECT_NEAR(box.upper.GetScalarY(), 14.0f, 1e-3f);
    // The centre is the middle of the box, (96 + 104) / 2 = 100. From there the first sphere
    // reaches 2 + 2 and the second 0 + 4, so a radius of 4 holds both.
    EXPECT_NEAR(sphere.data.x, 100.0f, 1e-3f);
    EXPECT_NEAR(sphere.data.w, 4.0f, 1e-3f);
}

// Weights are parts of 256, so 64 and 192 are 0.25 and 0.75: x is 4 * 0.25 = 1 and y is 8 * 0.75 =
// 6. The result goes to index 2, just after the two joints, so the array needs room for the
// virtual bones behind them.
TEST(SkinGeometryMathTest, VirtualBonesAreWeightedSumsOfTwoJoints) {
    Math::Matrix43 mats[3] = {Moved(4, 0, 0), Moved(0, 8, 0), Math::_matZero};
    const WiiSkinVBone vbone{{0, 1}, {64, 192}};
    WiiSkinCalcVBone(mats, &vbone, 1, 2);
    EXPECT_FLOAT_EQ(mats[2].v[0].data.w, 1.0f);
    EXPECT_FLOAT_EQ(mats[2].v[1].data.w, 6.0f);
    EXPECT_FLOAT_EQ(mats[2].v[0].data.x, 1.0f);
}

// The source moves by (1, 2, 3), yet the fourth column of the result is zero, while the scale of 3
// comes through on the diagonal.
TEST(SkinGeometryMathTest, ConcatArray33DropsTheTranslation) {
    const Math::Matrix43 src[1] = {Moved(1, 2, 3)};
    Math::Matrix43 scale = Math::_matZero;
    scale.v[0].data.x = scale.v[1].data.y = scale.v[2].data.z = 3.0f;
    Math::Matrix33 dst[1];
    WiiMTXConcatArray33(dst, src, scale, 1);
    EXPECT_FLOAT_EQ(dst[0].v[1].data.y, 3.0f);
    EXPECT_FLOAT_EQ(dst[0].v[0].data.w, 0.0f);
    EXPECT_FLOAT_EQ(WiiFastBoundMaxScale(scale), 3.0f);
    EXPECT_GT(WiiFastBoundMaxScale(Math::_matZero), 0.0f) << "a zero matrix keeps the floor";
}

// A display list of `units` x 32 bytes holding one empty draw of `count` vertices, then padding.
void PutSegment(std::vector<unsigned char>& list, int units, int count) {
    // A segment is added behind what the list already holds, so repeated calls lay segments end to
    // end on 32-byte steps.
    const size_t at = list.size();
    list.resize(at + 32 * static_cast<size_t>(units), 0);
    list[at] = 0x80 | 2 << 3; // draw: primitive 2 (triangles), format 0
    // The vertex count is 16 bits with the high byte first. That byte is fixed at zero, so count
    // must stay below 256.
    list[at + 1] = 0;
    list[at + 2] = static_cast<unsigned char>(count);
}

class SkinPaletteTest : public SkinGeometryTest {
protected:
    // Logging is on only around the draw, so the text holds this draw's calls and nothing from the
    // setup. The geometry keeps a bare pointer to the palettes, which is good only while the
    // caller's vector lives.
    void Draw(SkinGeometry& g, const std::vector<unsigned char>& palettes) {
        g.wiiPaletteList = palettes.data();
        GXCallLog& log = Host::GetHarness().GXCalls();
        log.Clear();
        log.SetOn(true);
        SkinDrawView view{Math::_matIdentity, Math::_matIdentity, {1, 1, 1, 1}, false, Math::_matIdentity, false, Math::_matIdentity};
        g.WiiSkinRenderGPU(view);
        log.SetOn(false);
    }
};

// Each palette owns the next stretch of the display list, its size counted in 32-byte units. The
// stretches start at bytes 0, 64 and 96, which is where the format bits are set below.
TEST_F(SkinPaletteTest, PalettesOfSizes2And1And3Draw64And32And96Bytes) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    std::vector<unsigned char> list;
    PutSegment(list, 2, 0);
    PutSegment(list, 1, 0);
    PutSegment(list, 3, 0);
    // The draws are told apart by the vertex formats of their headers.
    list[0] |= 1;
    list[64] |= 2;
    list[96] |= 3;
    // The second word of the handle carries the list's length in bytes, shifted up by 12 bits: 192
    // << 12 for this list.
    g.indexLods[0].indexBuffer.handle = {list.data(), static_cast<uint32_t>(list.size()) << 12};
    const Math::Matrix43 joints[2] = {Math::_matIdentity, Math::_matIdentity};
    g.skinMat = joints;
    g.jointCount = 2;
    unsigned char* mats = mesh.engineBytes;
    // Each pair is a source matrix and a destination slot: joint 0 to slot 0, joint 1 to slot 3.
    // Slots advance by 3 because a matrix fills three rows of matrix memory.
    const unsigned char pairs[] = {0, 0, 1, 3};
    std::memcpy(mats, pairs, sizeof pairs);
    std::vector<unsigned char> palettes(24, 0);
    // A palette record is 8 bytes: size, number of pairs, then a 32-bit pointer to the pairs. The
    // third palette has no pairs, so its pointer may stay zero and its draw uses the matrices
    // already loaded.
    const uint16_t sizes[3] = {2, 1, 3}, counts[3] = {2, 1, 0};
    for (int p = 0; p < 3; ++p) {
        StoreBE(palettes.data() + 8 * p, sizes[p]);
        StoreBE(palettes.data() + 8 * p + 2, counts[p]);
    }
    for (int p = 0; p < 2; ++p) reinterpret_cast<Shared::Pointer32<unsigned char>*>(palettes.data() + 8 * p + 4)->Set(mats);
    g.wiiPaletteCount = 3;
    Draw(g, palettes);
    const std::string calls = Host::GetHarness().GXCalls().Text();
    // Each pair loads a position, a texture and a normal matrix, with the texture slot 30 above
    // the position slot. The second palette reads only the first of the shared pairs.
    EXPECT_EQ(calls,
              "GXLoadPosMtxImm 0\nGXLoadTexMtxImm 30 0\nGXLoadNrmMtxImm 0\nGXLoadPosMtxImm 3\nGXLoadTexMtxImm 33 0\nGXLoadNrmMtxImm 3\n"
              "GXCallDisplayList 64\nGXDraw 1 1 0\n"
              "GXLoadPosMtxImm 0\nGXLoadTexMtxImm 30 0\nGXLoadNrmMtxImm 0\nGXCallDisplayList 32\nGXDraw 1 2 0\n"
              "GXCallDisplayList 96\nGXDraw 1 3 0\n");
}

// Two joints and one virtual bone make indices 0 to 2 valid. Source 2 is the virtual bone and is
// drawn; source 3 is one past the end, so the draw is dropped and reported.
TEST_F(SkinPaletteTest, APaletteNamingAMatrixPastJointsAndVirtualBonesDrawsNothing) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    std::vector<unsigned char> list;
    PutSegment(list, 1, 0);
    g.indexLods[0].indexBuffer.handle = {list.data(), 32u << 12};
    const Math::Matrix43 joints[3] = {Math::_matIdentity, Math::_matIdentity, Math::_matIdentity};
    const WiiSkinVBone vbone{{0, 1}, {128, 128}};
    g.skinMat = joints;
    g.jointCount = 2;
    g.wiiVBoneCount = 1;
    g.wiiVBoneList = &vbone;
    struct Case {
        unsigned char src;
        bool drawn;
    };
    for (const Case& c : {Case{2, true}, Case{3, false}}) {
        unsigned char* mats = mesh.engineBytes;
        mats[0] = c.src;
        mats[1] = 0;
        std::vector<unsigned char> palettes(8, 0);
        StoreBE(palettes.data(), uint16_t{1});
        StoreBE(palettes.data() + 2, uint16_t{1});
        reinterpret_cast<Shared::Pointer32<unsigned char>*>(palettes.data() + 4)->Set(mats);
        g.wiiPaletteCount = 1;
        ClearCaptured();
        Draw(g, palettes);
        const std::string calls = Host::GetHarness().GXCalls().Text();
        EXPECT_EQ(calls.find("GXDraw") != std::string::npos, c.drawn) << int{c.src};
        EXPECT_EQ(Captured().find("it is not drawn") != std::string::npos, !c.drawn) << int{c.src};
    }
}

// No joint matrices are set, so one object matrix stands in for all 12 joints. Ten slots are
// filled, 0 to 27 in steps of 3; an eleventh would start at 30, where the texture matrices begin.
// With no palette to divide it, the list goes out as one call.
TEST_F(SkinPaletteTest, WithoutJointsTheObjectMatrixFillsTheFirstSlotsAndTheWholeListIsDrawn) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    std::vector<unsigned char> list;
    PutSegment(list, 2, 0);
    g.indexLods[0].indexBuffer.handle = {list.data(), 64u << 12};
    g.jointCount = 12;
    g.wiiPaletteCount = 0;
    Draw(g, {});
    const std::string calls = Host::GetHarness().GXCalls().Text();
    EXPECT_NE(calls.find("GXLoadPosMtxImm 27\n"), std::string::npos);
    EXPECT_EQ(calls.find("GXLoadPosMtxImm 30\n"), std::string::npos) << "at most 10 slots";
    EXPECT_NE(calls.find("GXDraw 1 0 0"), std::string::npos);
}

// The generic shader's skinned draw of a one-joint mesh at (1, 2, 3) before its skeleton has run,
// seen by a camera whose inverse moves by (0, 0, -5).
class SkinShadowDrawTest : public SkinGeometryTest {
protected:
    void SetUp() override {
        SkinGeometryTest::SetUp();
        PutSegment(list, 1, 0);
        shaderOp.header.type = STATEOP_WII_SHADER;
        shaderOp.header.size = static_cast<uint16_t>(sizeof shaderOp);
        // The table points at shaderOp and does not copy it, so a test can change matSource or
        // flags after SetUp and the next Draw uses the new values.
        shaderTable = {&shaderOp, static_cast<int>(sizeof shaderOp)};
        xf.worldMat.SetPos(1.0f, 2.0f, 3.0f);
        rend.xform = &xf;
        viewport.invCameraMat = Moved(0.0f, 0.0f, -5.0f);
        viewport.cameraMat = Moved(0.0f, 0.0f, 5.0f);
        bucket.castMatrix = Math::_matZero;
        // The rows differ in axis, scale and offset, so a swapped row or a transposed matrix would
        // change the expected numbers.
        const float rows[3][4] = {{0.5f, 0, 0, 0.1f}, {0, 0, 0.25f, 0.2f}, {0, 0.1f, 0, -0.3f}};
        for (int r = 0; r < 3; ++r) bucket.castMatrix.v[r] = {rows[r][0], rows[r][1], rows[r][2], rows[r][3]};
        bucket.receiveMatrix = Math::_matIdentity;
        for (int r = 0; r < 3; ++r) bucket.receiveMatrix.v[r] = {r == 0 ? 0.5f : 0.0f, r == 1 ? 0.5f : 0.0f, r == 2 ? 0.5f : 0.0f, 0.25f};
    }
    // Leaves skinMat unset, which is the state before a skeleton has run, and returns the GX calls
    // of this draw alone. The captured reports are cleared as well, so they can be searched per
    // draw.
    std::string Draw(SkinGeometry& g) {
        g.indexLods[0].indexBuffer.handle = {list.data(), 32u << 12};
        g.jointCount = 1;
        rend.geom = &g;
        GXCallLog& log = Host::GetHarness().GXCalls();
        log.Clear();
        log.SetOn(true);
        ClearCaptured();
        WiiSkinRenderGPU(&rend, viewport, shaderTable);
        log.SetOn(false);
        return log.Text();
    }
    // Takes a pointer to the first of three rows, so the same check works for a matrix at any row
    // of the pipe's matrix memory.
    static void ExpectRows(const float (*got)[4], const float want[3][4]) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-5f) << r << "," << c;
    }
    std::vector<unsigned char> list;
    Wii_ShaderStateOp shaderOp{};
    StateOpTable shaderTable;
    Renderable3DTransform xf{Math::_matIdentity, Math::vec4One};
    Renderable3D rend;
    Viewport viewport;
    ProjectShadowView::Bucket bucket{};
};

TEST_F(SkinShadowDrawTest, ACasterIsPlacedByItsBucketAndLoadsOnlyPositionMatrices) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    shaderOp.matSource = 2;
    rend.projectShadowCast = &bucket;
    EXPECT_EQ(Draw(g), "GXLoadPosMtxImm 0\nGXCallDisplayList 32\nGXDraw 1 0 0\n");
    // The origin: (1, 2, 3) in the world, (0.6, 0.95, -0.1) in the tile, (0.6, 0.95, -5.1) seen.
    const float want[3][4] = {{0.5f, 0, 0, 0.6f}, {0, 0, 0.25f, 0.95f}, {0, 0.1f, 0, -5.1f}};
    ExpectRows(GXInternal::Pipe().mtxMem, want);
}

TEST_F(SkinShadowDrawTest, AReceiverProjectsTheWorldThroughItsBucketAsTheTextureMatrix) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    shaderOp.flags = 0x80000400u;
    rend.projectShadowReceive = &bucket;
    EXPECT_EQ(Draw(g), "GXLoadPosMtxImm 0\nGXLoadTexMtxImm 30 0\nGXLoadNrmMtxImm 0\nGXCallDisplayList 32\nGXDraw 1 0 0\n");
    // The position is the world matrix seen by the camera, so z is 3 - 5 = -2. The texture matrix
    // below has no camera step, since the bucket projects from world space.
    const float position[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, -2}};
    ExpectRows(GXInternal::Pipe().mtxMem, position);
    // (1, 2, 3) halved and moved by 0.25.
    const float texture[3][4] = {{0.5f, 0, 0, 0.75f}, {0, 0.5f, 0, 1.25f}, {0, 0, 0.5f, 1.75f}};
    ExpectRows(&GXInternal::Pipe().mtxMem[GX_TEXMTX0], texture);
}

// Both a caster and a receiver setup are tried with no bucket on the renderable. Neither may reach
// the pipe, so the log is empty and a report explains why.
TEST_F(SkinShadowDrawTest, AShadowDrawOutsideAnyBucketDrawsNothing) {
    MeshFixture mesh(-1, 2);
    SkinGeometry& g = mesh.Make();
    struct Case {
        uint8_t matSource;
        uint32_t flags;
    } cases[] = {{2, 0x80000000u}, {0, 0x80000400u}};
    for (const Case& c : cases) {
        shaderOp.matSource = c.matSource;
        shaderOp.flags = c.flags;
        EXPECT_EQ(Draw(g), "") << int{c.matSource};
        EXPECT_NE(Captured().find("outside any shadow bucket"), std::string::npos) << Captured();
    }
}

} // namespace
