#include "Source/Engine/Graphics/Model.h"

#include "Source/Engine/Graphics/Scene.h"
#include "ModelTestSupport.h"

#include <array>
#include <cstring>

namespace {

using Graphics::Renderable3DTransform;

class ModelTest : public ModelFixture {};

void ExpectPosition(const Math::Vector& p, float x, float y, float z) {
    EXPECT_FLOAT_EQ(p.GetScalarX(), x);
    EXPECT_FLOAT_EQ(p.GetScalarY(), y);
    EXPECT_FLOAT_EQ(p.GetScalarZ(), z);
}

TEST_F(ModelTest, ARootWithinOneHundredThousandthOfTheCurrentOneLeavesTheModelClean) {
    MakePrototype({.parents = {0}, .own = 1, .rendTransforms = {1}});
    struct Case {
        int row, column;
        float delta;
        bool dirty;
    };
    for (const Case& c : {Case{0, 3, 0.000009f, false}, Case{1, 1, 0.000009f, false}, Case{2, 0, -0.000009f, false}, Case{0, 3, 0.00002f, true},
                          Case{2, 2, -0.00002f, true}}) {
        Graphics::Model& m = MakeModel();
        Math::Matrix43 root = Math::_matIdentity;
        (&root.v[c.row].data.x)[c.column] += c.delta;
        m.SetRootTransform(root);
        EXPECT_EQ((m.xformDirtyBits[0] & 1u) != 0, c.dirty) << c.row << "," << c.column << " by " << c.delta;
        EXPECT_EQ(std::memcmp(&m.rootTransform, &root, sizeof root) == 0, c.dirty);
    }
}

TEST_F(ModelTest, DirtyFlagsReachTheChildrenOfAMovedTransform) {
    // Root -> child 1 (0, 1, 0) -> child 2 (0, 2, 0); child 3 (0, 3, 0) hangs from the root.
    MakePrototype({.parents = {0, 1, 0}, .own = 3, .rendTransforms = {2, 3}});
    Graphics::Model& m = MakeModel();
    ExpectPosition(PositionOf(m.GetRenderable(0)), 0.0f, 3.0f, 0.0f);

    m.SetRootTransform(Translation(1.0f, 0.0f, 0.0f));
    m.CommitWorldTransformAttached();
    ExpectPosition(PositionOf(m.GetRenderable(0)), 1.0f, 3.0f, 0.0f);
    ExpectPosition(PositionOf(m.GetRenderable(1)), 1.0f, 3.0f, 0.0f);

    m.SetChildTransform(0, Translation(0.0f, 5.0f, 0.0f));
    std::array<Math::Matrix43, 4> world{};
    m.CalcWorldChildTransforms(world.data());
    ExpectPosition(world[2].GetPos(), 1.0f, 7.0f, 0.0f);
    ExpectPosition(PositionOf(m.GetRenderable(0)), 1.0f, 3.0f, 0.0f); // renderables see committed records only
    m.CommitWorldTransformAttached();
    ExpectPosition(PositionOf(m.GetRenderable(0)), 1.0f, 7.0f, 0.0f);
    ExpectPosition(PositionOf(m.GetRenderable(1)), 1.0f, 3.0f, 0.0f);
    EXPECT_EQ(m.xformDirtyBits[0], 0u);
}

TEST_F(ModelTest, AChildSetTwiceBeforeACommitCountsOnce) {
    MakePrototype({.parents = {0, 0, 2}, .own = 2, .rendTransforms = {0}});
    Graphics::Model& m = MakeModel();
    for (int i = 0; i < 2; ++i) m.SetChildTransform(1, Translation(0.0f, 0.0f, static_cast<float>(i)));
    for (int i = 0; i < 2; ++i) m.SetTransform(3, Translation(0.0f, 0.0f, static_cast<float>(i)));
    EXPECT_EQ(m.dirtyNonRefChildTransformCount, 1);
    EXPECT_EQ(m.dirtyRefChildTransformCount, 1);
}

TEST_F(ModelTest, OnlyAnExactIdentityRootSharesTheIdentityTransform) {
    MakePrototype({.parents = {0}, .own = 1, .rendTransforms = {0, 1}});
    Graphics::Model& m = MakeModel();
    EXPECT_EQ(m.GetRenderable(0).xform, &Renderable3DTransform::g_identity);
    EXPECT_EQ(m.GetRenderable(1).xform, &m.xforms->data[1]);

    Math::Matrix43 negativeZero = Math::_matIdentity;
    negativeZero.v[0].data.y = -0.0f;
    Graphics::Model& other = MakeModel(negativeZero);
    EXPECT_EQ(other.GetRenderable(0).xform, &other.xforms->data[0]);
}

TEST_F(ModelTest, AReferenceChildDirtyOnlyThroughItsParentIsCommitted) {
    // Own child 1 from the root; reference children 2 (from 1) and 3 (from 2).
    MakePrototype({.parents = {0, 1, 2}, .own = 1, .rendTransforms = {3}});
    Graphics::Model& m = MakeModel();
    ExpectPosition(PositionOf(m.GetRenderable(0)), 0.0f, 6.0f, 0.0f);
    m.SetChildTransform(1, Translation(0.0f, 10.0f, 0.0f));
    m.CommitWorldTransformAttached();
    ExpectPosition(PositionOf(m.GetRenderable(0)), 0.0f, 14.0f, 0.0f);
}

TEST_F(ModelTest, AUniformScaleOfTwoHalvesTheReciprocalScale) {
    Math::Matrix43 m = Math::_matIdentity;
    for (int axis = 0; axis < 3; ++axis) (&m.v[axis].data.x)[axis] = 2.0f;
    const Math::Vector4 r = Graphics::RecipScale(m);
    EXPECT_FLOAT_EQ(r.data.x, 0.5f);
    EXPECT_FLOAT_EQ(r.data.y, 0.5f);
    EXPECT_FLOAT_EQ(r.data.z, 0.5f);
    EXPECT_FLOAT_EQ(r.data.w, 2.0f);
}

TEST_F(ModelTest, PartsShowAndHideTheirRenderablesOnce) {
    const std::vector<Graphics::ModelPart> modelParts = {{0, 0, 2}, {1, 2, 1}};
    desc.parts = modelParts.data();
    desc.partCount = 2;
    MakePrototype({.parents = {}, .own = 0, .rendTransforms = {0, 0, 0}});
    Graphics::Model& m = MakeModel();
    alignas(16) static std::array<unsigned char, 16384> sceneMem{};
    Graphics::Scene scene;
    ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 8, 0));

    m.ShowPart(&scene, 2);
    EXPECT_EQ(m.visibleCount, 0);
    m.ShowPart(&scene, 0);
    m.ShowPart(&scene, 0);
    EXPECT_EQ(m.visibleCount, 2);
    EXPECT_EQ(scene.renderables.size, 2);
    m.Show(&scene);
    EXPECT_EQ(m.visibleCount, 3);
    m.HidePart(&scene, 0);
    EXPECT_EQ(m.visibleCount, 1);
    EXPECT_EQ(scene.renderables.size, 1);
    EXPECT_EQ(m.GetRenderable(0).showScene, nullptr);
    scene.Destroy();
}

