// Emission volumes: the pickers' shapes and shares, the set-ups' choices and refusals, the record
// pools of both emitter kinds and the placement of sampled points.
#include "Engine/Game/zFXEmitVolume.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXObjectLocator.h"
#include "Engine/Game/zFXParticleLocator.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Platform/Physics/PhysicsShape.h"
#include "tests/Platform/Physics/PhysicsTestSupport.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace FX::Particles;

constexpr int kEvDraws = 1000000;
// Shares over a million draws land within 0.3 percentage points.
constexpr double kEvShareTolerance = 0.003;

// Seeds the game generator as its start-up does, from a fixed seed.
void EvSeed(uint32_t seed) {
    // The Mersenne Twister's usual initialisation: each word is built from the one before it,
    // mixed with its own top two bits, plus the index. The words must therefore be filled in
    // rising order, and the unsigned overflow is part of the recurrence.
    xRandNS::state[0] = seed;
    for (int i = 1; i < xRandNS::kStateWords; ++i)
        xRandNS::state[i] = 1812433253u * (xRandNS::state[i - 1] ^ (xRandNS::state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    xRandNS::left = 1;
    xRandNS::initf = 1;
}

// All tests shape the one record through the Set helpers and then draw from it or activate a
// locator on it. A helper writes only the type, the edge flag and its own shape's parameters.
class zFXEmitVolumeTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        std::memset(&record_, 0, sizeof record_);
        // Reseeding for each test makes its draws independent of which tests ran before it.
        EvSeed(5489u);
    }
    void TearDown() override {
        // Both pools are emptied while the fixture's locator still exists. Scene exit also clears
        // the holders' pointers, so locators that are static in a test do not carry a record into
        // the next one.
        EmitVolumesSceneExit();
        FX::Objects::EmitVolumesSceneExit();
        PhysicsTest::TearDown();
    }

    // The accessor gives a const view, but record_ itself is not const, so writing through the
    // cast is well defined.
    Zozu::EmitVolumeAsset& Volume() { return const_cast<Zozu::EmitVolumeAsset&>(Zozu::EmitVolumeOf(record_)); }
    void SetType(Zozu::VolumeType t, bool edge) {
        Volume().type = static_cast<uint32_t>(t);
        Volume().EdgeVolume = edge ? 1 : 0;
    }
    void SetLine(float x, float y, float length, bool cylindrical, bool edge) {
        SetType(Zozu::VolumeType::Line, edge);
        Volume().params.line.cylindrical = cylindrical ? 1 : 0;
        Volume().params.line.xRadius = x;
        Volume().params.line.yRadius = y;
        Volume().params.line.length = length;
    }
    // The radii stay at 2 and 1, unequal on purpose of the check: a rim point satisfies x * x / 4
    // + y * y = 1, which a plain circle would not.
    void SetCircle(float arc, float height, bool edge) {
        SetType(Zozu::VolumeType::Circle, edge);
        Volume().params.circle.xRadius = 2.0f;
        Volume().params.circle.yRadius = 1.0f;
        Volume().params.circle.arc_length = arc;
        Volume().params.circle.height = height;
    }
    // The dimensions are full sizes and the box is centred on the origin, so an x of 2 puts its
    // faces at -1 and 1.
    void SetBox(float x, float y, float z, bool edge) {
        SetType(Zozu::VolumeType::Box, edge);
        Volume().params.box.dimensions[0] = x;
        Volume().params.box.dimensions[1] = y;
        Volume().params.box.dimensions[2] = z;
    }
    // Sets the record's volume up and draws n points.
    std::vector<xVec3> Draw(int n, FX::EmitterKind kind = FX::EmitterKind::Particles) {
        emit_picker pick = nullptr;
        emit_volume_data data{};
        // EXPECT, because the fatal ASSERT macros can only be used in a function that returns
        // void.
        EXPECT_TRUE(setup_emit_volume(pick, data, Volume(), kind));
        std::vector<xVec3> points(static_cast<size_t>(n));
        for (xVec3& p : points) pick(p, data);
        return points;
    }

    Zozu::FXParticleSystem record_;
    zFXParticleLocator active_; // holds its record until the scene's exit at tear-down takes it back
};

