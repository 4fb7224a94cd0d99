/*
 * Covers light kits, the linked list that holds them, and the default lookup texture they fall
 * back on. Startup makes that texture; Create turns an asset into colours and directions and takes
 * the default when no texture is given, so Startup comes first in those cases. The manager exists
 * between Setup and Shutdown and links kits it does not own, numbering them when the list is
 * refreshed. A kit still listed must therefore outlive the manager, or be removed first.
 */
#include "Source/Engine/Graphics/LightKit.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/LightKitDefaultTexture.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "TestSupport.h"

#include <cmath>

namespace {

using Graphics::LightKitData;
using Graphics::LightKitManager;

class LightKitTest : public EngineTest {
protected:
    void TearDown() override {
        // This also runs after cases that never made the default texture or have already released
        // it, so it has to cope with both.
        LightKitData::RenderShutdown();
        LightKitManager::Shutdown();
        EngineTest::TearDown();
    }
    LightKitData listed[2]; // kits a case leaves listed stay alive until the manager shuts down
};

TEST_F(LightKitTest, TheSceneGraphModuleMakesAnEmptyManagerForEachRunAndFreesItAtItsEnd) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Graphics::sceneGraphModule->Startup(0);
        ASSERT_NE(LightKitManager::g_instance, nullptr);
        EXPECT_EQ(LightKitManager::g_instance->count, 0);
        // Left listed on purpose: it outlives the manager, which is shut down before the end of
        // this pass.
        LightKitData kit;
        EXPECT_TRUE(LightKitManager::g_instance->AddLightKit(&kit));
        Graphics::sceneGraphModule->Shutdown(0);
        EXPECT_EQ(LightKitManager::g_instance, nullptr);
    }
}

TEST_F(LightKitTest, KitsStillListedWhenTheManagerEndsAreAddedAfreshToTheNextRunsList) {
    LightKitData &a = listed[0], &b = listed[1];
    ASSERT_TRUE(LightKitManager::Setup());
    for (LightKitData* k : {&a, &b}) ASSERT_TRUE(LightKitManager::g_instance->AddLightKit(k));
    LightKitManager::Shutdown();
    ASSERT_TRUE(LightKitManager::Setup());
    LightKitManager& m = *LightKitManager::g_instance;
    EXPECT_TRUE(m.AddLightKit(&b));
    EXPECT_EQ(m.head, &b);
    EXPECT_EQ(m.tail, &b);
    EXPECT_EQ(m.count, 1);
    // In the first run b followed a. That old link must be gone, or walking back from b would lead
    // to a kit outside this list.
    EXPECT_EQ(b.prev, nullptr);
    m.RemoveLightKit(&a); // not in this run's list: nothing
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.head, &b);
}

TEST_F(LightKitTest, TheDefaultLookupTextureHoldsHalfScaleShadingAlongItsColumns) {
    LightKitData::Startup();
    ASSERT_NE(LightKitData::g_defaultTex, nullptr);
    const Graphics::LightKitDefaultTextureData& d = *LightKitData::g_defaultData;
    EXPECT_EQ(d.wiitex.width, 16);
    EXPECT_EQ(d.wiitex.height, 16);
    EXPECT_EQ(d.wiitex.format, GX_TF_RGBA8);
    EXPECT_EQ(d.wiitex.wrapS, GX_CLAMP);
    EXPECT_EQ(d.wiitex.magFilter, GX_LINEAR);
    EXPECT_FALSE(d.wiitex.mipmap);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.pixels) % 32, 0u);

    uint8_t rgba[16 * 16 * 4];
    // RGBA8 texels are stored in 4x4 tiles, so they are decoded to plain rows before being
    // compared by column.
    GXTex::Decode(d.pixels, 16, 16, GX_TF_RGBA8, rgba);
    // Columns 0 to 8 carry the ambient term alone; then the light along s adds up to column 15.
    const int column[16] = {57, 57, 57, 57, 57, 57, 57, 57, 57, 66, 74, 82, 90, 98, 107, 115};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint8_t* t = rgba + 4 * (y * 16 + x);
            EXPECT_EQ(t[0], column[x]) << x << "," << y;
            EXPECT_EQ(t[1], column[x]) << x << "," << y;
            EXPECT_EQ(t[2], column[x]) << x << "," << y;
            EXPECT_EQ(t[3], 0) << x << "," << y;
        }
    }

    LightKitData::RenderStartup();
    EXPECT_TRUE(LightKitData::g_defaultTex->attached);
    LightKitData::RenderShutdown();
    EXPECT_EQ(LightKitData::g_defaultData, nullptr);
    EXPECT_EQ(LightKitData::g_defaultTex, nullptr);
}

