#include "Engine/Game/zNPCBound.h"

#include "Engine/Schema/NPCAsset.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/CollisionMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void ExpectVec(const xVec3& v, float x, float y, float z, const char* what) {
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
}

zNPCBodySettings Shape(uint8_t shape) {
    zNPCBodySettings s;
    s.CollisionShape = shape;
    return s;
}

} // namespace

// A model whose drawables and collision mesh are each present or not, with given local boxes.
class zNPCBoundTest : public CollisionMeshTestOn<> {
protected:
    void SetUp() override {
        CollisionMeshTestOn::SetUp();
        renderables_[0] = &first_;
        first_.geom = &geometry_;
        model_.mModelArt.protoEnt = &proto_;
    }
    void TearDown() override {
        model_.mModelArt.protoEnt = nullptr;
        model_.mModelArt.model.renderables = nullptr;
        CollisionMeshTestOn::TearDown();
    }
    void Drawable(const xVec3& lo, const xVec3& hi) {
        geometry_.bbound = {Math::Vector(lo.x, lo.y, lo.z), Math::Vector(hi.x, hi.y, hi.z)};
        model_.mModelArt.model.renderables = renderables_;
        model_.mModelArt.model.renderableCount = 1;
    }
    // A mesh of no physics data whose box is `centre` ± `half`, made once per box.
    void CollisionMesh(const xVec3& centre, const xVec3& half) {
        proto_.collmeshBlob = MadeMesh(kMesh + meshes_++, CollisionMeshBytes({}, centre, half));
    }

    static constexpr uint64_t kMesh = 0x3E00;
    uint64_t meshes_ = 0;
    World::ModelPrototypeEntity proto_;
    Graphics::Geometry geometry_;
    Graphics::Renderable3D first_;
    Graphics::Renderable3D* renderables_[1] = {};
    World::xOGModel model_;
};

