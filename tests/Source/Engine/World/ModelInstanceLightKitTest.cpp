// A model instance that names a light kit gives it to the renderables whose material is lit by one.
#include "Source/Engine/World/LightKitEntity.h"
#include "RenderChainSupport.h"

namespace {

// TearDown puts the material flags back to 0 even when a failed ASSERT has left the test body
// early.
class ModelInstanceLightKitTest : public RenderChainTest {
protected:
    void TearDown() override {
        materialFlags = 0;
        RenderChainTest::TearDown();
    }
};

TEST_F(ModelInstanceLightKitTest, OnlyRenderablesOfLitMaterialsTakeTheInstancesLightKit) {
    Put(0x900, "LightKit", std::vector<unsigned char>(144, 0));
    uint64_t uid = 0x400;
    for (const uint16_t flags : {Graphics::Material::kFlagLit, uint16_t{0x0002}}) {
        materialFlags = flags;
        // Set before GeometryChain, which builds the material this iteration is about.
        const uint64_t geometry = GeometryChain(uid);
        Put(uid + 3, "Model", Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 1}));
        World::EntityHandleBase* h = Put(uid + 4, "Basic3D", Basic3D({.model = uid + 3, .lightKit = 0x900}));
        h->Activate(Util::Referrer{});
        ASSERT_NE(h->entity, nullptr);
        // The test never activates the kit itself. Its entity exists for both flag values, so the
        // instance loads the kit even when no renderable takes it.
        const auto* kit = static_cast<World::LightKitEntity*>(Mgr().FindHandle(0x900)->entity);
        ASSERT_NE(kit, nullptr);
        const Graphics::Renderable3D& r = static_cast<World::Basic3DEntity*>(h->entity)->modelArt.model.GetRenderable(0);
        // Comparing addresses proves that the renderable points at the kit's own data and not at a
        // copy.
        EXPECT_EQ(r.lightState.kit, flags == Graphics::Material::kFlagLit ? &kit->lightKit.data : nullptr) << flags;
        h->Release(Util::Referrer{});
        EXPECT_EQ(Count(0x900), 0);
        uid += 0x10;
    }
}

} // namespace
