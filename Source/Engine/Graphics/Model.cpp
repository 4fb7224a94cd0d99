/*
 * Keeps one model's transform hierarchy current and points its renderables at the world records to
 * draw with. The setters store a matrix and set a dirty bit; a commit multiplies dirty transforms
 * onto their parents' records, hands the records out and clears the bits. Parents have lower
 * numbers than their children, so one ascending pass is enough. Showing and hiding are tracked by
 * each renderable's showScene, while joint and morph buffers advance in rings stamped with the
 * update frame. Create has to run before the rest, which reads the prototype and arrays it stores.
 */
#include "Source/Engine/Graphics/Model.h"

#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/System/Globals.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace Graphics {

namespace {

constexpr float kRootTolerance = 0.00001f;

// One Newton step on the reciprocal square root estimate, as the console's estimate is refined.
float RecipSqrtRefined(float x) {
    // The start value is already the library's root, so the step changes little: for x = 25, r =
    // 0.2 and 0.5 * 0.2 * (3 - 0.04 * 25) gives 0.2 again. x must be above zero, which RecipScale
    // ensures with its lower bound.
    const float r = 1.0f / std::sqrt(x);
    return 0.5f * r * (3.0f - r * r * x);
}

// The scale is derived from the matrix, so both are written together; replacing the matrix alone
// would leave a stale scale in the record.
void CommitRecord(Renderable3DTransform& record, const Math::Matrix43& m) {
    record.worldMat = m;
    record.recipScale = RecipScale(m);
}

// The identity compared bit for bit: 1.0 on the diagonal, +0.0 elsewhere.
bool IsExactIdentityMatrix(const Math::Matrix43& m) { return std::memcmp(&m, &Math::_matIdentity, sizeof m) == 0; }

} // namespace

// Lengths are taken down the columns, over the x, y and z of the three rows; a row's fourth value
// takes no part. A column (0, 3, 4) has squared length 25, hence reciprocal 0.2 and length 25 *
// 0.2 = 5.
Math::Vector4 RecipScale(const Math::Matrix43& m) {
    float r[3], s[3];
    for (int axis = 0; axis < 3; ++axis) {
        float sq = 0.0f;
        for (const auto& row : m.v) sq += (&row.data.x)[axis] * (&row.data.x)[axis];
        // A collapsed axis would otherwise divide by zero; with the bound its reciprocal stays
        // finite, at about 1e12.
        sq = std::max(sq, 1e-24f);
        r[axis] = RecipSqrtRefined(sq);
        s[axis] = sq * r[axis];
    }
    return Math::Vector4(r[0], r[1], r[2], std::max({s[0], s[1], s[2]}));
}

// Stores the pointers without copying the arrays, so these must outlive the model's use. The
// renderables must already be constructed, because their showScene is written here.
void Model::Create(const ModelPrototype* proto, Geometry** geometries, Renderable3D** rends, const Math::Matrix43& root, ModelXformBuffer* xformBuffer,
                   Renderable3DTransform* refChildXforms, ModelJointBuffer* jointBuffer, ModelMorphWeightBuffer* morphBuffer, uint32_t* dirtyBits,
                   Math::Matrix43* children) {
    rootTransform = root;
    modelProto = proto;
    geoms = geometries;
    renderables = rends;
    // Without a supplied array the model works directly on the prototype's transforms, and
    // SetChildTransform then writes into that shared array.
    childTransforms = children ? children : proto->desc.transforms;
    childTransformParents = proto->desc.transformParents;
    renderableTransformMap = proto->desc.rendToTransform;
    renderableCount = static_cast<uint16_t>(proto->desc.rendCount);
    childTransformCount = static_cast<uint16_t>(proto->desc.transformCount);
    visibleCount = 0;
    xforms = xformBuffer;
    joints = jointBuffer;
    morphWeights = morphBuffer;
    refModelInstanceChildXforms = refChildXforms;
    xformDirtyBits = dirtyBits;
    for (int r = 0; r < renderableCount; ++r) renderables[r]->showScene = nullptr;
    // Has to follow the assignments above: it sizes the bit array by childTransformCount and reads
    // the own count through modelProto. With everything dirty, the first commit computes every
    // record.
    SetAllDirty();
}