TEST_F(LightKitTest, TheLookupMatrixPutsDotProductsOnTexelCentres) {
    float m[3][4];
    LightKitData::GetLookupMatrix(m, Math::Vector(1.0f, 0.0f, 0.0f), Math::Vector(0.0f, 0.0f, 1.0f));
    struct Case {
        Math::Vector n;
        float s, t;
    };
    // Each coordinate is 7/16 times the dot product plus 8.5/16. That maps -1, 0 and 1 to 1.5/16,
    // 8.5/16 and 15.5/16, the centres of columns 1, 8 and 15; the first direction drives s and the
    // second t.
    const Case cases[] = {
        {{-1.0f, 0.0f, 0.0f}, 1.5f / 16, 8.5f / 16},
        {{0.0f, 1.0f, 0.0f}, 8.5f / 16, 8.5f / 16},
        {{1.0f, 0.0f, 0.0f}, 15.5f / 16, 8.5f / 16},
        {{0.0f, 0.0f, 1.0f}, 8.5f / 16, 15.5f / 16},
        {{0.6f, 0.0f, -0.8f}, 0.4375f * 0.6f + 0.53125f, 0.4375f * -0.8f + 0.53125f},
    };
    for (const Case& c : cases) {
        const float n[4] = {c.n.GetScalarX(), c.n.GetScalarY(), c.n.GetScalarZ(), 1.0f};
        float out[3] = {};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) out[r] += m[r][k] * n[k];
        }
        EXPECT_FLOAT_EQ(out[0], c.s);
        EXPECT_FLOAT_EQ(out[1], c.t);
        EXPECT_FLOAT_EQ(out[2], 1.0f);
    }
}

World::LightKitAsset KitAsset() {
    World::LightKitAsset a{};
    for (int i = 0; i < 5; ++i) {
        // Lights and channels get distinct values, so a mix-up shows: light 2 has 0.3, 0.31 and
        // 0.32.
        for (int c = 0; c < 3; ++c) a.dir[i].color[c] = 0.1f * static_cast<float>(i + 1) + 0.01f * static_cast<float>(c);
    }
    const float half = 1.5707963f;
    a.dir[0].orientation[0] = half; // yaw a quarter turn: along +x
    a.dir[1].orientation[1] = half; // pitch a quarter turn: along -y
    a.dir[2].orientation[2] = half; // roll alone: still along +z
    a.dir[3].orientation[0] = 3.1415927f;
    return a;
}

// The angles are rounded, so x, y and z are compared with a tolerance, while w must match exactly.
void ExpectKitVector(const Math::Vector4& v, float x, float y, float z, float w) {
    EXPECT_NEAR(v.data.x, x, 1e-6f);
    EXPECT_NEAR(v.data.y, y, 1e-6f);
    EXPECT_NEAR(v.data.z, z, 1e-6f);
    EXPECT_EQ(v.data.w, w);
}