TEST_F(zFXEmitVolumeTest, ACapsuleOfRadiusOneAndLengthFourPutsTheCapsShareOnItsEnds) {
    for (bool edge : {true, false}) {
        SCOPED_TRACE(edge);
        SetLine(1.0f, 1.0f, 4.0f, false, edge);
        // The length runs between the centres of the caps, so cap points lie below 0 or above 4.
        // With R = 1 and L = 4 the caps have 4 pi of surface against the tube's 8 pi, a share of
        // 1/3, and 4/3 pi of volume against 4 pi, a share of 1/4.
        int caps = 0;
        for (const xVec3& p : Draw(kEvDraws)) {
            if (p.z < 0.0f || p.z > 4.0f) ++caps;
            if (edge && (p.z >= 0.0f && p.z <= 4.0f)) {
                ASSERT_NEAR(p.x * p.x + p.y * p.y, 1.0f, 1e-4f);
            }
        }
        // The caps' share of the surface (2R of L + 2R) and of the volume (4/3 R of L + 4/3 R).
        EXPECT_NEAR(static_cast<double>(caps) / kEvDraws, edge ? 2.0 / 6.0 : 1.0 / 4.0, kEvShareTolerance);
    }
}

TEST_F(zFXEmitVolumeTest, ABoxEdgePicksEachFaceOnceInSixWhateverItsArea) {
    // The sides differ so that equal shares can be told from shares by area: the z faces cover 2 *
    // 4 = 8 of a total of 88, which by area would give each 0.09 instead of 0.17.
    SetBox(2.0f, 4.0f, 6.0f, true);
    int faces[6] = {};
    for (const xVec3& p : Draw(kEvDraws)) {
        // A face point has its fixed coordinate at exactly half the dimension, so plain equality
        // finds the face. A point on no face would be counted nowhere and pull the shares below
        // 1/6.
        if (p.y == -2.0f) ++faces[0];
        else if (p.x == 1.0f) ++faces[1];
        else if (p.y == 2.0f) ++faces[2];
        else if (p.z == -3.0f) ++faces[3];
        else if (p.x == -1.0f) ++faces[4];
        else if (p.z == 3.0f) ++faces[5];
    }
    for (int f = 0; f < 6; ++f) EXPECT_NEAR(static_cast<double>(faces[f]) / kEvDraws, 1.0 / 6.0, kEvShareTolerance) << f;
    // The same box without the edge flag fills its inside, with the lower bounds included and the
    // upper ones left out.
    SetBox(2.0f, 4.0f, 6.0f, false);
    for (const xVec3& p : Draw(1000)) {
        ASSERT_TRUE(p.x >= -1.0f && p.x < 1.0f && p.y >= -2.0f && p.y < 2.0f && p.z >= -3.0f && p.z < 3.0f);
    }
}

