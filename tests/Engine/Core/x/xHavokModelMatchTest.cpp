/*
 * Checks how a physics object poses a graphics model from its rigid bodies, and how the bodies are
 * placed from the model. A description from Bodies() becomes a mesh through Mesh(), and Create()
 * builds the object from that mesh. A test then moves bodies or joints, calls one of the two match
 * functions and compares the result with placements worked out by hand. Skinned models are posed
 * through a joint table that ties joints to bodies, models of rigid parts through their child
 * transforms. The last two tests cover interpolation between matrices and bodies whose shape sits
 * inside transform wrappers.
 */
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokJointTable.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/System/Globals.h"
#include "tests/Engine/Core/x/KitBodyTestSupport.h"
#include "tests/Source/Engine/Graphics/ModelTestSupport.h"
#include "tests/Source/Engine/World/CollisionMeshTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using PhysicsKit::MotionQuality;
using PhysicsKit::MotionType;
using PhysicsKit::Quat;
using PhysicsKit::Transform;
using PhysicsKit::Vec3;
using Table = xHavokPhysicsObject::PhysicsJointRelativeTransforms;

constexpr float kHalfRoot2 = 0.70710678f;
// A turn of 90 degrees about z: half the angle is 45 degrees, whose sine and cosine are both
// 0.7071, held in z and w. It sends (x, y) to (-y, x), the rule behind the turned positions
// expected in the tests.
const Quat kQuarterTurnZ{0.0f, 0.0f, kHalfRoot2, kHalfRoot2};

// The high bits tell whether a body is tied to a joint or to a renderable, and the index is OR-ed
// into the low bits: kJoint | 1 ties a body to joint 1.
constexpr uint32_t kJoint = 0x4A000000u;
constexpr uint32_t kRenderable = 0x52000000u;

// One small sphere and one body per (association word, position), joined in a chain by stiff springs.
PhysicsTool::PhysicsDescription Bodies(const std::vector<std::pair<uint32_t, PhysicsTool::Vec3>>& bodies) {
    PhysicsTool::PhysicsDescription d;
    d.layer = 4;
    d.shapes.emplace_back();
    d.shapes[0].radius = 0.1f;
    d.systems.emplace_back();
    for (const auto& [word, at] : bodies) {
        PhysicsTool::Body b;
        b.mass = 1.0f;
        b.userData = word;
        b.position = at;
        d.systems[0].bodies.push_back(b);
    }
    // Starts at 1 because a spring joins a body to the one before it: two bodies get one spring,
    // and a single body gets none.
    for (size_t i = 1; i < bodies.size(); ++i) {
        PhysicsTool::Constraint spring;
        spring.bodyA = static_cast<uint32_t>(i - 1);
        spring.bodyB = static_cast<int32_t>(i);
        spring.springLength = 1.0f;
        d.systems[0].constraints.push_back(spring);
    }
    return d;
}

// Goes through the object's own conversion from physics to graphics transforms, so an expected
// joint can be written as the rotation and position a body would have.
Math::Matrix43 Turned(const Quat& q, float x, float y, float z) {
    Math::Matrix43 m;
    xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform({q, {x, y, z}}, m);
    return m;
}

void ExpectPlacement(const Math::Matrix43& got, const Math::Matrix43& want, const char* what) {
    // A row is read as four floats in a run from data.x: columns 0 to 2 hold the axes and column 3
    // the translation, so a wrong position shows up as column 3.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR((&got.v[r].data.x)[c], (&want.v[r].data.x)[c], 1e-5f) << what << " row " << r << " column " << c;
    }
}

void ExpectAt(const Vec3& got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got.x, x, 1e-5f) << what;
    EXPECT_NEAR(got.y, y, 1e-5f) << what;
    EXPECT_NEAR(got.z, z, 1e-5f) << what;
}

