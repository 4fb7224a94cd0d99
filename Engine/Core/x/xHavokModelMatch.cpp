// Matching a rendered model with the bodies of its entity physics object: posing the model from the
// bodies (its root, its skin joints through the blob's joint table, optionally blended with this
// frame's animation, or one rigid part per body) and placing the bodies from the model's pose.
#include "Engine/Core/x/xHavokJointTable.h"
#include "Engine/Core/x/xHavokPackedSystem.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xModel.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsSystem.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/xOGModel.h"

using PhysicsKit::PhysicsBody;
using Table = xHavokPhysicsObject::PhysicsJointRelativeTransforms;

namespace {

// A skin cluster has at most 255 joints and the pose arrays live on the stack; a model with more
// transform slots than this is not posed part by part.
constexpr int kMaxPoseSlots = 256;

// A kit transform holds only a rotation and a translation, so the result carries no scale of its
// own. The body must not be null.
Math::Matrix43 BodyMatrix(const PhysicsBody* body) {
    Math::Matrix43 m;
    xHavokPhysicsObject::ConvertHKTransformToGraphicsTransform(body->transform(), m);
    return m;
}

Math::Matrix43 Inverse(const Math::Matrix43& m) {
    Math::Matrix43 o;
    Math::Invert(o, m, Math::HINT_ORTHOGONAL);
    return o;
}

// m's axes rescaled to the lengths of `like`'s.
Math::Matrix43 WithScaleOf(const Math::Matrix43& m, const Math::Matrix43& like) {
    // Normalizing first drops m's own lengths, so the new ones replace them instead of
    // multiplying: an axis of length 3 with a `like` axis of length 2 ends at 2, not 6.
    Math::Matrix43 o;
    Math::Normalize(o, m);
    Math::Mul(o, Math::MATRIX_OP_SCALE, o, like.GetScale());
    return o;
}

const Graphics::Skeleton* SkeletonOf(const Graphics::Model& model) { return model.modelProto ? model.modelProto->desc.skeleton : nullptr; }

// One flag serves every message, so after its first report an object stays quiet about other
// faults too, until Cleanup clears the flag.
void ReportOnce(const xHavokPhysicsObject& o, const char* text) {
    if (o.reportedPoseFault) return;
    o.reportedPoseFault = true;
    OSReport("%s", text);
}

// What a skinned pose reads: the skin, the joint table and the joints both cover.
struct SkinPose {
    const Graphics::Skeleton* skeleton;
    const Graphics::SkinCluster* skin;
    const Table* table;
    int joints;
    int first; ///< the skin's first joint in the model's joint buffer
};

bool SkinPoseOf(const xHavokPhysicsObject& o, const Graphics::Model& model, SkinPose& pose) {
    pose.skeleton = SkeletonOf(model);
    pose.skin = xHavokJointTable::FirstSkin(pose.skeleton);
    pose.table = o.jointTable;
    if (!pose.skin || !model.joints) return false;
    if (!pose.table) {
        ReportOnce(o, "xHavokPhysicsObject: a skinned model has no joint table for its bodies (made without its skeleton); its root follows the bodies\n");
        return false;
    }
    // Only joints the table, the skin's own arrays and the model's joint buffer all hold are posed.
    pose.first = pose.skin->jointStart;
    // The smallest of three counts wins. A table of 40 joints, a skin of 38 and a skeleton total
    // of 50 with the skin starting at 20 leave 30 joints.
    pose.joints = pose.table->bodyRelativeJointTransforms.size();
    if (pose.skin->jointCount < pose.joints) pose.joints = pose.skin->jointCount;
    if (pose.skeleton->skinJointTotal - pose.first < pose.joints) pose.joints = pose.skeleton->skinJointTotal - pose.first;
    // A skin that starts past the skeleton's total makes the difference negative; zero then poses
    // nothing.
    if (pose.joints < 0) pose.joints = 0;
    return true;
}

Math::Matrix43 BindOf(const SkinPose& pose, int j) { return xHavokJointTable::Bind(*pose.skin, j); }

// The physics model-space joints of the skin.
void PhysicsJoints(const xHavokPhysicsObject& o, const SkinPose& pose, const Math::Matrix43& invRoot, Math::Matrix43* out) {
    // Products apply from right to left: an entry's matrix takes the joint to its body, the body
    // matrix takes that to the world, and invRoot takes it to the model's space.
    const PhysicsKit::PhysicsArray<Table::RelativeJointEntry>& entries = pose.table->bodyRelativeJointTransforms;
    const int rb = pose.table->rootRigidBodyJointIndex;
    const Table::RelativeJointEntry& rootEntry = entries[rb];
    const PhysicsBody* rootBody = o.GetRigidBody(rootEntry.rigidBodyIndex);
    // The root joint is worked out before the loop because joints with a lower index than rb may
    // hang from it. GetRigidBody returns null for an index of -1 or one past the last body, and
    // identity then takes its place.
    const Math::Matrix43 rootJoint = rootBody ? Math::Product(Math::Product(invRoot, BodyMatrix(rootBody)), rootEntry.mat) : Math::_matIdentity;
    const uint8_t* parents = pose.skin->parentIndices.Get();
    for (int j = 0; j < pose.joints; ++j) {
        const Table::RelativeJointEntry& e = entries[j];
        const int p = parents[j];
        const PhysicsBody* body = o.GetRigidBody(e.rigidBodyIndex);
        // The test p < j further down matters because out[p] is written only once the loop has
        // passed it; a joint without such a parent hangs from the root joint.
        if (j == rb) out[j] = rootJoint;
        else if (e.transformSpace == Table::RIGID_BODY_RELATIVE && body) out[j] = Math::Product(Math::Product(invRoot, BodyMatrix(body)), e.mat);
        else if (e.transformSpace == Table::PARENT_JOINT_RELATIVE && p < j) out[j] = Math::Product(out[p], e.mat);
        else out[j] = Math::Product(rootJoint, e.mat);
    }
}

void PoseSkin(const xHavokPhysicsObject& o, Graphics::Model& model, const SkinPose& pose, float physicsBlend, JointTransformSpace space,
              bool applyInvBindMat) {
    // Asked before NextJointMatrices is called, so fetching the buffer here cannot change the
    // answer.
    const bool animatedThisFrame = model.JointsUpdatedThisFrame();
    bool swapped = false;
    Math::Matrix43* buffer = model.NextJointMatrices(swapped);
    if (swapped) pose.skeleton->AmendSkinMatrices(buffer, model);
    Math::Matrix43* jointMatrices = buffer + pose.first;
    // The model's root is left as the entity placed it; the bodies' world placements are turned
    // into joints relative to it.
    const Math::Matrix43 invRoot = Inverse(model.rootTransform);
    Math::Matrix43 physics[kMaxPoseSlots];
    PhysicsJoints(o, pose, invRoot, physics);
    // Without joints animated this frame there is nothing fresh to blend with, so a blend of 0.3
    // still gives the full physics pose.
    const bool blending = physicsBlend < 1.0f && animatedThisFrame;
    if (!blending) {
        for (int j = 0; j < pose.joints; ++j) jointMatrices[j] = physics[j];
    } else {
        Math::Matrix43 anim[kMaxPoseSlots];
        // The animated pose is copied out first because the loop below overwrites jointMatrices in
        // place. In MODEL_INV_BIND_SPACE each matrix is joint times inverse bind, and multiplying
        // by the bind leaves the plain model-space joint.
        for (int j = 0; j < pose.joints; ++j) anim[j] = space == JointTransformSpace::MODEL_INV_BIND_SPACE ? Math::Product(jointMatrices[j], BindOf(pose, j)) : jointMatrices[j];
        const uint8_t* parents = pose.skin->parentIndices.Get();
        const PhysicsKit::PhysicsArray<Table::RelativeJointEntry>& entries = pose.table->bodyRelativeJointTransforms;
        for (int j = 0; j < pose.joints; ++j) {
            const int p = parents[j];
            const bool hasParent = p < j;
            // Blending parent-relative matrices keeps the joints attached to their blended
            // parents. A parent-relative table entry already is that local matrix; otherwise it is
            // the inverse of the parent's physics joint times the joint's own.
            const Math::Matrix43 physicsLocal = entries[j].transformSpace == Table::PARENT_JOINT_RELATIVE && hasParent ? entries[j].mat
                                                : hasParent ? Math::Product(Inverse(physics[p]), physics[j])
                                                            : physics[j];
            const Math::Matrix43 animLocal = hasParent ? Math::Product(Inverse(anim[p]), anim[j]) : anim[j];
            Math::Matrix43 blended;
            xHavokPhysicsObject::InterpolateTransformsNoScale(blended, animLocal, physicsLocal, physicsBlend);
            // The blended parents are already written, so the local blends chain down the skin.
            const Math::Matrix43 world = hasParent ? Math::Product(jointMatrices[p], blended) : blended;
            // The interpolation leaves scale out, so the axis lengths come from the animated
            // joint.
            jointMatrices[j] = WithScaleOf(world, anim[j]);
        }
    }
    // Comes last because the blend chains through model-space parents in jointMatrices. It takes
    // the whole buffer, not just this skin's slice.
    if (applyInvBindMat) pose.skeleton->ApplyInverseBind(buffer);
}

// The slot (0 the root, s >= 1 child s - 1) that packed body i's renderable is placed by; -1 when
// its renderable is not the model's.
int RenderableSlot(const xHavokPhysicsObject& o, const Graphics::Model& model, const xHavokPackedSystem& packed, int i) {
    // The low 16 bits of the packed word are the index, so 0x4A000003 names renderable 3, and an
    // empty word names renderable 0.
    unsigned renderable = 0;
    xHavokPhysicsObject::GetGraphicsAssociationDataFromRigidBody(packed.Body(i).userData.Get(), renderable);
    if (renderable >= model.renderableCount || !model.renderableTransformMap) {
        ReportOnce(o, "xHavokPhysicsObject: a body names a renderable the model does not have; it moves no part\n");
        return -1;
    }
    return model.renderableTransformMap[renderable];
}

// The same for posing a part: a body of a renderable placed by the root moves no part, as the root
// is the entity's to place.
int PartSlot(const xHavokPhysicsObject& o, const Graphics::Model& model, const xHavokPackedSystem& packed, int i) {
    const int s = RenderableSlot(o, model, packed, i);
    if (s != 0) return s;
    ReportOnce(o, "xHavokPhysicsObject: a body drives the model's root as a part; the root is left to the entity\n");
    return -1;
}

// w needs room for kMaxPoseSlots matrices. The root takes one slot, so 255 children fit and 256 do
// not; the count is checked before anything is written.
bool WorldSlots(const xHavokPhysicsObject& o, Graphics::Model& model, Math::Matrix43* w) {
    if (model.GetChildTransformCount() + 1 > kMaxPoseSlots) {
        ReportOnce(o, "xHavokPhysicsObject: a model has too many parts to follow its bodies part by part\n");
        return false;
    }
    model.CalcWorldChildTransforms(w);
    return true;
}

// Runs in two passes: the first puts the bodies' placements into the world slots, the second turns
// those slots into parent-relative transforms. In a single pass a part could be measured against a
// parent whose own body had not been applied yet.
void PoseRigidParts(const xHavokPhysicsObject& o, Graphics::Model& model, float physicsBlend) {
    xHavokPackedSystem packed;
    Math::Matrix43 w[kMaxPoseSlots];
    if (!xHavokPackedSystem::Of(o.packedPhysicsData, packed) || !WorldSlots(o, model, w)) return;
    // CreateFromPackedData stops at the first body it cannot make, so the bodies that exist are
    // the first ones of the packed list and index i matches in both.
    const int bodies = o.GetRigidBodyCount() < packed.BodyCount() ? o.GetRigidBodyCount() : packed.BodyCount();
    for (int i = 0; i < bodies; ++i) {
        const int s = PartSlot(o, model, packed, i);
        if (s < 0) continue;
        const Math::Matrix43 body = BodyMatrix(o.GetRigidBody(i));
        // w[s] starts as the part's current world placement, which is what physics is blended
        // with.
        if (physicsBlend < 1.0f) xHavokPhysicsObject::InterpolateTransformsNoScale(w[s], w[s], body, physicsBlend);
        else w[s] = body;
    }
    for (int i = 0; i < bodies; ++i) {
        const int s = PartSlot(o, model, packed, i);
        if (s < 0) continue;
        const int p = model.childTransformParents[s - 1];
        const Math::Matrix43& parentBind = p == 0 ? model.rootTransform : model.modelProto->GetChildTransform(p - 1);
        const Math::Matrix43& partBind = model.modelProto->GetChildTransform(s - 1);
        const Math::Matrix43 local = Math::Product(Inverse(w[p]), w[s]);
        // Serves only for its scale. Body matrices carry none, so the part's bind size relative to
        // its parent is multiplied back in.
        const Math::Matrix43 bindLocal = Math::Product(Inverse(parentBind), partBind);
        Math::Matrix43 scaled;
        Math::Mul(scaled, Math::MATRIX_OP_SCALE, local, bindLocal.GetScale());
        model.SetTransform(s, scaled);
    }
}

Math::Matrix43 RootPlacement(const xHavokPhysicsObject& o) {
    Math::Matrix43 m = Math::_matIdentity;
    o.GetTransform(m);
    return m;
}

} // namespace