// The geometry count is read through modelProto, so that pointer is cleared last. Once cleared, it
// makes a second call return at once.
void Model::Destroy() {
    if (!modelProto) return;
    for (int r = 0; r < renderableCount; ++r) renderables[r]->~Renderable3D();
    for (int g = 0; g < GetGeometryCount(); ++g) geoms[g]->~Geometry();
    renderableCount = 0;
    modelProto = nullptr;
}

int Model::GetGeometryCount() const { return modelProto ? modelProto->desc.geomCount : 0; }
int Model::GetNonRefTransformCount() const { return modelProto->desc.ownTransformCount; }
int Model::GetPartCount() const { return modelProto->desc.partCount; }
int Model::RefCount() const { return childTransformCount - GetNonRefTransformCount(); }

void Model::SetAllDirty() {
    // One bit per child plus one for the root, rounded up to whole words: 31 children need 1 word,
    // 32 children need 2. The block layout in ModelPrototype.cpp reserves the same number.
    const int words = (childTransformCount + 1 + 31) / 32;
    std::fill(xformDirtyBits, xformDirtyBits + words, ~0u);
    dirtyNonRefChildTransformCount = static_cast<uint16_t>(GetNonRefTransformCount());
    dirtyRefChildTransformCount = static_cast<uint16_t>(RefCount());
}

void Model::ClearDirty() {
    std::fill(xformDirtyBits, xformDirtyBits + (childTransformCount + 1 + 31) / 32, 0u);
    dirtyNonRefChildTransformCount = 0;
    dirtyRefChildTransformCount = 0;
}

// showScene doubles as the shown flag, so asking again for the same scene neither adds the
// renderable twice nor counts it twice.
void Model::ShowRenderable(Scene* scene, int r) {
    Renderable3D& rend = *renderables[r];
    if (rend.showScene == scene) return;
    rend.showScene = scene;
    scene->AddRenderable(&rend);
    ++visibleCount;
}

// The removal goes to the scene passed in, not to the one stored in showScene, so the caller must
// pass the scene the renderable was shown in.
void Model::HideRenderable(Scene* scene, int r) {
    Renderable3D& rend = *renderables[r];
    if (!rend.showScene) return;
    rend.showScene = nullptr;
    scene->RemoveRenderable(&rend);
    --visibleCount;
}

void Model::Show(Scene* scene) {
    for (int r = 0; r < renderableCount; ++r) ShowRenderable(scene, r);
}

void Model::PartRange(int part, int& first, int& end) const {
    first = end = 0;
    const ModelPrototype::Desc& d = modelProto->desc;
    if (part < 0 || part >= d.partCount) return;
    for (int p = 0; p < d.partCount; ++p) {
        // A part is found by its stored partIndex, not by its place in the array, and the first
        // match wins. With no match the range stays empty.
        if (d.parts[p].partIndex != static_cast<uint32_t>(part)) continue;
        // A part's run is the record's: kept within the model's renderables.
        first = std::min<int>(d.parts[p].rendStartIndex, renderableCount);
        // With 10 renderables, a run starting at 8 with count 5 becomes 8 to 10; a run starting at
        // 12 becomes 10 to 10, which is empty.
        end = std::min<int>(first + d.parts[p].rendCount, renderableCount);
        return;
    }
}

void Model::ShowPart(Scene* scene, int part) {
    int first = 0, end = 0;
    PartRange(part, first, end);
    for (int r = first; r < end; ++r) ShowRenderable(scene, r);
}

void Model::HidePart(Scene* scene, int part) {
    int first = 0, end = 0;
    PartRange(part, first, end);
    for (int r = first; r < end; ++r) {
        Renderable3D& rend = *renderables[r];
        if (!rend.showScene) continue;
        rend.showScene = nullptr;
        scene->RemoveRenderable(&rend);
        --visibleCount;
    }
}

void Model::AttachRenderables() {
    for (int r = 0; r < renderableCount; ++r) renderables[r]->AttachForRendering();
}