class xHavokModelMatchTest : public CollisionMeshTestOn<ModelFixtureOn<WorldTest>> {
protected:
    void SetUp() override {
        CollisionMeshTestOn::SetUp();
        kit_.Track(object_);
        kit_.Track(second_);
    }
    void TearDown() override {
        // The order is the reverse of the set-up: the meshes go back first, then the kit is
        // released, and the base fixture, which was set up before the objects were tracked, goes
        // last.
        GiveBackMeshes();
        kit_.Release();
        CollisionMeshTestOn::TearDown();
    }

    // A skin whose joints bind at the given positions (unturned), each hanging from `parents`.
    void MakeSkin(const std::vector<uint8_t>& parents, const std::vector<PhysicsTool::Vec3>& binds) {
        // The cluster is handed pointers into these vectors, so they are members rather than
        // locals, and they must have their final size before Set() is called below.
        jointParents_ = parents;
        invBind_.assign(12 * binds.size(), BE<float>(0.0f));
        for (size_t j = 0; j < binds.size(); ++j) {
            for (int row = 0; row < 3; ++row) {
                // Each joint has 12 floats, three rows of four. 5 * row hits the diagonal (0, 5,
                // 10) and 4 * row + 3 the translation (3, 7, 11). An unturned joint at (0, 1, 0)
                // thus gets -1 at element 7 of its block, which undoes its bind position.
                invBind_[12 * j + 5 * row] = 1.0f;
                invBind_[12 * j + 4 * row + 3] = -binds[j][row];
            }
        }
        section_.start = 0;
        // The counts are narrowed to eight bits here and below, so a test skin can have at most
        // 255 joints.
        section_.size = static_cast<uint8_t>(binds.size());
        cluster_.parentIndices.Set(jointParents_.data());
        cluster_.sections.Set(&section_);
        cluster_.invBindMat.Set(invBind_.data());
        cluster_.sectionCount = 1;
        cluster_.jointCount = static_cast<uint8_t>(binds.size());
        evaluator_.transformCount = static_cast<uint8_t>(binds.size());
        skeleton_.Create(&evaluator_, 1, &callback_, nullptr, 0, &cluster_, 1, static_cast<int>(binds.size()), nullptr, 0, 0);
        // The skeleton has to be filled in by now, since the prototype gets its address and the
        // model is made after that. The empty Tree means that no rigid parts are asked for.
        MakePrototype(Tree{}, &skeleton_);
        MakeModel();
    }

    // A mesh made of a blob of the physics data of `d`.
    const World::CollisionMeshBlobEntity* Mesh(const PhysicsTool::PhysicsDescription& d) {
        // Each call uses the next id after kMesh, so a test can make several meshes without two of
        // them sharing an id.
        const World::CollisionMeshBlobEntity* mesh = MadeMesh(kMesh + meshCount_++, CollisionMeshBytes(d));
        EXPECT_TRUE(mesh && mesh->physicsDataContainer) << Captured();
        return mesh;
    }

    // With a null `withModel` the object is built without a joint table, which the sharing test
    // and the test of the missing table rely on.
    bool Create(xHavokPhysicsObject& o, const World::CollisionMeshBlobEntity* mesh, const Graphics::Model* withModel, const Transform& at = {}) {
        return o.CreateFromPackedData(withModel, mesh, at, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, MotionQuality::Moving, MotionType::Dynamic,
                                      eDynamicSimpleObjLayer, {1, 1, 1}, nullptr);
    }

    // The skinned two-bone ragdoll: joint 0 binds at the origin, joint 1 one unit up; each body sits
    // half a unit above its joint.
    void MakeTwoBones() {
        // kRootJoint gives joint 0 no parent, and the 0 after it hangs joint 1 from joint 0. Seen
        // from its body, either joint lies at (0, -0.5, 0): 0 - 0.5 for joint 0 and 1 - 1.5 for
        // joint 1.
        MakeSkin({Graphics::kRootJoint, 0}, {{0, 0, 0}, {0, 1, 0}});
        ASSERT_TRUE(Create(object_, Mesh(Bodies({{kJoint | 0, {0, 0.5f, 0}}, {kJoint | 1, {0, 1.5f, 0}}})), &model));
    }