void xHavokPhysicsObject::MatchRenderedModelToPhysics(Graphics::Model& model, float physicsBlend, JointTransformSpace space, bool applyInvBindMat) const {
    if (physicsObjectType == NONE || !physicsSystem) return;
    // Shape objects move the whole model rigidly, so the blend has no effect on them.
    if (physicsObjectType != SYSTEM) {
        model.SetRootTransform(RootPlacement(*this));
        return;
    }
    if (physicsBlend <= 0.0f) return;
    const Graphics::Skeleton* skeleton = SkeletonOf(model);
    if (!skeleton || skeleton->skinJointTotal == 0) {
        PoseRigidParts(*this, model, physicsBlend);
        return;
    }
    SkinPose pose{};
    if (SkinPoseOf(*this, model, pose)) PoseSkin(*this, model, pose, physicsBlend, space, applyInvBindMat);
    else model.SetRootTransform(RootPlacement(*this));
}

void xHavokPhysicsObject::MatchPhysicsToRenderedModel(Graphics::Model& model, JointTransformSpace space) {
    if (physicsObjectType == NONE || !physicsSystem) return;
    if (physicsObjectType != SYSTEM) {
        if (PhysicsBody* b = GetRigidBody(0)) b->setTransform(ConvertGraphicsTransformToHKTransform(model.rootTransform));
        return;
    }
    const Graphics::Skeleton* skeleton = SkeletonOf(model);
    if (!skeleton || skeleton->skinJointTotal == 0) {
        xHavokPackedSystem packed;
        Math::Matrix43 w[kMaxPoseSlots];
        if (!xHavokPackedSystem::Of(packedPhysicsData, packed) || !WorldSlots(*this, model, w)) return;
        for (int i = 0; i < GetRigidBodyCount() && i < packed.BodyCount(); ++i) {
            // RenderableSlot is used here and not PartSlot, because a body placed by the root can
            // be set from w[0].
            const int s = RenderableSlot(*this, model, packed, i);
            if (s >= 0) SetFlattenedHKTransform(GetRigidBody(i), ConvertGraphicsTransformToHKTransform(w[s]));
        }
        return;
    }
    SkinPose pose{};
    if (!SkinPoseOf(*this, model, pose)) {
        SetTransform(ConvertGraphicsTransformToHKTransform(model.rootTransform));
        return;
    }
    const bool updated = model.JointsUpdatedThisFrame();
    const Math::Matrix43* jointMatrices = model.GetJointMatrices() + pose.first;
    const PhysicsKit::PhysicsArray<Table::RelativeJointEntry>& entries = pose.table->bodyRelativeJointTransforms;
    // The builder gives each body at most one joint, so once as many joints are found as there are
    // bodies, the rest of the skin can be skipped.
    int found = 0;
    for (int j = 0; j < pose.joints && found < GetRigidBodyCount(); ++j) {
        const Table::RelativeJointEntry& e = entries[j];
        PhysicsBody* body = GetRigidBody(e.rigidBodyIndex);
        if (e.rigidBodyIndex < 0 || !body) continue;
        // Joint matrices not updated this frame are not read; the bind pose is used in their
        // place.
        const Math::Matrix43 modelSpace = !updated                                             ? BindOf(pose, j)
                                          : space == JointTransformSpace::MODEL_INV_BIND_SPACE ? Math::Product(jointMatrices[j], BindOf(pose, j))
                                                                                               : jointMatrices[j];
        const Math::Matrix43 world = Math::Product(model.rootTransform, modelSpace);
        // The table holds inverse body times joint, so the joint times the inverse of e.mat gives
        // the body back.
        body->setTransform(ConvertGraphicsTransformToHKTransform(Math::Product(world, Inverse(e.mat))));
        ++found;
    }
}