TEST_F(ModelTest, ABlockSmallerThanThePrototypeAsksIsReportedAndGivesNoModel) {
    MakePrototype({.parents = {0}, .own = 1, .rendTransforms = {1}});
    block.assign(static_cast<size_t>(proto.createSize) / sizeof(Chunk) + 1, Chunk{});
    ClearCaptured();
    EXPECT_FALSE(proto.CreateModel(&model, block.data(), proto.createSize - 1, Math::_matIdentity, false));
    EXPECT_FALSE(proto.CreateModel(&model, nullptr, proto.createSize, Math::_matIdentity, false));
    EXPECT_EQ(model.modelProto, nullptr);
    const std::string needs = std::to_string(proto.createSize);
    EXPECT_EQ(Captured(), "model: " + std::to_string(proto.createSize - 1) + " bytes where its prototype needs " + needs + "; no model is made\n" +
                              "model: 0 bytes where its prototype needs " + needs + "; no model is made\n");
}

TEST_F(ModelTest, ASegmentedModelKeepsItsOwnChildTransforms) {
    desc.segmented = true;
    MakePrototype({.parents = {0}, .own = 1, .rendTransforms = {1}});
    Graphics::Model& m = MakeModel();
    m.SetChildTransform(0, Translation(0.0f, 9.0f, 0.0f));
    ExpectPosition(proto.GetChildTransform(0).GetPos(), 0.0f, 1.0f, 0.0f);
}

TEST_F(ModelTest, InstanceParameterLookupCountsEqualKeysFromTheFirst) {
    const std::vector<uint64_t> keys = {1, 5, 5, 5, 0xFFFFFFFFFFFFFFF0ull};
    const std::vector<Graphics::InstanceParamSlot> slots(keys.size(), Graphics::InstanceParamSlot{});
    desc.instanceParamCount = static_cast<int>(keys.size());
    desc.keys = keys.data();
    desc.slots = slots.data();
    MakePrototype({.parents = {}, .own = 0, .rendTransforms = {0}});
    const Graphics::InstanceParamSlot* first = nullptr;
    EXPECT_EQ(proto.InstanceParamLookup(5, first), 3);
    EXPECT_EQ(first, &slots[1]);
    EXPECT_EQ(proto.InstanceParamLookup(0xFFFFFFFFFFFFFFF0ull, first), 1);
    EXPECT_EQ(first, &slots[4]);
    for (uint64_t missing : {0ull, 4ull, 0xFFFFFFFFFFFFFFFFull}) EXPECT_EQ(proto.InstanceParamLookup(missing, first), 0) << missing;
}

TEST_F(ModelTest, InstanceNumbersRunAcrossTheReferenceEntriesInOrder) {
    std::vector<Graphics::ModelPrototype::ReferenceModelEntry> entries(2, Graphics::ModelPrototype::ReferenceModelEntry{});
    entries[0].numInstances = 2;
    entries[1].numInstances = 3;
    desc.refEntries = entries.data();
    desc.refEntryCount = 2;
    MakePrototype({.parents = {}, .own = 0, .rendTransforms = {0}});
    EXPECT_EQ(proto.refInstanceCount, 5);
    struct Case {
        int instance, entry, local;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{4, 1, 2}, Case{5, -1, 0}}) {
        const Graphics::ModelPrototype::ReferenceModelEntry* entry = nullptr;
        int local = -1;
        proto.GetReferenceModelInfoFromInstanceNumber(c.instance, entry, local);
        EXPECT_EQ(entry, c.entry < 0 ? nullptr : &entries[c.entry]) << c.instance;
        EXPECT_EQ(local, c.local) << c.instance;
    }
    EXPECT_EQ(proto.GetReferenceModelEntry(1), &entries[1]);
    EXPECT_EQ(proto.GetReferenceModelEntry(2), nullptr);
}

} // namespace