    // Writes an animated pose into this frame's joint buffer, as the animation does.
    void Animate(const std::vector<Math::Matrix43>& joints) {
        bool advanced = false;
        // Asking for the next matrices is what makes the pose count as this frame's, so a test
        // raises Globals::updateFrameNumber before it calls this helper. Writing through
        // GetJointMatrices() does not have that effect.
        Math::Matrix43* buffer = model.NextJointMatrices(advanced);
        for (size_t j = 0; j < joints.size(); ++j) buffer[j] = joints[j];
    }

    KitBodies kit_;
    xHavokPhysicsObject object_, second_;
    static constexpr uint64_t kMesh = 0x3E00;
    uint64_t meshCount_ = 0;
    std::vector<uint8_t> jointParents_;
    std::vector<BE<float>> invBind_;
    Graphics::EvaluatorSkinSection section_{};
    Graphics::SkinCluster cluster_{};
    Graphics::Skeleton::EvaluatorInfo evaluator_{};
    Graphics::Skeleton::EvaluatorCallback callback_{false};
    Graphics::Skeleton skeleton_;
};

TEST_F(xHavokModelMatchTest, TheJointTableTiesEachDrivenJointToItsBodyAndTheRestToTheirChains) {
    // Three joints in a chain; one body drives joint 1. Joint 0 has no driven ancestor, so it follows
    // the root body's joint; joint 2 follows its parent.
    MakeSkin({Graphics::kRootJoint, 0, 1}, {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}});
    ASSERT_TRUE(Create(object_, Mesh(Bodies({{kJoint | 1, {2, 1, 0}}})), &model));
    ASSERT_NE(object_.jointTable, nullptr);
    const Table& t = *object_.jointTable;
    ASSERT_EQ(t.bodyRelativeJointTransforms.size(), 3);
    // The only body drives joint 1, so joint 1 is the one that undriven joints without a driven
    // ancestor are measured from.
    EXPECT_EQ(t.rootRigidBodyJointIndex, 1);
    struct Case {
        int joint;
        int body;
        Table::TransformSpace space;
        // Each value is a difference of bind positions. Joint 0 from joint 1: y = 0 - 1 = -1.
        // Joint 1 from its body at (2, 1, 0): x = 0 - 2 = -2 and y = 1 - 1 = 0. Joint 2 from its
        // parent: y = 3 - 1 = 2.
        float x, y; // the entry's translation: where the joint binds in the space named
    };
    const Case cases[] = {
        {0, -1, Table::ROOT_RIGID_BODY_JOINT_RELATIVE, 0, -1},
        {1, 0, Table::RIGID_BODY_RELATIVE, -2, 0},
        {2, -1, Table::PARENT_JOINT_RELATIVE, 0, 2},
    };
    for (const Case& c : cases) {
        const Table::RelativeJointEntry& e = t.bodyRelativeJointTransforms[c.joint];
        EXPECT_EQ(e.rigidBodyIndex, c.body) << "joint " << c.joint;
        EXPECT_EQ(e.transformSpace, c.space) << "joint " << c.joint;
        ExpectPlacement(e.mat, Translation(c.x, c.y, 0), "entry");
    }
    // Moving the body a quarter turn about z carries the whole chain with it.
    object_.GetRigidBody(0)->setTransform({kQuarterTurnZ, {5, 0, 0}});
    object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, false);
    const Math::Matrix43* joints = model.GetJointMatrices();
    // The entries are turned and added up along the chain. Joint 1: (-2, 0) turns to (0, -2),
    // added to (5, 0) gives (5, -2). Joint 0: (0, -1) turns to (1, 0), giving (6, -2). Joint 2:
    // (0, 2) turns to (-2, 0), giving (3, -2).
    ExpectPlacement(joints[1], Turned(kQuarterTurnZ, 5, -2, 0), "the driven joint");
    ExpectPlacement(joints[0], Turned(kQuarterTurnZ, 6, -2, 0), "the joint below the root body's");
    ExpectPlacement(joints[2], Turned(kQuarterTurnZ, 3, -2, 0), "the joint hanging from it");
}

