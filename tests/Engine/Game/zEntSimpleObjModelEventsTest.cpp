// The events that restyle a simple object's model: a sky dome that follows the camera, a light kit
// by id, and a timed blend towards another texture.
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Source/Engine/World/LightKitEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"

#include <vector>

namespace {

constexpr uint64_t kPropKit = 0x900, kPropNotAKit = 0x920, kPropMissing = 0x930;

class zEntSimpleObjModelEventsTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        World::EntityHandleBase* kit = Put(kPropKit, "LightKit", std::vector<unsigned char>(144, 0));
        ASSERT_NE(kit, nullptr);
        kit->Activate(Util::Referrer{});
        ASSERT_NE(kit->entity, nullptr);
        ASSERT_NE(Put(kPropNotAKit, "RawBlob", std::vector<unsigned char>(8, 0)), nullptr);
        prop.ogModel = ModelInstance(0x103, {.rendCount = 2, .transformCount = 1});
        ASSERT_NE(prop.ogModel, nullptr) << Captured();
    }
    void TearDown() override {
        if (prop.ogModel) prop.ogModel->DeferDestroy();
        prop.ogModel = nullptr;
        if (World::EntityHandleBase* h = Mgr().FindHandle(kPropKit)) h->Release(Util::Referrer{});
        RenderChainTest::TearDown();
    }
    Graphics::Renderable3D& Rend(int i) const { return prop.ogModel->mModelArt.model.GetRenderable(i); }
    void Send(unsigned int event, Zozu::EventAny* params) { zEntSimpleObjEventCB(nullptr, &prop, event, params); }

    zEntSimpleObj prop;
};

TEST_F(zEntSimpleObjModelEventsTest, ASkyDomeMovesEveryRenderableWithTheCameraAsItsTwoSwitchesSay) {
    const struct Case {
        uint8_t followY, followXZ;
        int mode;
    } cases[] = {{1, 1, 0x800}, {1, 0, 0x200}, {0, 1, 0x400}, {0, 0, 0}};
    for (const Case& c : cases) {
        Zozu::EventActionSetSkyDome params{};
        params.followCameraY = c.followY;
        params.followCameraXZ = c.followXZ;
        Send(kEventSetSkyDome, &params);
        EXPECT_EQ(prop.ogModel->cameraRelative, c.mode) << int{c.followY} << int{c.followXZ};
        for (int r = 0; r < 2; ++r) EXPECT_EQ(Rend(r).cameraRelativeFlags, c.mode) << int{c.followY} << int{c.followXZ} << " renderable " << r;
    }
}

TEST_F(zEntSimpleObjModelEventsTest, OnlyALoadedLightKitRelightsTheModel) {
    const struct Case {
        const char* what;
        uint64_t id;
    } cases[] = {{"a loaded kit", kPropKit}, {"an id that is not loaded", kPropMissing}, {"a loaded blob of another type", kPropNotAKit}};
    const Graphics::LightKitData* kit = &static_cast<World::LightKitEntity*>(Mgr().FindHandle(kPropKit)->entity)->lightKit.data;
    for (const Case& c : cases) {
        Zozu::EventActionLightKit params;
        params.lightKitID = c.id;
        Send(kEventSetLightKit, &params);
        for (int r = 0; r < 2; ++r) EXPECT_EQ(Rend(r).lightState.kit, kit) << c.what << " renderable " << r;
    }
}

TEST_F(zEntSimpleObjModelEventsTest, ATextureBlendStartsAndTheModelIsRenderUpdatedEveryFrameByTheDefaultUpdater) {
    prop.ogModel->MoveToUpdater(&World::g_modelUpdateNone);
    Zozu::EventActionSetTextureBlend params{};
    params.blendTime = 2.0f;
    params.blendStart = 0.25f;
    params.blendEnd = 0.75f;
    params.diffuseTextureID = kPropMissing;
    Send(kEventSetTextureBlend, &params);
    const World::xOGModel& m = *prop.ogModel;
    EXPECT_NE(prop.sflags & kSimpleRenderEveryFrame, 0u);
    EXPECT_EQ(m.updater, &World::g_modelUpdateDefault);
    EXPECT_FLOAT_EQ(m.blendTime, 2.0f);
    EXPECT_FLOAT_EQ(m.blendTimeCurrent, 2.0f);
    EXPECT_FLOAT_EQ(m.blendStart, 0.25f);
    EXPECT_FLOAT_EQ(m.blendEnd, 0.75f);
}

} // namespace