void Model::AttachTemporaryRenderables(void (*detach)(Node*)) {
    for (int r = 0; r < renderableCount; ++r) {
        SceneGraph::AttachTemporaryNode(renderables[r], detach);
        renderables[r]->AttachForRendering();
    }
}

// Comparison is against the stored root, which a rejected change leaves alone, so slow drift is
// not lost. If a value moves by 0.000004 per call, the third call differs by 0.000012 and is
// taken.
void Model::SetRootTransform(const Math::Matrix43& m) {
    bool moved = false;
    for (int row = 0; row < 3 && !moved; ++row) {
        const float* was = &rootTransform.v[row].data.x;
        const float* want = &m.v[row].data.x;
        // A value that is not a number counts as moved, so that a good matrix can replace it.
        for (int k = 0; k < 4; ++k) moved = moved || !(std::fabs(was[k] - want[k]) <= kRootTolerance);
    }
    if (!moved) return;
    rootTransform = m;
    // The child counts stay as they are; the commit sees bit 0 and marks all the children itself.
    MarkDirty(0);
}

void Model::SetChildTransform(int i, const Math::Matrix43& m) {
    assert(i >= 0 && i < childTransformCount);
    childTransforms[i] = m;
    // A transform that is already dirty is not counted again; the new matrix is stored all the
    // same.
    if (Dirty(i + 1)) return;
    MarkDirty(i + 1);
    // Numbers up to the own count belong to the prototype's children. With 3 own children, i = 2
    // is transform 3 and own, while i = 3 is transform 4 and a reference child.
    if (i + 1 <= GetNonRefTransformCount()) ++dirtyNonRefChildTransformCount;
    else ++dirtyRefChildTransformCount;
}

void Model::SetTransform(int index, const Math::Matrix43& m) {
    if (index == 0) SetRootTransform(m);
    else SetChildTransform(index - 1, m);
}

// out needs room for childTransformCount + 1 matrices. A parent's entry is filled before its
// children read it, because parents come first.
void Model::CalcWorldChildTransforms(Math::Matrix43* out) {
    const int own = GetNonRefTransformCount();
    out[0] = rootTransform;
    for (int c = 1; c <= childTransformCount; ++c) {
        const int p = childTransformParents[c - 1];
        // Dirtiness is passed down here: a child whose own matrix is unchanged still moves with
        // its parent. The bit stays set until a commit clears it.
        if (Dirty(p)) MarkDirty(c);
        if (Dirty(c)) Math::Mul(out[c], out[p], childTransforms[c - 1]);
        else out[c] = c <= own ? xforms->data[c].worldMat : refModelInstanceChildXforms[c - own - 1].worldMat;
    }
}