TEST_F(xHavokModelMatchTest, ATwoBoneRagdollPosedFromItsBodiesGivesTheBonesMatrices) {
    MakeTwoBones();
    struct Case {
        const char* what;
        float rootX;
        // When set, each joint matrix is also multiplied by its inverse bind matrix. That takes
        // joint 1 from (3, 2.5, 0) to (3, 1.5, 0); joint 0 binds at the origin and keeps its
        // matrix.
        bool applyInvBind;
        Math::Matrix43 joint0, joint1;
    };
    // Body 0 turned a quarter about z at (5, 0, 0) puts joint 0 half a unit along -y of the body
    // turned: (5.5, 0, 0); body 1 unturned at (3, 3, 0) puts joint 1 at (3, 2.5, 0).
    const Case cases[] = {
        {"model space", 0, false, Turned(kQuarterTurnZ, 5.5f, 0, 0), Translation(3, 2.5f, 0)},
        {"model root at x = 1", 1, false, Turned(kQuarterTurnZ, 4.5f, 0, 0), Translation(2, 2.5f, 0)},
        {"skinning matrices", 0, true, Turned(kQuarterTurnZ, 5.5f, 0, 0), Translation(3, 1.5f, 0)},
    };
    for (const Case& c : cases) {
        // Bodies are placed in the world but joint matrices are relative to the model's root. With
        // the root at x = 1 the same bodies therefore give joints one unit lower in x: 5.5 becomes
        // 4.5 and 3 becomes 2.
        model.rootTransform = Translation(c.rootX, 0, 0);
        object_.GetRigidBody(0)->setTransform({kQuarterTurnZ, {5, 0, 0}});
        object_.GetRigidBody(1)->setTransform({{}, {3, 3, 0}});
        object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, c.applyInvBind);
        ExpectPlacement(model.GetJointMatrices()[0], c.joint0, c.what);
        ExpectPlacement(model.GetJointMatrices()[1], c.joint1, c.what);
    }
}

// The blend works on each joint relative to its parent, not on model-space positions. Joint 1 sits
// at (0, 1, 0) from joint 0 in both poses, so halfway it is that offset turned by 45 degrees,
// (-0.7071, 0.7071, 0). A straight mix of the model-space positions (0, 1, 0) and (-1, 0, 0) would
// give (-0.5, 0.5, 0) and shorten the bone.
TEST_F(xHavokModelMatchTest, TheRagdollBlendsWithThisFramesAnimationJointByJoint) {
    MakeTwoBones();
    // Physics: the whole chain turned a quarter about z around joint 0 at the origin.
    const Math::Matrix43 physics0 = Turned(kQuarterTurnZ, 0, 0, 0), physics1 = Turned(kQuarterTurnZ, -1, 0, 0);
    // Animation: the bind pose.
    const Math::Matrix43 anim0 = Translation(0, 0, 0), anim1 = Translation(0, 1, 0);
    // 0.3926991 is an eighth of pi, half of 45 degrees, as a quaternion takes half the angle.
    const Quat eighthTurnZ{0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)};
    struct Case {
        const char* what;
        float blend;
        bool animatedThisFrame;
        Math::Matrix43 joint0, joint1;
    };
    const Case cases[] = {
        {"blend 0 leaves the animation", 0.0f, true, anim0, anim1},
        {"blend 1 is the physics pose", 1.0f, true, physics0, physics1},
        {"blend 0.5 turns each joint halfway", 0.5f, true, Turned(eighthTurnZ, 0, 0, 0), Turned(eighthTurnZ, -kHalfRoot2, kHalfRoot2, 0)},
        {"blend 0.5 without animation this frame is the physics pose", 0.5f, false, physics0, physics1},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so that the pose animated in the case before does not count
        // as this frame's.
        ++Globals::updateFrameNumber;
        // Without animation the matrices are set to zero instead. If the match blended with that
        // stale buffer, the result would differ from the physics pose and the last case would
        // fail.
        if (c.animatedThisFrame) Animate({anim0, anim1});
        else model.GetJointMatrices()[0] = model.GetJointMatrices()[1] = Math::_matZero;
        // Turned, the offset (0, -0.5) from body to joint becomes (0.5, 0), so the bodies at x =
        // -0.5 and x = -1.5 put the joints at x = 0 and x = -1, the physics pose above.
        object_.GetRigidBody(0)->setTransform({kQuarterTurnZ, {-0.5f, 0, 0}});
        object_.GetRigidBody(1)->setTransform({kQuarterTurnZ, {-1.5f, 0, 0}});
        object_.MatchRenderedModelToPhysics(model, c.blend, JointTransformSpace::MODEL_SPACE, false);
        ExpectPlacement(model.GetJointMatrices()[0], c.joint0, c.what);
        ExpectPlacement(model.GetJointMatrices()[1], c.joint1, c.what);
    }
}