TEST_F(zFXEmitVolumeTest, ACircleCoversItsArcAndAHeightMakesADiscOrACylinder) {
    struct Case {
        const char* what;
        float arc, height;
        bool edge;
        bool negativeY; // some points below y = 0
        float maxZ;     // points rise to near this height
        bool onRim;     // every point on the ellipse
    } cases[] = {
        {"full arc", 6.2822f, 0.0f, false, true, 0.0f, false},
        {"half arc", 3.14159265f, 0.0f, false, false, 0.0f, false},
        {"half arc rim", 3.14159265f, 0.0f, true, false, 0.0f, true},
        {"height 2 with the edge flag: the flat disc", 6.2832f, 2.0f, true, true, 0.0f, false},
        {"height 2: the cylinder", 6.2832f, 2.0f, false, true, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCircle(c.arc, c.height, c.edge);
        bool below = false;
        float top = 0.0f;
        for (const xVec3& p : Draw(20000)) {
            // The float nearest to pi lies slightly above it, so the end of a half arc can give a
            // y just below 0. The margin keeps such a point from counting as the lower half.
            below = below || p.y < -1e-6f;
            top = std::max(top, p.z);
            ASSERT_GE(p.z, 0.0f);
            // The ellipse equation for radii 2 and 1: 1 on the rim, less inside.
            const float e = p.x * p.x / 4.0f + p.y * p.y;
            ASSERT_TRUE(c.onRim ? std::fabs(e - 1.0f) < 1e-4f : e <= 1.0001f) << e;
        }
        EXPECT_EQ(below, c.negativeY);
        // Together with the check that no z is negative, a maxZ of 0 proves the shape flat; for
        // the cylinder the highest of 20000 points has to come within 0.01 of 2.
        EXPECT_NEAR(top, c.maxZ, 0.01f);
    }
}

TEST_F(zFXEmitVolumeTest, ALineWithoutRadiusEmitsAlongItsSegmentWhateverItsFlags) {
    for (int flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        // Bit 0 of the counter is the cylindrical flag and bit 1 the edge flag, so the four rounds
        // cover every combination.
        SetLine(0.0f, 0.0f, 3.0f, flags & 1, flags & 2);
        float top = 0.0f;
        for (const xVec3& p : Draw(5000)) {
            ASSERT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z >= 0.0f && p.z < 3.0f);
            top = std::max(top, p.z);
        }
        // Without this, points that all sat at the origin would pass the range check above.
        EXPECT_GT(top, 2.9f);
    }
    // A cylinder: its rim at the radius, its inside within it, from 0 to the length.
    for (bool edge : {true, false}) {
        // The two radii differ, yet the squared distance is held to 0.25 = 0.5 * 0.5: the x radius
        // sets the round section and the y radius of 0.25 does not flatten it.
        SetLine(0.5f, 0.25f, 3.0f, true, edge);
        for (const xVec3& p : Draw(2000)) {
            const float r2 = p.x * p.x + p.y * p.y;
            ASSERT_TRUE(edge ? std::fabs(r2 - 0.25f) < 1e-5f : r2 <= 0.25001f) << r2;
            ASSERT_TRUE(p.z >= 0.0f && p.z < 3.0f);
        }
    }
}

TEST_F(zFXEmitVolumeTest, ASphereEdgeLiesOnTheSurfaceAndItsVolumeWithin) {
    SetType(Zozu::VolumeType::Sphere, true);
    Volume().params.sphere.radius = 2.0f;
    for (const xVec3& p : Draw(2000)) ASSERT_NEAR(p.length(), 2.0f, 1e-4f);
    // Only the flag changes; the type and the radius of 2 stay.
    Volume().EdgeVolume = 0;
    for (FX::EmitterKind kind : {FX::EmitterKind::Particles, FX::EmitterKind::Objects}) {
        float nearest = 2.0f;
        for (const xVec3& p : Draw(20000, kind)) {
            ASSERT_LE(p.length(), 2.0001f);
            nearest = std::min(nearest, p.length());
        }
        // A picker that kept to the surface would also satisfy the upper bound, so some point must
        // fall into the inner half of the radius, for particles and for objects alike.
        EXPECT_LT(nearest, 1.0f);
    }
}

TEST_F(zFXEmitVolumeTest, BoxCornersFollowTheirNumbering) {
    // Corners 4 to 7 repeat the x and z of 0 to 3 with y turned from -2 to 2. Callers that build
    // faces from corner numbers depend on this order.
    const float expected[8][3] = {{-1, -2, -3}, {-1, -2, 3}, {1, -2, 3}, {1, -2, -3}, {-1, 2, -3}, {-1, 2, 3}, {1, 2, 3}, {1, 2, -3}};
    for (int i = 0; i < 8; ++i) {
        xVec3 c{};
        FX::Particles::Box::GetVertex(c, 1.0f, 2.0f, 3.0f, i);
        EXPECT_TRUE(c.x == expected[i][0] && c.y == expected[i][1] && c.z == expected[i][2]) << i;
    }
    // Index 8 is one past the last corner and must leave the output as it was.
    xVec3 untouched{7.0f, 8.0f, 9.0f};
    FX::Particles::Box::GetVertex(untouched, 1.0f, 2.0f, 3.0f, 8);
    EXPECT_TRUE(untouched.x == 7.0f && untouched.y == 8.0f && untouched.z == 9.0f);
}