// Works in three stages that depend on their order: own records, then reference records, which may
// hang from own ones, then the renderables' pointers. The dirty bits are cleared only after the
// last stage has tested them.
void Model::CommitWorldTransformAttached() {
    const int own = GetNonRefTransformCount();
    const bool rootDirty = Dirty(0);
    // Every transform hangs from the root, so a moved root invalidates them all. This also raises
    // both counts to their totals, which lets the two loops below run.
    if (rootDirty) SetAllDirty();
    else if (dirtyNonRefChildTransformCount == 0 && dirtyRefChildTransformCount == 0) return;
    Renderable3DTransform* records = xforms->data;
    // The root flag matters for a model without own children: its count is zero, yet record 0 has
    // to be written.
    const bool ownCommitted = dirtyNonRefChildTransformCount > 0 || rootDirty;
    if (ownCommitted) CommitRecord(records[0], rootTransform);
    if (dirtyNonRefChildTransformCount > 0) {
        for (int c = 1; c <= own; ++c) {
            const int p = childTransformParents[c - 1];
            if (Dirty(p)) MarkDirty(c);
            if (!Dirty(c)) continue;
            Math::Matrix43 world;
            Math::Mul(world, records[p].worldMat, childTransforms[c - 1]);
            CommitRecord(records[c], world);
        }
    }
    const bool refCommitted = dirtyRefChildTransformCount > 0;
    if (refCommitted) {
        // Every reference child is visited: one that is dirty only through its parent counts too.
        for (int c = own + 1; c <= childTransformCount; ++c) {
            const int p = childTransformParents[c - 1];
            if (Dirty(p)) MarkDirty(c);
            if (!Dirty(c)) continue;
            // A reference child's parent is either the root or an own transform, or an earlier
            // reference child, and the two kinds live in separate arrays. With 3 own children,
            // parent 5 is reference record 5 - 3 - 1 = 1.
            const Renderable3DTransform& parent = p <= own ? records[p] : refModelInstanceChildXforms[p - own - 1];
            Math::Matrix43 world;
            Math::Mul(world, parent.worldMat, childTransforms[c - 1]);
            CommitRecord(refModelInstanceChildXforms[c - own - 1], world);
        }
    }
    // Renderables on an exactly identity root share the global identity record. The bitwise test
    // is strict, so a root holding -0.0 keeps its own record.
    const bool rootIsIdentity = IsExactIdentityMatrix(rootTransform);
    for (int r = 0; r < renderableCount; ++r) {
        const int t = renderableTransformMap[r];
        if (t <= own) {
            // After an own commit, the renderables on own transforms are all handed their record
            // again, including those whose transform was clean.
            if (ownCommitted) renderables[r]->SetTransformInternal(t == 0 && rootIsIdentity ? &Renderable3DTransform::g_identity : &records[t]);
        } else if (refCommitted && Dirty(t)) {
            renderables[r]->SetTransformInternal(&refModelInstanceChildXforms[t - own - 1]);
        }
    }
    ClearDirty();
}

// Setting the root bit forces the full path of the commit, even when no setter was called since
// the last one.
void Model::CommitWorldTransformDetached() {
    MarkDirty(0);
    CommitWorldTransformAttached();
}

// Two frames back matches neither the current update frame nor the one before it.
void Model::InvalidateUpdateFrame() { xforms->updateFrame = static_cast<int>(Globals::updateFrameNumber) - 2; }

// Distances are computed from the geometry's own values, not from the current ones, so calls do
// not compound: 0.5 followed by 2 gives twice the original. Renderables without a geometry are
// skipped.
void Model::AmendLODScale(float scale) {
    for (int r = renderableCount - 1; r >= 0; --r) {
        const Geometry* g = renderables[r]->geom;
        if (g) renderables[r]->SetLOD(scale * g->offDist, scale * g->vertLodDist);
    }
}

// Replaces what AmendLODScale set; a later AmendLODScale call puts scaled distances back on the
// renderables that have a geometry.
void Model::DisableLOD() {
    for (int r = 0; r < renderableCount; ++r) renderables[r]->SetLOD(0.0f, 1e19f);
}

namespace {

// Moves a ring on to its next buffer once per update frame.
template <typename Buffer>
Buffer* NextBufferInRing(Buffer*& current, bool& advanced) {
    // The stamp goes on the buffer moved to, so a second call in the same frame finds it and
    // stays. In a ring A, B, frame 10 moves from A to B, a repeat returns B with advanced false,
    // and frame 11 returns to A. A ring of one buffer returns the same data but still reports the
    // advance.
    const int frame = static_cast<int>(Globals::updateFrameNumber);
    advanced = current->updateFrame != frame;
    if (advanced) {
        current = current->next;
        current->updateFrame = frame;
    }
    return current;
}

} // namespace

// True once NextJointMatrices has run in this update frame, since that call sets the stamp; false
// for a model without joints.
bool Model::JointsUpdatedThisFrame() const { return joints && joints->updateFrame == static_cast<int>(Globals::updateFrameNumber); }

Math::Matrix43* Model::NextJointMatrices(bool& advanced) {
    assert(joints && "a model with a skeleton has a joint ring");
    return NextBufferInRing(joints, advanced)->data;
}

// The morph ring is also null for a skeleton that has no morph weights, so having a skeleton is
// not enough to call this.
float* Model::NextMorphWeights(bool& advanced) {
    assert(morphWeights && "a model with morph weights has a morph ring");
    return NextBufferInRing(morphWeights, advanced)->data;
}

} // namespace Graphics