TEST_F(xHavokModelMatchTest, BodiesPlacedFromTheModelPoseItBackAndReportItsRoot) {
    MakeTwoBones();
    // Joint 1 is one unit up the y axis of joint 0, which the turn points along -x, so it lies at
    // 2 - 1 = 1. With the root at x = 1 the joints stand at x = 3 and x = 2 in the world.
    const Math::Matrix43 joint0 = Turned(kQuarterTurnZ, 2, 0, 0), joint1 = Turned(kQuarterTurnZ, 1, 0, 0);
    struct Case {
        const char* what;
        JointTransformSpace space;
        bool animatedThisFrame;
        float body0x, body0y; // body 0: where joint 0 puts it, half a unit up the joint's y axis
        float placedX;        // the object's placement: the model's origin as joint 0 carries it
        Math::Matrix43 pose0, pose1;
    };
    const Math::Matrix43 bind1 = Translation(1, 1, 0);
    const Case cases[] = {
        {"model-space joints", JointTransformSpace::MODEL_SPACE, true, 2.5f, 0, 3, Turned(kQuarterTurnZ, 3, 0, 0), Turned(kQuarterTurnZ, 2, 0, 0)},
        {"skinning matrices", JointTransformSpace::MODEL_INV_BIND_SPACE, true, 2.5f, 0, 3, Turned(kQuarterTurnZ, 3, 0, 0),
         Turned(kQuarterTurnZ, 2, 0, 0)},
        {"no animation this frame: the bind pose", JointTransformSpace::MODEL_SPACE, false, 1, 0.5f, 1, Translation(1, 0, 0), bind1},
    };
    for (const Case& c : cases) {
        // In the last case the joint buffer still holds the pose of an earlier frame. Expecting
        // the bind pose there shows that an old pose is not used to place the bodies.
        ++Globals::updateFrameNumber;
        model.rootTransform = Translation(1, 0, 0);
        // As skinning matrices, joint 1's matrix carries its inverse bind (one unit down).
        const Math::Matrix43 skin1 = c.space == JointTransformSpace::MODEL_INV_BIND_SPACE ? Turned(kQuarterTurnZ, 2, 0, 0) : joint1;
        if (c.animatedThisFrame) Animate({joint0, skin1});
        object_.MatchPhysicsToRenderedModel(model, c.space);
        // Joint 0 is at x = 3 in the world and its body half a unit along the turned y axis, so at
        // 3 - 0.5 = 2.5. In the bind pose nothing is turned and the body is at (1, 0.5, 0).
        ExpectAt(object_.GetRigidBody(0)->position(), c.body0x, c.body0y, 0, c.what);
        // Posing the model from the bodies gives the pose back.
        ExpectAt(object_.GetTransform().translation, c.placedX, 0, 0, c.what);
        ++Globals::updateFrameNumber;
        object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, false);
        Math::Matrix43 world0, world1;
        // The match writes joints relative to the root, so the root is multiplied back in to
        // compare them in the world.
        Math::Mul(world0, model.rootTransform, model.GetJointMatrices()[0]);
        Math::Mul(world1, model.rootTransform, model.GetJointMatrices()[1]);
        ExpectPlacement(world0, c.pose0, c.what);
        ExpectPlacement(world1, c.pose1, c.what);
    }
}