TEST_F(LightKitTest, AKitTakesItsColoursDirectionsAndTexture) {
    LightKitData::Startup();
    LightKitData kit;
    kit.Create(KitAsset(), nullptr);
    EXPECT_EQ(kit.lookup, LightKitData::g_defaultTex);
    // Light 0 of the asset becomes the specular light, and lights 1 to 3 give the lookup
    // directions. The lookup colours start one later, at light 2, so lookupColor[0] belongs with
    // lookupVec[1].
    ExpectKitVector(kit.specColor, 0.1f, 0.11f, 0.12f, 0.0f);
    ExpectKitVector(kit.specDir, 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectKitVector(kit.lookupVec[0], 0.0f, -1.0f, 0.0f, 0.0f);
    ExpectKitVector(kit.lookupVec[1], 0.0f, 0.0f, 1.0f, 0.0f);
    ExpectKitVector(kit.lookupVec[2], 0.0f, 0.0f, -1.0f, 0.0f);
    ExpectKitVector(kit.lookupColor[0], 0.3f, 0.31f, 0.32f, 0.0f);
    ExpectKitVector(kit.lookupColor[1], 0.4f, 0.41f, 0.42f, 0.0f);

    Graphics::Texture own;
    kit.Create(KitAsset(), &own);
    EXPECT_EQ(kit.lookup, &own);
}

TEST_F(LightKitTest, OnlyAKitWithATextureLoadsIt) {
    LightKitData::Startup();
    GXCallLog& calls = Host::GetHarness().GXCalls();
    // Logging starts after Startup, so the text holds only what the EnableLookupTexture calls
    // send.
    calls.SetOn(true);
    LightKitData none;
    none.EnableLookupTexture(7);
    EXPECT_STREQ(calls.Text(), "");
    LightKitData kit;
    kit.Create(KitAsset(), nullptr);
    kit.EnableLookupTexture(7);
    EXPECT_STREQ(calls.Text(), "GXLoadTexObj 7 16x16 RGBA8\n");
    calls.SetOn(false);
}

TEST_F(LightKitTest, TheManagerKeepsItsListWhateverKitLeaves) {
    ASSERT_TRUE(LightKitManager::Setup());
    LightKitManager& m = *LightKitManager::g_instance;
    // These kits are destroyed before the fixture shuts the manager down, so the case must leave
    // none of them listed.
    LightKitData a, b, c;
    for (LightKitData* k : {&a, &b, &c}) EXPECT_TRUE(m.AddLightKit(k));
    EXPECT_EQ(m.count, 3);
    m.RemoveLightKit(&a); // the first
    EXPECT_EQ(m.head, &b);
    EXPECT_EQ(b.prev, nullptr);
    m.RemoveLightKit(&c); // the last
    EXPECT_EQ(m.tail, &b);
    EXPECT_EQ(b.next, nullptr);
    m.RemoveLightKit(&c); // not listed any more: nothing
    EXPECT_EQ(m.count, 1);
    m.AddLightKit(&a);
    m.RefreshLightKitList();
    // Numbers follow list order, not the order of first joining: a was removed and then added
    // again behind b.
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(a.index, 1);
    m.RemoveLightKit(&b);
    m.RemoveLightKit(&a); // the only
    EXPECT_EQ(m.head, nullptr);
    EXPECT_EQ(m.tail, nullptr);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, nullptr);
}

TEST_F(LightKitTest, AnAttachedLightKitIsListedUntilDetached) {
    ASSERT_TRUE(LightKitManager::Setup());
    Graphics::LightKit kit;
    kit.AttachForRendering();
    EXPECT_EQ(LightKitManager::g_instance->head, &kit.data);
    // Detached before kit goes out of scope, since the list holds a pointer into it.
    kit.DetachFromRendering();
    EXPECT_EQ(LightKitManager::g_instance->count, 0);
}

TEST_F(LightKitTest, TheTwoHundredFiftySixthKitIsRefused) {
    ASSERT_TRUE(LightKitManager::Setup());
    LightKitManager& m = *LightKitManager::g_instance;
    // Static because 255 of them are still listed when the case returns, and the manager is shut
    // down only in TearDown.
    static LightKitData kits[256];
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(m.AddLightKit(&kits[i]));
    EXPECT_FALSE(m.AddLightKit(&kits[255]));
    EXPECT_EQ(m.count, 255);
    EXPECT_EQ(m.tail, &kits[254]);
    EXPECT_EQ(Captured(), "LightKitManager: already 255 light kits; another is not lit\n");
    m.RefreshLightKitList();
    EXPECT_EQ(kits[254].index, 254);
    m.RemoveLightKit(&kits[255]); // never listed: nothing
    EXPECT_EQ(m.count, 255);
}

} // namespace
