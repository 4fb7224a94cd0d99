// The events that restyle a player's model: a light kit by id, and a timed blend towards another
// texture; the viewports the model is drawn in.
#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"

#include <vector>

namespace {

// kMissing is never put into the entity manager, so looking it up finds nothing, while kNotAKit is
// put there as a different type.
constexpr uint64_t kKit = 0x900, kOtherKit = 0x910, kNotAKit = 0x920, kMissing = 0x930;

class zPlayerModelEventsTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        // The kits' bytes are all zero because the tests compare only the address of a kit's data,
        // never its contents.
        for (const uint64_t kit : {kKit, kOtherKit}) {
            World::EntityHandleBase* h = Put(kit, "LightKit", std::vector<unsigned char>(144, 0));
            ASSERT_NE(h, nullptr);
            // KitData reads the handle's entity, so both kits must be activated before any test
            // asks for their data.
            h->Activate(Util::Referrer{});
            ASSERT_NE(h->entity, nullptr);
        }
        ASSERT_NE(Put(kNotAKit, "RawBlob", std::vector<unsigned char>(8, 0)), nullptr);
        // Two renderables let the tests see that an event reaches the whole model and not just its
        // first part.
        player.ogModel = ModelInstance(0x103, {.rendCount = 2, .transformCount = 1});
        ASSERT_NE(player.ogModel, nullptr) << Captured();
    }
    // The model goes before the kits because its renderables point into the kits' data. The
    // pointer is cleared so that the player does not keep a model that is to be destroyed.
    void TearDown() override {
        if (player.ogModel) player.ogModel->DeferDestroy();
        player.ogModel = nullptr;
        for (const uint64_t kit : {kKit, kOtherKit})
            if (World::EntityHandleBase* h = Mgr().FindHandle(kit)) h->Release(Util::Referrer{});
        RenderChainTest::TearDown();
    }
    // The cast is unchecked and the handle is not tested for null, so pass only kKit or kOtherKit.
    static const Graphics::LightKitData* KitData(uint64_t id) {
        return &static_cast<World::LightKitEntity*>(Mgr().FindHandle(id)->entity)->lightKit.data;
    }
    const Graphics::LightKitData* Lit(int renderable) const {
        return player.ogModel->mModelArt.model.GetRenderable(renderable).lightState.kit;
    }
    void SetLightKit(uint64_t id) {
        Zozu::EventActionLightKit params;
        params.lightKitID = id;
        player.HandleEvent(nullptr, Zozu::WmlTypeID("Set Lightkit"), &params);
    }

    zPlayer player;
};

// The rows run in order on one model and build on each other. The first sets kKit, the next three
// must leave it in place, and the last replaces it with kOtherKit, which the check after the loop
// then expects.
TEST_F(zPlayerModelEventsTest, EveryRenderableTakesALoadedLightKitAndAnythingElseLeavesTheLightingAlone) {
    const struct Case {
        const char* what;
        uint64_t id;
        uint64_t litBy;
    } cases[] = {
        {"a loaded kit", kKit, kKit},
        {"an id that is not loaded", kMissing, kKit},
        {"a loaded blob of another type", kNotAKit, kKit},
        {"no id", 0, kKit},
        {"another loaded kit", kOtherKit, kOtherKit},
    };
    for (const Case& c : cases) {
        SetLightKit(c.id);
        EXPECT_EQ(Lit(0), KitData(c.litBy)) << c.what;
        EXPECT_EQ(Lit(1), KitData(c.litBy)) << c.what;
    }
    player.HandleEvent(nullptr, Zozu::WmlTypeID("Set Lightkit"), nullptr);
    EXPECT_EQ(Lit(0), KitData(kOtherKit)) << "without its record the event changes nothing";
}

TEST_F(zPlayerModelEventsTest, ATextureBlendRunsForItsTimeFromItsStartToItsEnd) {
    Zozu::EventActionSetTextureBlend params;
    params.blendTime = 2.0f;
    params.blendStart = 0.25f;
    params.blendEnd = 0.75f;
    // The diffuse texture is not loaded and the specular id is zero, yet the times and the range
    // are still expected on the model.
    params.diffuseTextureID = kMissing;
    params.specularTextureID = 0;
    player.HandleEvent(nullptr, Zozu::WmlTypeID("Set Texture Blend"), &params);
    const World::xOGModel& m = *player.ogModel;
    EXPECT_FLOAT_EQ(m.blendTime, 2.0f);
    EXPECT_FLOAT_EQ(m.blendTimeCurrent, 2.0f);
    EXPECT_FLOAT_EQ(m.blendStart, 0.25f);
    EXPECT_FLOAT_EQ(m.blendEnd, 0.75f);

    // The model is only set aside and is put back at the end, so that TearDown can destroy it. The
    // new time of 5 would show if the event still reached it.
    World::xOGModel* model = player.ogModel;
    player.ogModel = nullptr;
    params.blendTime = 5.0f;
    player.HandleEvent(nullptr, Zozu::WmlTypeID("Set Texture Blend"), &params);
    EXPECT_FLOAT_EQ(model->blendTime, 2.0f) << "a player without a model has nothing to blend";
    player.ogModel = model;
}

TEST_F(zPlayerModelEventsTest, TheModelIsHiddenInOneViewportAndShownInAllAgain) {
    const struct Case {
        int hiddenIn; // -1: shown in all
        // A hiding row is 0xF04 without bit 8 + viewport: for viewport 2, 0xF04 - 0x400 = 0xB04.
        // Hiding in another viewport also restores the earlier one's bit, as 0xD04 has bit 8 set
        // again.
        uint16_t mask;
    } cases[] = {{0, 0xE04}, {1, 0xD04}, {2, 0xB04}, {3, 0x704}, {-1, 0x005}};
    for (const Case& c : cases) {
        if (c.hiddenIn < 0) player.ShowInAllViewports();
        else player.HideInViewport(c.hiddenIn);
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(player.ogModel->mModelArt.model.GetRenderable(r).viewportVisibleMask, c.mask) << c.hiddenIn << " renderable " << r;
    }
    // Without a model there is nothing to show or hide.
    World::xOGModel* model = player.ogModel;
    player.ogModel = nullptr;
    player.HideInViewport(0);
    player.ShowInAllViewports();
    player.ogModel = model;
}

} // namespace