TEST_F(xHavokModelMatchTest, ARagdollReportsThePlacementItWasMadeAtAndSetTransformMovesItRigidly) {
    MakeSkin({Graphics::kRootJoint, 0}, {{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(Create(object_, Mesh(Bodies({{kJoint | 0, {0, 0.5f, 0}}, {kJoint | 1, {0, 1.5f, 0}}})), &model, {{}, {10, 0, 0}}));
    ExpectAt(object_.GetTransform().translation, 10, 0, 0, "as made");
    object_.SetTransform(Transform{kQuarterTurnZ, {0, 0, 4}});
    const Transform t = object_.GetTransform();
    ExpectAt(t.translation, 0, 0, 4, "after SetTransform");
    // A quaternion and its negative are the same rotation, so the sign of z is dropped before
    // comparing.
    EXPECT_NEAR(std::fabs(t.rotation.z), kHalfRoot2, 1e-5f);
    // Body 1 was packed at (0, 1.5, 0). The quarter turn takes that to (-1.5, 0, 0), and the
    // object's new place adds 4 in z.
    ExpectAt(object_.GetRigidBody(1)->position(), -1.5f, 0, 4, "body 1 turned with the object");
}

TEST_F(xHavokModelMatchTest, ObjectsOfOneMeshShareOneJointTableUntilTheLastGoes) {
    MakeTwoBones();
    // The second object must be made from this very mesh, because the table is found by mesh.
    const World::CollisionMeshBlobEntity* mesh = object_.packedPhysicsData;
    ASSERT_TRUE(Create(second_, mesh, &model));
    ASSERT_EQ(second_.jointTable, object_.jointTable);
    EXPECT_EQ(object_.jointTable->referenceCount(), 2);
    // The count is of tables, not of references, and is not tied to this fixture's objects, so the
    // 1 also needs tables from earlier tests to be gone.
    EXPECT_EQ(xHavokJointTable::Count(), 1);
    // An object made without the skeleton holds no reference: cleaning it leaves the table alone.
    xHavokPhysicsObject plain;
    ASSERT_TRUE(Create(plain, mesh, nullptr));
    plain.Cleanup();
    EXPECT_EQ(second_.jointTable->referenceCount(), 2);
    object_.Cleanup();
    EXPECT_EQ(second_.jointTable->referenceCount(), 1);
    EXPECT_EQ(xHavokJointTable::Count(), 1);
    second_.Cleanup();
    EXPECT_EQ(xHavokJointTable::Count(), 0);
    EXPECT_EQ(xHavokJointTable::Find(mesh), nullptr);
}

TEST_F(xHavokModelMatchTest, ASkinnedModelWithoutAJointTableFollowsWithItsRootAndSaysSo) {
    MakeSkin({Graphics::kRootJoint, 0}, {{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(Create(object_, Mesh(Bodies({{kJoint | 0, {0, 0.5f, 0}}, {kJoint | 1, {0, 1.5f, 0}}})), nullptr, {{}, {7, 0, 0}}));
    // Drops what was reported while the object was made, so that the search below sees just the
    // two match calls.
    ClearCaptured();
    object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, false);
    // A second call with the same object, to check that the message is not repeated each time the
    // model is matched.
    object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, false);
    const std::string said = Captured();
    EXPECT_NE(said.find("no joint table"), std::string::npos) << said;
    // If the first and the last place where the text is found are the same, it occurs exactly
    // once.
    EXPECT_EQ(said.find("no joint table"), said.rfind("no joint table")) << "said once";
    // With no table to place single joints, the object's placement at x = 7 goes to the model's
    // root.
    EXPECT_NEAR(model.rootTransform.GetPos().GetScalarX(), 7.0f, 1e-5f);
}

class xHavokRigidPartsTest : public xHavokModelMatchTest {
protected:
    // Two parts hanging from the root at (0, 1, 0) and (0, 2, 0); renderable r is placed by slot
    // `slots[r]`.
    void MakeParts(const std::vector<uint16_t>& slots) {
        // Slot 0 is the root and slot n is child transform n - 1, so {1, 2} gives each renderable
        // a part of its own, while a slot of 0 leaves a renderable on the root.
        MakePrototype(Tree{{0, 0}, 2, slots});
        MakeModel();
    }
};

TEST_F(xHavokRigidPartsTest, EachBodyPlacesItsRenderablesPartFromTheRootAndBack) {
    MakeParts({1, 2});
    ASSERT_TRUE(Create(object_, Mesh(Bodies({{kRenderable | 0, {3, 0, 0}}, {kRenderable | 1, {0, 0, 4}}})), &model));
    struct Case {
        const char* what;
        float rootX;
        float blend;
        // The parts are relative to the root: with the root at x = 1 the bodies at x = 3 and x = 0
        // give 2 and -1. Halfway, part 0 is the middle of (0, 1, 0) and (3, 0, 0), and part 1 the
        // middle of (0, 2, 0) and (0, 0, 4).
        Math::Matrix43 part0, part1;
    };
    const Case cases[] = {
        {"the pure physics pose", 0, 1.0f, Translation(3, 0, 0), Translation(0, 0, 4)},
        {"relative to a moved root", 1, 1.0f, Translation(2, 0, 0), Translation(-1, 0, 4)},
        {"halfway from the model's pose", 0, 0.5f, Translation(1.5f, 0.5f, 0), Translation(0, 1, 2)},
    };
    for (const Case& c : cases) {
        // The match overwrites the child transforms, so the starting pose is set again for each
        // case. Otherwise the halfway case would blend from the result of the case before.
        model.SetRootTransform(Translation(c.rootX, 0, 0));
        model.SetChildTransform(0, Translation(0, 1, 0));
        model.SetChildTransform(1, Translation(0, 2, 0));
        model.CommitWorldTransformDetached();
        object_.GetRigidBody(0)->setTransform({{}, {3, 0, 0}});
        object_.GetRigidBody(1)->setTransform({{}, {0, 0, 4}});
        object_.MatchRenderedModelToPhysics(model, c.blend, JointTransformSpace::MODEL_SPACE, false);
        ExpectPlacement(model.childTransforms[0], c.part0, c.what);
        ExpectPlacement(model.childTransforms[1], c.part1, c.what);
    }
    // Back: the bodies go where the parts are drawn.
    model.SetRootTransform(Translation(0, 0, 0));
    model.SetChildTransform(0, Translation(0, 1, 0));
    model.CommitWorldTransformDetached();
    object_.MatchPhysicsToRenderedModel(model, JointTransformSpace::MODEL_SPACE);
    ExpectAt(object_.GetRigidBody(0)->position(), 0, 1, 0, "body of part 0");
}

TEST_F(xHavokRigidPartsTest, ABodyOfAPartPlacedByTheRootMovesNothingAndSaysSo) {
    // Renderable 0 is placed by slot 0, the root itself, so its body has no part to move.
    MakeParts({0, 2});
    ASSERT_TRUE(Create(object_, Mesh(Bodies({{kRenderable | 0, {3, 0, 0}}, {kRenderable | 1, {0, 0, 4}}})), &model));
    ClearCaptured();
    object_.MatchRenderedModelToPhysics(model, 1.0f, JointTransformSpace::MODEL_SPACE, false);
    EXPECT_NE(Captured().find("drives the model's root"), std::string::npos) << Captured();
    // Body 0 is at x = 3, so an identity root shows that its placement was not passed on to the
    // whole model.
    ExpectPlacement(model.rootTransform, Math::_matIdentity, "the root");
    ExpectPlacement(model.childTransforms[1], Translation(0, 0, 4), "the other part still follows its body");
}

TEST(xHavokTransformBlendTest, InterpolationDropsScaleAndMovesAlongTheShorterArc) {
    Math::Matrix43 a = Translation(2, 0, 0);
    // Gives `a` axes of length 3. Even at blend 0 the result must have unit axes, so it is not
    // simply a copy of `a`.
    Math::Mul(a, Math::MATRIX_OP_SCALE, a, Math::Vector(3, 3, 3));
    const Math::Matrix43 b = Turned(kQuarterTurnZ, 0, 4, 0);
    const Quat eighthTurnZ{0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f)};
    struct Case {
        float blend;
        Math::Matrix43 want;
    };
    // Halfway, the position is the mean of (2, 0, 0) and (0, 4, 0), which is (1, 2, 0), and the
    // turn is 45 degrees. The longer way round would stop at -135 degrees.
    for (const Case& c : {Case{0.0f, Translation(2, 0, 0)}, Case{1.0f, b}, Case{0.5f, Turned(eighthTurnZ, 1, 2, 0)}}) {
        Math::Matrix43 out;
        xHavokPhysicsObject::InterpolateTransformsNoScale(out, a, b, c.blend);
        ExpectPlacement(out, c.want, "blend");
    }
    // A half turn about x: the trace is not positive, so the largest diagonal element leads.
    const Quat halfTurnX{1.0f, 0.0f, 0.0f, 0.0f};
    Math::Matrix43 out;
    // The diagonal is 1, -1, -1 with a sum of -1, and w is 0, so the quaternion cannot be found by
    // dividing by w. Both ends are equal, so the blend has to return the same matrix.
    xHavokPhysicsObject::InterpolateTransformsNoScale(out, Turned(halfTurnX, 0, 0, 0), Turned(halfTurnX, 0, 0, 0), 0.5f);
    ExpectPlacement(out, Turned(halfTurnX, 0, 0, 0), "half turn");
}

TEST_F(xHavokModelMatchTest, AWrappedShapeLandsWhereItsBodyIsAsked) {
    kit_.Start();
    PhysicsKit::PhysicsShape* ball = PhysicsKit::PhysicsShape::createSphere(0.5f);
    PhysicsKit::PhysicsShape* inner = PhysicsKit::PhysicsShape::createConvexTransform(ball, {{}, {0, 1, 0}});
    PhysicsKit::PhysicsShape* outer = PhysicsKit::PhysicsShape::createConvexTransform(inner, {kQuarterTurnZ, {2, 0, 0}});
    // The child sits at (2, 0, 0) · quarter turn · (0, 1, 0): (1, 0, 0), turned.
    const Transform flat = xHavokPhysicsObject::GetFlattenedTransform(outer);
    ExpectAt(flat.translation, 1, 0, 0, "flattened");
    ASSERT_TRUE(object_.CreateFromCollisionShape(outer, {1, 1, 1}, {}, eDynamicSimpleObjLayer, MotionType::Dynamic, 1.0f, 0.5f, 0.0f, 0.0f, 0.05f,
                                                 MotionQuality::Moving, nullptr));
    PhysicsKit::PhysicsBody* body = object_.GetRigidBody(0);
    // The body itself does not go to (5, 5, 5). Undoing the flattened transform puts it at (5, 6,
    // 5), turned back by a quarter, and from there the child's offset (1, 0, 0) turns to (0, -1,
    // 0) and lands on the target.
    xHavokPhysicsObject::SetFlattenedHKTransform(body, {{}, {5, 5, 5}});
    // Body at T · inv(D): its child shape lands on (5, 5, 5).
    const Transform childAt = xHavokTransform::Mul(body->transform(), flat);
    ExpectAt(childAt.translation, 5, 5, 5, "child");
    // The body's turn and the wrapper's turn cancel out, which leaves no rotation.
    EXPECT_NEAR(childAt.rotation.w, 1.0f, 1e-5f);
    // The test gives back the reference it got from each create call, the outermost wrapper first.
    outer->removeReference();
    inner->removeReference();
    ball->removeReference();
}

} // namespace
