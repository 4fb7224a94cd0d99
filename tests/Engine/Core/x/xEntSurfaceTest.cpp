/*
 * Checks which gameplay surface a physics body shows at a contact and how fast that surface
 * carries things along. The lookup goes from the body's user data to its entity; the entity's own
 * surface wins, otherwise the hit triangle names an entry in the surface table of a collision
 * mesh. That mesh comes from the model's prototype or from a property on the body. The fixture
 * builds this whole chain from text records, and the tests change one link at a time. The velocity
 * tests then compare the conveyor's motion within the contact plane.
 */
#include "Engine/Core/x/xEntSurface.h"

#include "Engine/Core/x/xEnt.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"

#include <cmath>
#include <string>

namespace {

// A gameplay surface record whose conveyor velocity is `magnitude` along `direction`.
std::string Surface(const char* uid, const char* magnitude, const char* direction) {
    std::string s = std::string("blob ") + uid + " SurfaceGamePlay\n  u64 " + uid + "\n  u32 0 0\n";
    // The zero words keep the place of fields the tests don't use. The four floats after them must
    // land on the magnitude and direction, so a changed count would shift everything that follows.
    for (int i = 0; i < 12; ++i) s += "  u32 0\n";
    s += std::string("  f32 ") + magnitude + " " + direction + "\n";
    for (int i = 0; i < 22; ++i) s += "  u32 0\n";
    return s;
}

// Surfaces 0x10 to 0x13 and a mesh whose table holds an unloaded id, 0x10, 0x11 and 0x12, with five
// triangles naming table entries 1, -1, 2, 3 and 0; triangle 0 points along x (0x4000 is 0.5 of the
// fixed-point range, doubled: 1).
std::string SurfaceMesh() {
    // Surface 0x13 is not in the mesh's table. It serves as the entity's own surface, so a result
    // of 0x13 cannot have come from a triangle.
    return Surface("0x10", "2", "1 0 0") + Surface("0x11", "2", "0 0 1") + Surface("0x12", "0", "1 0 0") + Surface("0x13", "2", "0 1 1") +
           R"(
blob 0x8 CollisionMeshBlob
  havk 0
  u64 0
  f32 0 0 0 1 1 1
  u32 4
  ptr surfaces
  s16 1 0x4000 0 0
  s16 -1 0 0 0
  s16 2 0x4000 0 0
  s16 3 0x4000 0 0
  s16 0 0x4000 0 0
  label surfaces
  u64 0x999 0x10 0x11 0x12
)";
}

class xEntSurfaceTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        ASSERT_TRUE(Register(SurfaceMesh()));
        ASSERT_NE(Activate(0x8), nullptr);
        // The mesh holds the surfaces whose objects the game made; this world makes none, so the
        // table takes their handles as the game's would hold them.
        mesh_ = As<World::CollisionMeshBlobEntity>(0x8);
        // Entries 1 to 3 take 0x10 to 0x12. Entry 0 still names 0x999, which is not loaded;
        // triangle 4 uses it.
        for (int i = 1; i < 4; ++i) mesh_->surfaceTable[i] = H(0x10 + static_cast<uint64_t>(i) - 1);
        // The lookup tells an entity from other objects by this flag, so without it the owner
        // would give no surface.
        owner_.baseFlags = kBaseIsEntity;
        owner_.ogModel = &model_;
        proto_.collmeshBlob = mesh_;
        model_.mModelArt.protoEnt = &proto_;
        kit_.Track(ownerPhysics_);
        body_ = &kit_.Give(ownerPhysics_, xHavokPhysicsObject::SHAPE, PhysicsKit::MotionType::Fixed, false, 0.0f);
        body_->setUserData(reinterpret_cast<uintptr_t>(&owner_));
    }
    void TearDown() override {
        model_.mModelArt.protoEnt = nullptr;
        kit_.Release();
        // The handles were put in by hand, so they are taken out again before the mesh is
        // released.
        for (int i = 0; i < 4; ++i) mesh_->surfaceTable[i] = nullptr;
        H(0x8)->Release(Util::Referrer{});
        RenderResourceTest::TearDown();
    }
    // Gives the address of the loaded record, so the tests compare identity and not content.
    static const SurfaceGamePlay* Record(uint64_t uid) { return static_cast<const SurfaceGamePlay*>(H(uid)->BlobData()); }

    World::CollisionMeshBlobEntity* mesh_ = nullptr;
    World::ModelPrototypeEntity proto_;
    World::xOGModel model_;
    xEnt owner_;
    KitBodies kit_;
    xHavokPhysicsObject ownerPhysics_;
    PhysicsKit::PhysicsBody* body_ = nullptr;
};

