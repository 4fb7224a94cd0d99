/*
 * Describes small sets of linked resources as text blobs, registers them, activates the handle at
 * the top and checks what comes up beneath it. Activating a handle also activates the handles its
 * blob names, and each holder keeps its own reference, so releasing the top lets the rest go in
 * turn. The first chain runs from a material down to raw bytes, and is then broken one link at a
 * time to see activation refused. The second holds two light kits and a scene set whose slots can
 * be switched and reset.
 */
#include "Source/Engine/World/EffectEntity.h"
#include "Source/Engine/World/GenericShaderEntity.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/LightKitSceneEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/TextureResourceEntity.h"

namespace {

using World::EntityHandleBase;

// material 0x500 -> effect 0x400 -> generic shader 0x300 -> texture 0x200 -> raw blob 0x100, and a
// render mode 0x600 that the effect's shader reference names.
const char* const kChain = R"(
blob 0x100 RawBlob
  bytes 0011223344
blob 0x200 Texture
  u64 0x100
  s8 1 1 1
  pad 1
  f32 1.0
blob 0x300 GenericShader
  u64 0 0 0
  ptr ops
  u32 0
  ptr ops
  u32 0
  ptr ops
  u32 0
  ptr ops
  u32 0
  ptr formats
  u8 1 0
  u16 16
  s32 0
  u32 0
  u8 3 0
  u16 1
  ptr s0
  label s0
  u64 0x200
  u32 0
  f32 0.0
  label formats
  ptr name
  u8 3 1 1 1
  u16 16 0
  label name
  str "diffuse"
  label ops
blob 0x600 RenderMode
  s8 1 2
  u8 0 0
blob 0x400 Effect
  ptr mformats
  u8 2 0
  u16 20
  ptr mformats
  u8 0 0
  u16 0
  ptr mformats
  u8 0 0
  u16 0
  u8 1 4
  u16 1 1 1 0x7
  pad 2
  align 8
  u64 0x300 0x600
  ptr indices
  ptr indices
  ptr indices
  u8 2 0 0 0
  ptr tech
  u32 0
  u8 0 3
  pad 2
  u16 0
  u8 1 0
  u32 0x55
  u16 0 1 0 1 0 1 0 1
  u16 0
  label indices
  u8 1 0
  label mformats
  ptr fname
  u8 0 1 1 1
  u16 4 16
  ptr fname
  u8 0 1 4 1
  u16 16 0
  label fname
  str "tint"
  label tech
  str "Default"
blob 0x500 Material
  u64 0x400 0
  f32 0.25
  u8 2 0
  u16 0x10
  u8 0 0
  u16 1
  ptr one
  u8 1 0
  u16 4
  ptr four
  label one
  f32 0.75
  label four
  s32 1 2 3 4
)";

