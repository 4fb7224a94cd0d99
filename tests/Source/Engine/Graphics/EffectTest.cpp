/*
 * The tests cover what an effect works out from its parts when it is built, and the lists it lays
 * out for geometry. Effects are put together from shader references, techniques and parameters,
 * mostly through the test builder, and the results are read back: the size and layout of context
 * lists, the one shader reference behind each standard technique, the handles of standard
 * parameters and the geometry state operations of the first shader. Generic shaders supply the
 * stream counts on which the context sizes depend.
 */
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Shader.h"
#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EffectTest, AGeometryContextListHoldsAPointerAndAWordAlignedContextPerShaderReference) {
    Graphics::Effect none;
    // Starts at 0 so that the 4 below must have been written by the call, even for an effect
    // without shaders.
    int align = 0;
    EXPECT_EQ(none.GetGeometryContextListSize(align), 0);
    EXPECT_EQ(align, 4);

    // Shaders reading 3 and 5 streams: contexts of 4 and 8 bytes after the two pointers.
    Graphics::GenericShader three, five;
    three.vertexStreamCount = 3;
    five.vertexStreamCount = 5;
    Graphics::Effect::ShaderRef refs[2];
    refs[0].shader = &three;
    refs[1].shader = &five;
    Graphics::Effect fx;
    // The effect keeps using this array: the shader exchanged in it further down changes the size
    // without a new Create. The array must therefore outlive the effect.
    fx.Create(refs, 2, {}, nullptr, 0, 0);
    // Written with sizeof because the pointer size depends on the platform the tests run on.
    constexpr int kPointers = 2 * sizeof(Graphics::Shader::GeometryContext*);
    EXPECT_EQ(fx.GetGeometryContextListSize(align), kPointers + 4 + 8);
    EXPECT_EQ(align, 4);

    alignas(16) unsigned char mem[64];
    // The fill value makes bytes that were never written recognisable.
    std::memset(mem, 0xFF, sizeof mem);
    // Three entries for the first shader, then five for the second.
    const unsigned char streamMap[8] = {0, 1, 2, 0, 1, 2, 3, 4};
    Graphics::Shader::GeometryContext** list = fx.CreateGeometryContextList(mem, sizeof mem, streamMap);
    ASSERT_EQ(static_cast<void*>(list), static_cast<void*>(mem));
    EXPECT_EQ(static_cast<void*>(list[0]), static_cast<void*>(mem + kPointers));
    EXPECT_EQ(static_cast<void*>(list[1]), static_cast<void*>(mem + kPointers + 4));
    // Only the first byte of each context is cleared; the rest keeps the fill value.
    EXPECT_EQ(mem[kPointers], 0);
    EXPECT_EQ(mem[kPointers + 4], 0);
    EXPECT_EQ(mem[kPointers + 1], 0xFF) << "a context holds nothing of its streams";
    EXPECT_EQ(mem[kPointers + 12], 0xFF) << "nothing is written past the list";

    // A shader that reads no streams: a context of no bytes, and nothing written for it.
    Graphics::GenericShader noStreams;
    refs[1].shader = &noStreams;
    EXPECT_EQ(fx.GetGeometryContextListSize(align), kPointers + 4);
    std::memset(mem, 0xFF, sizeof mem);
    // The memory given is exactly the size reported. The empty context's pointer then equals the
    // end of the list and must not be written through.
    list = fx.CreateGeometryContextList(mem, kPointers + 4, streamMap);
    EXPECT_EQ(static_cast<void*>(list[1]), static_cast<void*>(mem + kPointers + 4));
    EXPECT_EQ(mem[kPointers + 4], 0xFF) << "the list's end is not written";
}