TEST_F(xEntSurfaceTest, TheSurfaceComesFromTheEntityElseFromTheHitTriangle) {
    struct Case {
        const char* what;
        uint32_t key;
        uint64_t expected; // 0: no surface
        bool fromTriangle;
    };
    // The mesh has five triangles, so 4 is the last valid key and 5 is the first one past the end.
    const Case cases[] = {
        {"triangle naming table entry 1", 0, 0x10, true},
        {"triangle with a negative surface index", 1, 0, false},
        {"no shape key", kNoShapeKey, 0, false},
        {"a key past the mesh's triangles", 5, 0, false},
        {"a table entry that is not loaded", 4, 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so the lookup has to write it even when it
        // finds no surface.
        bool fromTriangle = !c.fromTriangle;
        const SurfaceGamePlay* s = xGetSurface(body_, c.key, &fromTriangle);
        EXPECT_EQ(s, c.expected ? Record(c.expected) : nullptr) << c.what;
        EXPECT_EQ(fromTriangle, c.fromTriangle) << c.what;
    }
    // Triangle 1 has a negative index and gives nothing by itself, so the surface found with key 1
    // can only be the entity's.
    owner_.pSurface = Record(0x13);
    bool fromTriangle = true;
    EXPECT_EQ(xGetSurface(body_, 1, &fromTriangle), Record(0x13)) << "the entity's own surface comes first";
    EXPECT_FALSE(fromTriangle);
    body_->setUserData(0);
    EXPECT_EQ(xGetSurface(body_, 0, nullptr), nullptr);
    // A plain base object lacks the entity flag, so the lookup must not read entity fields from
    // it.
    xBase notAnEntity;
    body_->setUserData(reinterpret_cast<uintptr_t>(&notAnEntity));
    EXPECT_EQ(xGetSurface(body_, 0, nullptr), nullptr);
}

TEST_F(xEntSurfaceTest, ABodyCarryingAReferenceInstancesMeshTakesItsTrianglesSurfaces) {
    proto_.collmeshBlob = nullptr; // the owner's model names no mesh of its own
    // Shows that the chain through the model is really cut, so the surface found below comes from
    // the property.
    EXPECT_EQ(xGetSurface(body_, 0, nullptr), nullptr);
    body_->addProperty(kBodyPropertyLevelSurface, reinterpret_cast<uintptr_t>(mesh_));
    bool fromTriangle = false;
    EXPECT_EQ(xGetSurface(body_, 0, &fromTriangle), Record(0x10));
    EXPECT_TRUE(fromTriangle);
    EXPECT_EQ(xGetSurface(body_, 1, nullptr), nullptr) << "a negative surface index still gives none";
}

TEST_F(xEntSurfaceTest, TheConveyorVelocityLiesInTheContactPlane) {
    struct Case {
        const char* what;
        uint32_t key;
        bool ownSurface;
        xVec3 velocity;
    };
    // In the last case the direction (0, 1, 1) has unit length after scaling to (0, 0.707, 0.707),
    // and the magnitude 2 makes it (0, 1.414, 1.414). Removing the part along the normal leaves
    // 1.414 in z; it is not stretched back to 2.
    const Case cases[] = {
        {"the triangle's direction carries x", 0, false, {2, 0, 0}},
        {"its perpendicular in the plane carries z", 2, false, {0, 0, 2}},
        {"a surface of magnitude 0", 3, false, {0, 0, 0}},
        {"the entity's surface: its direction without the normal's part", 0, true, {0, 0, std::sqrt(2.0f)}},
    };
    const xVec3 up{0, 1, 0};
    for (const Case& c : cases) {
        owner_.pSurface = c.ownSurface ? Record(0x13) : nullptr;
        // The nines show that the call writes all three components, also for a surface of
        // magnitude 0, which is still returned.
        xVec3 velocity{9, 9, 9};
        EXPECT_NE(xGetSurface(body_, c.key, up, velocity), nullptr) << c.what;
        EXPECT_NEAR(velocity.x, c.velocity.x, 1e-3f) << c.what;
        EXPECT_NEAR(velocity.y, c.velocity.y, 1e-3f) << c.what;
        EXPECT_NEAR(velocity.z, c.velocity.z, 1e-3f) << c.what;
    }
    owner_.pSurface = nullptr;
    xVec3 velocity{9, 9, 9};
    // Without a surface the velocity must be cleared too, or a caller would go on using its old
    // value.
    EXPECT_EQ(xGetSurface(body_, 1, up, velocity), nullptr);
    EXPECT_EQ(velocity.x, 0.0f);
}

} // namespace