// The search resumes one character after the start of the last match, so overlapping matches count
// separately: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(RenderResourceTest, AMaterialChainActivatesEachHandleOnceAndReleasesEachOnce) {
    ASSERT_TRUE(Register(kChain));
    // Must come before the activation: the "created" lines counted at the end are only printed
    // while the Load trace is on.
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    testing::internal::CaptureStdout();
    ASSERT_NE(Activate(0x500), nullptr) << Captured();
    for (uint64_t uid : {0x100, 0x200, 0x300, 0x400, 0x500, 0x600}) EXPECT_EQ(H(uid)->rc.count, 1) << uid;

    const auto& material = *As<World::MaterialEntity>(0x500);
    const auto& effect = *As<World::EffectEntity>(0x400);
    // The material points at the effect inside the effect's entity, not at a copy, so its
    // reference on 0x400 has to last as long as the material does.
    EXPECT_EQ(material.material.effect, &effect.effect);
    EXPECT_EQ(material.material.renderMode, nullptr); // the material names none
    EXPECT_EQ(material.material.GetMaterialFlags(), 0x11); // bit 0: lit by a light kit
    EXPECT_FLOAT_EQ(material.material.depthBias, 0.25f);
    // The material's blob gives the float 0.75 first and the ints 1 2 3 4 second, but the effect's
    // formats decide where they land: the float at byte 16, the ints at byte 0. The block is
    // untyped bytes, hence the copies with memcpy.
    const auto* block = reinterpret_cast<const unsigned char*>(material.material.paramData);
    float tint = 0;
    int32_t ints[4] = {};
    std::memcpy(&tint, block + 16, 4); // parameter 0 at the offset of the effect's format 0
    std::memcpy(ints, block + 0, 16);
    EXPECT_FLOAT_EQ(tint, 0.75f);
    EXPECT_EQ(ints[3], 4);

    const Graphics::Effect& fx = effect.effect;
    ASSERT_EQ(fx.shaderListSize, 1);
    EXPECT_EQ(fx.shaderList[0].shader, As<World::GenericShaderEntity>(0x300)->GetShader());
    EXPECT_EQ(fx.shaderList[0].renderMode->sortOrder, 2);
    ASSERT_EQ(fx.shaderList[0].exposures[0].count, 2);
    EXPECT_EQ(fx.shaderList[0].exposures[0].offsets[0], 0);  // index 1: format 1's offset
    EXPECT_EQ(fx.shaderList[0].exposures[0].offsets[1], 16); // index 0: format 0's offset
    // The blob gives 20 bytes of parameters, 4 for the float and 16 for the ints; 32 is that size
    // rounded up to a multiple of 16.
    EXPECT_EQ(fx.GetParamDataSize(0), 32);
    EXPECT_EQ(fx.FindParam(0, 1), 0);
    // 0 is a valid result, as the line above shows, so a miss has to be told by kNoHandle and not
    // by zero.
    EXPECT_EQ(fx.FindParam(0, 2), Graphics::Effect::kNoHandle);
    EXPECT_STREQ(fx.GetParamFormatTable(0).formats[0].name, "tint");
    ASSERT_EQ(fx.techCount, 1);
    const Graphics::Effect::Technique& tech = fx.techs[0];
    EXPECT_STREQ(tech.name, "Default");
    EXPECT_EQ(tech.renderStageFlags, 3);
    EXPECT_EQ(tech.stageLods[3] - tech.stageLods[0], 3); // one level per stage, in order
    EXPECT_EQ(tech.stageLods[2]->features->passes[0], &fx.shaderList[0]);
    EXPECT_EQ(tech.stageLods[2]->features->flags, 0x55u);
    EXPECT_EQ(fx.effectFlags, 0x7);

    H(0x500)->Release(Util::Referrer{});
    const std::string out = testing::internal::GetCapturedStdout();
    for (uint64_t uid : {0x100, 0x200, 0x300, 0x400, 0x500, 0x600}) {
        EXPECT_EQ(H(uid)->rc.count, 0) << uid;
        EXPECT_EQ(H(uid)->entity, nullptr) << uid;
        char line[64];
        std::snprintf(line, sizeof line, "entity 0x%016llX", static_cast<unsigned long long>(uid));
        // The handle outlives its entity, so it can still name its type here. One line of each
        // kind shows that no entity was dropped and made again along the way, which a final count
        // of 0 would not reveal.
        EXPECT_EQ(Count(out, std::string(line) + " " + H(uid)->TypeName() + " deactivated"), 1u) << out;
        EXPECT_EQ(Count(out, std::string(line) + " " + H(uid)->TypeName() + " created"), 1u) << out;
    }
}