TEST(EffectTest, AGenericShaderReadsItsChannelAndStreamCountsFromItsShaderTable) {
    // The first record: its header (type 0x1D, 12 bytes), the feature flags, the matrix source, the
    // channel and stream counts and the UV mapping.
    struct Case {
        // Bytes 9 and 10 hold the two counts, here 2 and 3. With a size of 8 the record's stated
        // 12 bytes do not fit, so both counts stay 0 although the bytes are there.
        unsigned char table[12];
        int size, channels, streams;
    } cases[] = {
        {{0x1D, 0, 0, 12, 0x80, 0, 0, 1, 0, 2, 3, 1}, 12, 2, 3},
        {{0x1D, 0, 0, 12, 0x80, 0, 0, 1, 0, 2, 3, 1}, 8, 0, 0}, // a table shorter than its first record gives none
    };
    for (Case& c : cases) {
        Graphics::GenericShader s;
        s.Create(1, 0, c.table, c.size, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        EXPECT_EQ(s.vertexChannelCount, c.channels);
        EXPECT_EQ(s.vertexStreamCount, c.streams);
    }
}

using Graphics::Effect;
using Graphics::EffectBuilder;
using Graphics::FeaturePlan;
using Graphics::OnePass;

TEST(EffectTest, AStandardTechniqueNamesTheOneShaderReferenceThatDrawsAllItsPasses) {
    Graphics::Shader shader;
    EffectBuilder b;
    // All three references share one shader, so the results can differ only by the index of the
    // reference and not by the shader behind it.
    b.Ref(&shader, nullptr).Ref(&shader, nullptr).Ref(&shader, nullptr);
    // Depth-first and colour stages agree at level 0 but not at level 1.
    b.Tech("shadow_cast", 1, {{Graphics::RENDER_STAGE_DEPTH_FIRST, {OnePass(0), OnePass(0)}}, {Graphics::RENDER_STAGE_COLOR, {OnePass(0), OnePass(2)}}});
    // Only the shadow-map stage: found in the second look, over all four stages.
    b.Tech("decal_receive", 0, {{Graphics::RENDER_STAGE_SHADOW_MAP, {OnePass(2)}}});
    // A choice of features in the colour stage fails before the shadow-map stage is looked at.
    b.Tech("shadow_receive", 0,
           {{Graphics::RENDER_STAGE_COLOR, {{FeaturePlan{0, {0}}, FeaturePlan{1, {0}}}}}, {Graphics::RENDER_STAGE_SHADOW_MAP, {OnePass(0)}}});
    b.Tech("wii", 0, {{Graphics::RENDER_STAGE_DEPTH_FIRST, {OnePass(1)}}, {Graphics::RENDER_STAGE_COLOR, {OnePass(1)}}});
    b.Tech("Wireframe", 0, {{Graphics::RENDER_STAGE_COLOR, {OnePass(0)}}}); // names compare exactly
    Effect fx;
    b.Build(fx);

    // The indices follow the order in which the techniques were added above, with -1 for one that
    // is missing. In the second table 0xFF means no single shader reference; decal_receive gets 2
    // and wii gets 1.
    const int8_t indices[] = {-1, 0, 2, 1, 3};
    const uint8_t shaders[] = {0xFF, 0xFF, 0xFF, 2, 1};
    for (int i = 0; i < Effect::STD_TECH_Count; ++i) {
        EXPECT_EQ(fx.standardTechIndices[i], indices[i]) << Effect::standardTechniqueNames[i];
        EXPECT_EQ(fx.standardTechShaders[i], shaders[i]) << Effect::standardTechniqueNames[i];
    }
    EXPECT_EQ(fx.FindTechnique("wii"), 3);
    EXPECT_EQ(fx.FindTechnique("wireframe"), -1);
    EXPECT_EQ(fx.GetStandardTechShaderRef(Effect::STD_TECH_Wii), &fx.shaderList[1]);
    EXPECT_EQ(fx.GetStandardTechShaderRef(Effect::STD_TECH_DecalReceive), &fx.shaderList[2]);
    // No shader reference for a technique that is missing or takes more than one.
    EXPECT_EQ(fx.GetStandardTechShaderRef(Effect::STD_TECH_Wireframe), nullptr);
    EXPECT_EQ(fx.GetStandardTechShaderRef(Effect::STD_TECH_ShadowCast), nullptr);
}

TEST(EffectTest, StandardParametersAreFoundByWholeNameAtTheirLevels) {
    EffectBuilder b;
    // The last number of each entry is the handle that a lookup returns. Names are repeated across
    // levels with different handles, so the checks below can tell which level was used.
    b.Params(Effect::PARAM_Material, {{"tint", 16, 1, 0, 0}, {"colorMultiplier", 16, 1, 0, 16}});
    b.Params(Effect::PARAM_Geometry, {{"diffuseMap", 4, 1, 0, 16}});
    b.Params(Effect::PARAM_Renderable, {{"diffuseMap1", 4, 1, 0, 0},
                                        {"diffuseMap", 4, 1, 0, 32},
                                        {"colorMultiplier", 16, 1, 0, 48},
                                        {"alphaMultiplier", 8, 1, 0, 64},
                                        {"outlineColor", 16, 1, 0, 80},
                                        {"textureBlendFactor", 4, 1, 0, 96},
                                        {"specularMap1", 4, 1, 0, 112}});
    Effect fx;
    // Set beforehand, because no light map exists at any level and the value must survive the
    // build.
    fx.lightMapExposure = Effect::PARAM_Renderable;
    b.Build(fx);
    // The geometry's handle is taken over the renderable's 32. The renderable's diffuseMap1,
    // listed first, must not match on its beginning alone.
    EXPECT_EQ(fx.diffuseMapHandle, 16);
    EXPECT_EQ(fx.diffuseMapExposure, Effect::PARAM_Geometry);
    EXPECT_EQ(fx.lightMapHandle, Effect::kNoHandle);
    EXPECT_EQ(fx.lightMapExposure, Effect::PARAM_Renderable) << "kept when no level has a light map";
    // This is diffuseMap1, whose handle is 0, so 0 is a valid handle and cannot stand for a
    // missing parameter.
    EXPECT_EQ(fx.textureBlendTextureHandle, 0);
    EXPECT_EQ(fx.colorMulHandle, 48) << "the renderable's, not the material's";
    EXPECT_EQ(fx.alphaMulHandle, 64);
    EXPECT_EQ(fx.outlineColorHandle, 80);
    EXPECT_EQ(fx.textureBlendFactorHandle, 96);
    EXPECT_EQ(fx.textureBlendSpecularHandle, 112);
    EXPECT_EQ(fx.FindParam(Effect::PARAM_Renderable, "diffuseMap"), 32);
    // A lookup stays within the level asked for; tint exists only in the material.
    EXPECT_EQ(fx.FindParam(Effect::PARAM_Geometry, "tint"), Effect::kNoHandle);
}

TEST(EffectTest, OnlyAGenericFirstShaderGivesTheGeometryStateOperations) {
    // The effect returns the address of this very block, so the shader refers to it without
    // copying and the block must outlive it.
    unsigned char geomOps[8] = {0x1E, 0, 0, 8};
    Graphics::GenericShader generic;
    generic.Create(1, 0, nullptr, 0, nullptr, 0, geomOps, sizeof geomOps, nullptr, 0, nullptr, 0, nullptr, 0);
    Graphics::Shader plain;
    struct Case {
        const Graphics::Shader* first;
        const void* ops;
    } cases[] = {{&generic, geomOps}, {&plain, nullptr}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        EffectBuilder b;
        // The second reference is generic even when the first is plain, which shows that later
        // references are not searched. The null case builds an effect with no references.
        if (c.first) b.Ref(c.first, nullptr).Ref(&generic, nullptr);
        Effect fx;
        b.Build(fx);
        EXPECT_EQ(fx.GetWiiGeomStateOp(), c.ops);
    }
}

} // namespace