TEST_F(zFXEmitVolumeTest, AModelWhoseShapeIsABoxEmitsFromItsCornersOrItsFaces) {
    // The vector holds half extents, so the corners lie at 1, 2 and 3 from the centre. The second
    // shape wraps the same box in a translation, which the set-up has to apply to the points.
    Held<PhysicsKit::PhysicsShape> box(PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{1, 2, 3}));
    PhysicsKit::Transform placed{};
    placed.translation = {10, 0, 0};
    Held<PhysicsKit::PhysicsShape> moved(PhysicsKit::PhysicsShape::createConvexTransform(box, placed));
    for (const PhysicsKit::PhysicsShape* shape : {box.get(), moved.get()}) {
        const float dx = shape == moved.get() ? 10.0f : 0.0f;
        emit_picker pick = nullptr;
        emit_volume_data data{};
        // With the fifth argument true the picks land on corners; the later call passes false and
        // gets points on the faces.
        ASSERT_TRUE(Model::setup_from_shape(pick, data, nullptr, shape, true, true));
        EXPECT_EQ(data.model_vert.total_vertices, 8);
        EXPECT_EQ(data.model_vert.total_surfaces, 6);
        std::set<std::vector<float>> corners;
        for (int i = 0; i < 400; ++i) {
            xVec3 p{};
            pick(p, data);
            ASSERT_TRUE(std::fabs(p.x - dx) == 1.0f && std::fabs(p.y) == 2.0f && std::fabs(p.z) == 3.0f);
            corners.insert({p.x, p.y, p.z});
        }
        // The set keeps distinct points only, so 8 means every corner was picked at least once in
        // the 400 draws.
        EXPECT_EQ(corners.size(), 8u);
        ASSERT_TRUE(Model::setup_from_shape(pick, data, nullptr, shape, false, true));
        for (int i = 0; i < 400; ++i) {
            xVec3 p{};
            pick(p, data);
            ASSERT_TRUE(std::fabs(p.x - dx) == 1.0f || std::fabs(p.y) == 2.0f || std::fabs(p.z) == 3.0f);
        }
    }
}

TEST_F(zFXEmitVolumeTest, AMeshModelEmitsFromItsVerticesAndTheStripsTriangles) {
    // Four corners of a 4 by 4 square at y = 0, split into two triangles that share the diagonal
    // from corner 1 to corner 2. The centre checked below is therefore (2, 0, 2).
    const PhysicsKit::Vec3 corners[4] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {4, 0, 4}};
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    Held<PhysicsKit::PhysicsShape> mesh(PhysicsKit::PhysicsShape::createTriangleMesh(corners, 4, indices, 2));
    emit_picker pick = nullptr;
    emit_volume_data data{};
    ASSERT_TRUE(Model::setup_from_shape(pick, data, nullptr, mesh, true, false));
    EXPECT_EQ(data.model_vert.total_vertices, 4);
    EXPECT_EQ(data.model_vert.total_surfaces, 2);
    const xVec3& c = data.model_vert.modelCenter[0];
    EXPECT_TRUE(c.x == 2.0f && c.y == 0.0f && c.z == 2.0f);
    ASSERT_TRUE(Model::setup_from_shape(pick, data, nullptr, mesh, false, true));
    for (int i = 0; i < 1000; ++i) {
        xVec3 p{};
        pick(p, data);
        ASSERT_TRUE(p.y == 0.0f && p.x >= 0.0f && p.x <= 4.0f && p.z >= 0.0f && p.z <= 4.0f);
    }
    EXPECT_FALSE(Model::setup_from_shape(pick, data, nullptr, nullptr, true, true)) << "no collision shape";
}

TEST_F(zFXEmitVolumeTest, UnknownTypesAndMissingModelsOrCurvesFailTheSetUpAndHoldNoRecord) {
    zFXParticleLocator locator;
    // No volume type has this number; the refusal must also name it in the log.
    Volume().type = 7u;
    EXPECT_FALSE(locator.activate(record_));
    EXPECT_NE(Captured().find("emission volume type 7 is unknown"), std::string::npos) << Captured();
    for (Zozu::VolumeType t : {Zozu::VolumeType::Model, Zozu::VolumeType::CurveUID}) {
        SetType(t, false);
        EXPECT_FALSE(locator.activate(record_));
    }
    // Checked after all three refusals: a failed set-up must not leave the locator holding a
    // record or the pool counting one.
    EXPECT_EQ(locator.activity, nullptr);
    EXPECT_EQ(Local::activities_used, 0);
}