TEST_F(RenderResourceTest, AMaterialWhoseDependencyCannotBeHadIsRefusedAndHoldsNothing) {
    // The first four cases rename a blob, so the reference to its old id finds nothing. The last
    // cuts level 0 of the effect from two parameters to one, while the shader's index list still
    // names 1 and 0; with one parameter only index 0 is valid.
    struct Case {
        const char* removed; ///< a line taken out of the chain
        const char* replacement;
        uint64_t refused; ///< the handle whose create reports
        const char* message;
    } cases[] = {
        {"blob 0x400 Effect", "blob 0x401 Effect", 0x500, "its effect 0x0000000000000400 is not loaded"},
        {"blob 0x300 GenericShader", "blob 0x301 GenericShader", 0x400, "its shader 0x0000000000000300 is not loaded"},
        {"blob 0x600 RenderMode", "blob 0x601 RenderMode", 0x400, "its render mode 0x0000000000000600 is not loaded"},
        {"blob 0x200 Texture", "blob 0x201 Texture", 0x300, "its texture 0x0000000000000200 is not loaded"},
        {"  ptr mformats\n  u8 2 0", "  ptr mformats\n  u8 1 0", 0x400, "its shader 0 names parameter 1 of level 0, which has 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The framework runs SetUp before the test body and TearDown after it, so tearing down
        // first keeps the calls paired while each case gets a fresh fixture.
        TearDown();
        SetUp();
        std::string text = kChain;
        // Only the first match is replaced. The text must occur in the chain exactly, line breaks
        // and indents included, or replace throws on the npos position.
        text.replace(text.find(c.removed), std::strlen(c.removed), c.replacement);
        ASSERT_TRUE(Register(text));
        EXPECT_EQ(Activate(0x500), nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        char refused[80];
        std::snprintf(refused, sizeof refused, "entity 0x%016llX", static_cast<unsigned long long>(c.refused));
        EXPECT_NE(Captured().find(refused), std::string::npos);
        for (uint64_t uid : {0x100, 0x200, 0x300, 0x400, 0x500, 0x600}) {
            // A renamed blob leaves no handle under its old id, so that id is skipped. For the
            // others a count of 0 means that whatever was activated before the failure has been
            // given back.
            if (H(uid)) {
                EXPECT_EQ(H(uid)->rc.count, 0) << uid;
            }
        }
    }
}

// Light kits 0x710 and 0x711 (the first with a lookup texture) and a scene set naming 0x710 for
// NPCs and players and 0x711 for objects and the environment.
const char* const kLightKits = R"(
blob 0x100 RawBlob
  bytes 00
blob 0x200 Texture
  u64 0x100
  s8 0 0 0
  pad 1
  f32 1.0
blob 0x710 LightKit
  u64 0x200
  f32 0.1 0.2 0.3
  f32 1 0 0 0 -1 0
  pad 96
  u32 0
blob 0x711 LightKit
  u64 0
  f32 0.5 0.5 0.5
  pad 124
blob 0x720 LightKitScene
  u64 0x710 0x710 0x711 0x711
)";

TEST_F(RenderResourceTest, ALightKitHoldsItsLookupTexture) {
    ASSERT_TRUE(Register(kLightKits));
    ASSERT_NE(Activate(0x710), nullptr);
    const auto& kit = *As<World::LightKitEntity>(0x710);
    EXPECT_EQ(kit.lightKit.data.lookup, As<World::TextureResourceEntity>(0x200)->GetTexture());
    EXPECT_FLOAT_EQ(kit.lightKit.data.specColor.data.x, 1.0f);
    // Pitch -1 radian turns the light's direction to (0, sin 1, cos 1).
    EXPECT_NEAR(kit.lightKit.data.specDir.data.y, 0.841471f, 1e-6f);
    EXPECT_NEAR(kit.lightKit.data.specDir.data.z, 0.540302f, 1e-6f);
    EXPECT_EQ(kit.lightKit.type, Graphics::T_LightKit);
    ASSERT_NE(Activate(0x711), nullptr);
    EXPECT_EQ(As<World::LightKitEntity>(0x711)->lookupTexEnt, nullptr); // lookupTex 0: none
    // 0x711 is still active here, but it names no texture, so 0x710 held the only reference to
    // 0x200.
    H(0x710)->Release(Util::Referrer{});
    EXPECT_EQ(H(0x200)->rc.count, 0);
}

TEST_F(RenderResourceTest, TheSceneLightKitSetSwitchesAndResetsItsSlots) {
    ASSERT_TRUE(Register(kLightKits));
    ASSERT_NE(Activate(0x720), nullptr);
    auto& set = *As<World::LightKitSceneEntity>(0x720);
    const World::LightKitEntity* a = As<World::LightKitEntity>(0x710);
    const World::LightKitEntity* b = As<World::LightKitEntity>(0x711);
    // The blob's four ids fill slots 1 to 4, and slot 0 stays empty. Each slot counts separately,
    // so 0x710 in slots 1 and 2 has a count of 2.
    EXPECT_EQ(set.lightKits[0], nullptr);
    EXPECT_EQ(set.lightKits[1], a);
    EXPECT_EQ(set.lightKits[4], b);
    EXPECT_EQ(H(0x710)->rc.count, 2);

    // In these calls the first, second and fourth flags act on slots 1, 2 and 4; slots whose flag
    // is false keep their kit. Id 0 means no kit.
    set.SetNewLightkit(0, false, true, false, false); // empties the player slot only
    EXPECT_EQ(set.lightKits[1], a);
    EXPECT_EQ(set.lightKits[2], nullptr);
    EXPECT_EQ(set.lightKits[3], b);
    EXPECT_EQ(H(0x710)->rc.count, 1);
    set.SetNewLightkit(0x711, true, true, false, false);
    EXPECT_EQ(H(0x710)->rc.count, 0); // released by the NPC slot
    // Slots 1 and 2 now join slots 3 and 4 in holding 0x711, which makes four references.
    EXPECT_EQ(H(0x711)->rc.count, 4);
    // The old kit is given up even though the new one cannot be had.
    set.SetNewLightkit(0x999, false, false, false, true); // not loaded: the slot stays empty
    EXPECT_EQ(set.lightKits[4], nullptr);
    EXPECT_EQ(H(0x711)->rc.count, 3);
    EXPECT_NE(Captured().find("entity 0x0000000000000720 LightKitScene goes without: its light kit 0x0000000000000999 is not loaded"), std::string::npos)
        << Captured();

    set.Reset();
    // The count of 0x710 fell to 0 above, which ended the entity that a points to. Reset activates
    // the handle again, so the current entity is asked for instead of comparing with a.
    EXPECT_EQ(set.lightKits[1], As<World::LightKitEntity>(0x710));
    EXPECT_EQ(set.lightKits[2], As<World::LightKitEntity>(0x710));
    EXPECT_EQ(H(0x710)->rc.count, 2);
    EXPECT_EQ(H(0x711)->rc.count, 2);
    H(0x720)->Release(Util::Referrer{});
    for (uint64_t uid : {0x100, 0x200, 0x710, 0x711}) EXPECT_EQ(H(uid)->rc.count, 0) << uid;
}

} // namespace