// Which box each shape measures: drawables first for the even shapes (then the mesh), the mesh
// alone for 6, the default box for the odd shapes and unknown values.
TEST_F(zNPCBoundTest, EachShapeMeasuresItsBox) {
    struct Case {
        const char* what;
        uint8_t shape;
        bool drawable, mesh;
        xVec3 center, extent;
    } cases[] = {
        {"drawables", 0, true, true, {0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 1.0f}},
        {"mesh when no drawable", 2, false, true, {0.0f, 1.5f, 0.0f}, {1.0f, 1.5f, 1.0f}},
        {"default when neither", 4, false, false, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {"mesh before drawables", 6, true, true, {0.0f, 1.5f, 0.0f}, {1.0f, 1.5f, 1.0f}},
        {"default without mesh", 6, true, false, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {"odd shape", 1, true, true, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}},
        {"unknown shape", 9, true, true, {0.0f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        proto_.collmeshBlob = nullptr;
        model_.mModelArt.model.renderableCount = 0;
        if (c.drawable) Drawable({-2.0f, 0.0f, -1.0f}, {2.0f, 2.0f, 1.0f});
        if (c.mesh) CollisionMesh({0.0f, 1.5f, 0.0f}, {1.0f, 1.5f, 1.0f});
        zNPCBound bound;
        bound.Init(&model_, Shape(c.shape), {1.0f, 1.0f, 1.0f});
        EXPECT_TRUE(bound.isInit) << c.what;
        ExpectVec(bound.center, c.center.x, c.center.y, c.center.z, c.what);
        ExpectVec(bound.extent, c.extent.x, c.extent.y, c.extent.z, c.what);
    }
}

// No model at all: the default box (-0.5, 0, -0.5)-(0.5, 1, 0.5), scaled by the model scale times
// the template's bound scale, then offset.
TEST_F(zNPCBoundTest, WithoutAModelTheDefaultBoxIsScaledAndOffset) {
    zNPCBodySettings s;
    s.BoundScaleV = {1.0f, 3.0f, 1.0f};
    s.BoundOffset = {0.0f, 0.25f, 1.0f};
    zNPCBound bound;
    bound.Init(nullptr, s, {2.0f, 1.0f, 1.0f});
    ExpectVec(bound.finalBoundScale, 2.0f, 3.0f, 1.0f, "scale");
    ExpectVec(bound.center, 0.0f, 1.75f, 1.0f, "center");
    ExpectVec(bound.extent, 1.0f, 1.5f, 0.5f, "extent");
}

// A box that starts above the origin (and one mirrored below it by a negative scale) still reaches
// down to y 0; one that starts below it keeps its bottom.
TEST_F(zNPCBoundTest, TheBoxReachesDownToTheOrigin) {
    Drawable({-1.0f, 2.0f, -1.0f}, {1.0f, 4.0f, 1.0f});
    zNPCBound bound;
    bound.Init(&model_, Shape(0), {1.0f, 1.0f, 1.0f});
    ExpectVec(bound.center, 0.0f, 2.0f, 0.0f, "above");
    ExpectVec(bound.extent, 1.0f, 2.0f, 1.0f, "above");
    Drawable({-1.0f, -1.0f, -1.0f}, {1.0f, 4.0f, 1.0f});
    bound.Init(&model_, Shape(0), {1.0f, 1.0f, 1.0f});
    ExpectVec(bound.center, 0.0f, 1.5f, 0.0f, "below");
}

// The capsule always lies along the longest extent (y only when strictly longest, x before z);
// the cylinder follows the template's main axis when it names one.
TEST_F(zNPCBoundTest, CapsuleChoosesItsAxisCylinderFollowsTheTemplate) {
    zNPCBound bound;
    bound.center = {0.0f, 2.0f, 0.0f};
    bound.extent = {0.5f, 2.0f, 0.25f};
    bound.mainAxis = eNPCEntityCollMainAxis_X;
    xVec3 a, b;
    float r = 0.0f;
    bound.GetCapsuleLocal(a, b, r);
    EXPECT_FLOAT_EQ(r, 0.5f);
    ExpectVec(a, 0.0f, 0.5f, 0.0f, "capsule a");
    ExpectVec(b, 0.0f, 3.5f, 0.0f, "capsule b");
    bound.GetCylinderLocal(a, b, r);
    EXPECT_FLOAT_EQ(r, 2.0f);
    ExpectVec(a, -0.5f, 2.0f, 0.0f, "cylinder a");
    ExpectVec(b, 0.5f, 2.0f, 0.0f, "cylinder b");

    bound.mainAxis = eNPCEntityCollMainAxis_Auto;
    bound.extent = {1.0f, 1.0f, 1.0f}; // a tie goes to x
    bound.GetCylinderLocal(a, b, r);
    ExpectVec(a, -1.0f, 2.0f, 0.0f, "tie a");
    ExpectVec(b, 1.0f, 2.0f, 0.0f, "tie b");
    bound.extent = {0.5f, 1.0f, 1.5f};
    bound.GetCylinderLocal(a, b, r);
    ExpectVec(b, 0.0f, 2.0f, 1.5f, "z longest");
}

// A capsule as long as it is wide would have one point: its ends are kept 1e-5 apart.
TEST_F(zNPCBoundTest, ACapsuleWithoutLengthKeepsItsEndsApart) {
    zNPCBound bound;
    bound.center = {1.0f, 1.0f, 1.0f};
    bound.extent = {1.0f, 0.5f, 0.5f};
    xVec3 a, b;
    float r = 0.0f;
    bound.GetCapsuleLocal(a, b, r);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FLOAT_EQ(a.x, 0.5f);
    EXPECT_FLOAT_EQ(b.x, 1.5f);
    bound.extent = {0.5f, 0.5f, 0.5f};
    bound.GetCapsuleLocal(a, b, r);
    EXPECT_EQ(a.x, 1.0f);
    EXPECT_EQ(b.x, 1.0f + 1e-5f);
}

// The template's body fields at their bytes; a main axis beyond Z is reported and read as automatic.
TEST_F(zNPCBoundTest, TemplateBodyFieldsAreReadFromTheirBytes) {
    Zozu::NPCTemplate record{};
    record.values[13] = 4;  // CollisionShape
    record.values[15] = 2;  // CollisionMainAxis Y
    const unsigned char offset[12] = {0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0xC0, 0x40, 0, 0};  // 1, 2, -3
    const unsigned char scale[12] = {0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0};         // 0.5 each
    std::memcpy(record.values + 20, offset, sizeof offset);
    std::memcpy(record.values + 32, scale, sizeof scale);
    zNPCBodySettings s = zNPCBodySettings::Of(&record);
    EXPECT_EQ(s.CollisionShape, 4);
    EXPECT_EQ(s.CollisionMainAxis, eNPCEntityCollMainAxis_Y);
    ExpectVec(s.BoundOffset, 1.0f, 2.0f, -3.0f, "offset");
    ExpectVec(s.BoundScaleV, 0.5f, 0.5f, 0.5f, "scale");

    record.values[15] = 7;
    s = zNPCBodySettings::Of(&record);
    EXPECT_EQ(s.CollisionMainAxis, eNPCEntityCollMainAxis_Auto);
    EXPECT_NE(Captured().find("CollisionMainAxis 7"), std::string::npos) << Captured();
}