namespace {

// A game instance's root (its rows are the axes) as a graphics matrix (whose columns are).
Math::Matrix43 InstanceRoot(const World::xOGModel& model) {
    // Component r of every instance row becomes row r of the result. A root at (5, 0, 2) keeps
    // these numbers in its row 3, and they end up as the fourth components of v[0], v[1] and v[2].
    Math::Matrix43 root;
    for (int r = 0; r < 3; ++r) {
        const auto axis = [&](int row) { return (&model.rootTransform[row].data.x)[r]; };
        root.v[r] = Math::Vector4(axis(0), axis(1), axis(2), axis(3));
    }
    return root;
}

// A game instance's render model, placed where the instance's root is (the instance pushes its root
// to the render model only when it refreshes it, later in the frame).
Graphics::Model* PlacedRenderModel(World::xOGModel& model) {
    if (!model.mModelArt.HasModel() || !model.mModelArt.model.modelProto) return nullptr;
    model.mModelArt.model.SetRootTransform(InstanceRoot(model));
    return &model.mModelArt.model;
}

} // namespace

void xHavokPhysicsObject::MatchRenderedModelToPhysics(World::xOGModel* model, float physicsBlend, JointTransformSpace space, bool applyInvBindMat) const {
    if (!model || physicsObjectType == NONE || !GetRigidBody(0)) return;
    if (physicsObjectType == SYSTEM) {
        if (Graphics::Model* render = PlacedRenderModel(*model)) MatchRenderedModelToPhysics(*render, physicsBlend, space, applyInvBindMat);
        return;
    }
    xMat4x3 pose{};
    GetTransform(pose);
    // A body at rest gives nearly the same matrix each frame; the tolerance keeps such an instance
    // from being marked dirty again and again.
    if (xMat4x3DiffersBeyond(pose, *xModelRoot(model), 0.00001f)) {
        *xModelRoot(model) = pose;
        model->rootDirty |= 0x1;
    }
}

void xHavokPhysicsObject::MatchPhysicsToRenderedModel(World::xOGModel* model, JointTransformSpace space) {
    if (!model || !GetRigidBody(0)) return;
    if (physicsObjectType == SYSTEM) {
        // Without a render model there are no parts or joints to read, so the instance's root
        // places the whole system.
        if (Graphics::Model* render = PlacedRenderModel(*model)) MatchPhysicsToRenderedModel(*render, space);
        else SetTransform(ConvertGraphicsTransformToHKTransform(InstanceRoot(*model)));
        return;
    }
    GetRigidBody(0)->setTransform(ConvertGraphicsTransformToHKTransform(InstanceRoot(*model)));
}