TEST_F(zFXEmitVolumeTest, The257thParticleSystemGetsNoRecordAndAReleaseMovesTheLastRecordToItsHolder) {
    SetType(Zozu::VolumeType::Sphere, true);
    Volume().params.sphere.radius = 1.0f;
    static zFXParticleLocator locators[kParticleEmitVolumes + 1];
    for (int i = 0; i < kParticleEmitVolumes; ++i) {
        // The radius tags each record with its locator's index plus 1, so a record can still be
        // recognised after it has moved.
        Volume().params.sphere.radius = static_cast<float>(i + 1);
        ASSERT_TRUE(locators[i].activate(record_)) << i;
    }
    EXPECT_FALSE(locators[kParticleEmitVolumes].activate(record_));
    // The pool is full here, so this can only succeed by reusing the record the locator already
    // holds.
    EXPECT_TRUE(locators[3].activate(record_)) << "a locator keeps its record";
    // Records in use stay packed at the front of the pool: the last one, index 255, is copied into
    // the gap at 3 and its holder's pointer follows. The radius of 256 proves that the contents
    // moved along with it.
    locators[3].release();
    EXPECT_EQ(Local::activities_used, kParticleEmitVolumes - 1);
    ASSERT_EQ(locators[kParticleEmitVolumes - 1].activity, &Local::activities[3]);
    EXPECT_EQ(locators[kParticleEmitVolumes - 1].activity->volume.radius, 256.0f);
    EXPECT_EQ(locators[3].activity, nullptr);
    EmitVolumesSceneExit();
    EXPECT_EQ(locators[0].activity, nullptr);
    EXPECT_EQ(Local::activities_used, 0);
}

TEST_F(zFXEmitVolumeTest, TheObjectPoolHolds128AndARecordNamesItsHolder) {
    Zozu::FXObjectSystem objRecord{};
    std::memset(&objRecord, 0, sizeof objRecord);
    // These locators still hold records when the test body ends. Being static, they are there when
    // TearDown runs the scene exit.
    static FX::Objects::zFXObjectLocator locators[FX::Objects::kObjectEmitVolumes + 1];
    for (int i = 0; i < FX::Objects::kObjectEmitVolumes; ++i) ASSERT_TRUE(locators[i].activate(objRecord)) << i;
    EXPECT_FALSE(locators[FX::Objects::kObjectEmitVolumes].activate(objRecord));
    // Freeing record 0 brings the last record into its place. The link has to be right both ways,
    // from the locator to the record and from the record to its owner.
    locators[0].release();
    ASSERT_EQ(locators[FX::Objects::kObjectEmitVolumes - 1].activity, &FX::Objects::Local::obj_activities[0]);
    EXPECT_EQ(FX::Objects::Local::obj_activities[0].owner, &locators[FX::Objects::kObjectEmitVolumes - 1]);
    EXPECT_EQ(FX::Objects::Local::obj_activities[0].asset, &objRecord);
}

TEST_F(zFXEmitVolumeTest, LocationsAreWrittenAtTheStrideAndOffsetThroughTheTransform) {
    // With no radius each point is (0, 0, z) with z from 0 up to 2, which makes the transformed
    // result easy to predict.
    SetLine(0.0f, 0.0f, 2.0f, false, false);
    zFXParticleLocator& locator = active_;
    ASSERT_TRUE(locator.activate(record_));
    xMat4x3 m{};
    m.right = {0, 1, 0};
    m.up = {-1, 0, 0};
    // The local z axis maps to -z, so a point becomes (5, 6, 7 - z): x and y are fixed and the
    // height falls from 7 towards 5.
    m.at = {0, 0, -1};
    m.pos = {5, 6, 7};
    float out[3][6] = {};
    // The stride is one row of six floats, 24 bytes, and the offset of 8 bytes skips two floats,
    // so a location fills elements 2 to 4 and must leave 0, 1 and 5 at zero.
    locator.make_locations(out, static_cast<int>(sizeof out[0]), 3, 8, &m);
    for (auto& row : out) {
        EXPECT_TRUE(row[0] == 0.0f && row[1] == 0.0f && row[5] == 0.0f) << "only the three floats at the offset";
        EXPECT_TRUE(row[2] == 5.0f && row[3] == 6.0f && row[4] <= 7.0f && row[4] > 5.0f);
    }
}

} // namespace
