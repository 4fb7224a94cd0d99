/*
 * Evaluates poses from small clips written as text and compares the blended translations, morph
 * weights, part visibility and joint matrices with values worked out by hand. The first fixture
 * wires a player, two layers and a blend layer together itself and reads the pose through the
 * BeforeAnimMatrices hook. The fixtures derived from it put a skinned model underneath, so that
 * the pose goes on into joint matrices and skeleton morph weights. The last fixture uses models
 * without a skeleton, where the pose ends up in child transforms. All of them need the global
 * xAnimBlobEval to point at the clip evaluator while they run.
 */
#include "Engine/Core/x/xAnimEval.h"

#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xModel.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "tests/Engine/Core/x/SkinnedModelTestSupport.h"
#include "tests/Source/Engine/Graphics/ModelTestSupport.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two joints at a constant translation along x, morph output 0 at a weight, part 3 shown or not.
std::string TwoJoints(float x0, float x1, float morph, int partShown) {
    // A translate line gives the joint, the key and then x, y and z. With a single frame the pose
    // is the same at any time, so layer times do not matter to the blending tests.
    return "frames 1 1\njoints 2\nmorphs 1\ntranslate 0 0 " + std::to_string(x0) + " 0 0\ntranslate 1 0 " + std::to_string(x1) +
           " 0 0\nmorph 0 0 " + std::to_string(morph) + "\nvisible 3 0 " + std::to_string(partShown) + "\n";
}

// The pose the player hands its hooks.
struct Seen {
    // Counted so that a test can tell a pose that was never evaluated from one that happens to be
    // zero.
    int calls = 0;
    xVec3 t[2]{};
    xQuat q[2]{};
};
// The hook is a plain function pointer without a context argument, so what it sees has to go into
// a global. SetUp clears it, as do loops that count calls.
Seen gSeen;

void SeePose(xAnimPlay*, xQuat* q, xVec3*, xVec3* t, int count) {
    ++gSeen.calls;
    // Bounded by the room in Seen as well as by the number of bones the player passes.
    for (int b = 0; b < 2 && b < count; ++b) {
        gSeen.t[b] = t[b];
        gSeen.q[b] = q[b];
    }
}

class xAnimEvalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A process-wide pointer: set here for the clip format in use and cleared in TearDown, so
        // that it does not leak into other tests.
        xAnimBlobEval = &AnimDAE::EvalForFile;
        gSeen = {};
        play.NumSingle = 2;
        play.Single = layers;
        play.BoneCount = 2;
        play.MorphCount = 1;
        play.BeforeAnimMatrices = &SeePose;
        for (xAnimSingle& layer : layers) layer.Play = &play;
        blend.Play = &play;
        // The first layer alone gets a blend layer; the second is mixed over the result of the
        // first.
        layers[0].Blend = &blend;
        layers[0].SingleFlags = layers[1].SingleFlags = AnimSingle_Normal;
        base.Data = &low.box.file;
        over.Data = &high.box.file;
        over.Flags = 1;
        layers[0].State = &base;
    }
    void TearDown() override {
        xAnimBlobEval = nullptr;
        EngineTest::TearDown();
    }

    // The low clip has its joints at x = 0 and the high one at x = 4, so a blended x is four times
    // the weight of the high clip. The morph weights are 0.2 and 0.6, a span of 0.4, and the two
    // clips disagree about part 3.
    DescribedAnimClip low{TwoJoints(0.0f, 0.0f, 0.2f, 1)};
    DescribedAnimClip high{TwoJoints(4.0f, 4.0f, 0.6f, 0)};
    xAnimState base{}, over{};
    xAnimSingle layers[2]{}, blend{};
    xAnimTransition tran{};
    xAnimPlay play{};
};

// The override weight is the fade times the bone's own weight. With factor 0.25 and reciprocal 2
// the fade is 0.5, so x is 2; a bone weight of 0.5 halves that to 1. The pairs hold a start and a
// rate for each bone in units of 1/1024: at 0.75 s bone 0 gets (0.75 - 0) × 1 = 0.75, and bone 1
// gets (0.75 - 0.5) × 2 = 0.5.
TEST_F(xAnimEvalTest, ASecondLayerOverridesByItsFadeAndBoneWeights) {
    uint16_t pairs[] = {0, 1024, 512, 2048, kAnimPairsEnd};
    float halfSecondBone[] = {1.0f, 0.5f};
    const struct {
        const char* what;
        float blendFactor;
        float recip;
        uint16_t* pairs;
        float* boneBlend;
        float want0, want1;
    } cases[] = {
        {"whole", 0.0f, 0.0f, nullptr, nullptr, 4.0f, 4.0f},
        {"whole, bone weights", 0.0f, 0.0f, nullptr, halfSecondBone, 4.0f, 2.0f},
        {"fading in by factor and reciprocal", 0.25f, 2.0f, nullptr, nullptr, 2.0f, 2.0f},
        {"fading in, bone weights", 0.25f, 2.0f, nullptr, halfSecondBone, 2.0f, 1.0f},
        {"fading in by pairs at 0.75 s", 0.75f, 0.0f, pairs, nullptr, 3.0f, 2.0f},
    };
    for (const auto& c : cases) {
        tran = {};
        tran.BlendRecip = c.recip;
        tran.BlendOffset = c.pairs;
        layers[1].State = &over;
        layers[1].BlendFactor = c.blendFactor;
        // Without a transition and with factor 0 the layer counts in full, which is what the two
        // "whole" cases need.
        layers[1].Tran = c.blendFactor != 0.0f ? &tran : nullptr;
        over.BoneBlend = c.boneBlend;
        gSeen = {};
        xAnimPlayEval(&play, nullptr);
        ASSERT_EQ(gSeen.calls, 1) << c.what;
        EXPECT_NEAR(gSeen.t[0].x, c.want0, 1e-4) << c.what;
        EXPECT_NEAR(gSeen.t[1].x, c.want1, 1e-4) << c.what;
    }
}

// No transition is set, so the nonzero factor is measured against the state's own FadeRecip. The
// remaining weight is 0.75, and 0.75 × 4 gives 3.
TEST_F(xAnimEvalTest, AFadingOutLayerWeighsByTheStatesFade) {
    layers[1].State = &over;
    over.FadeRecip = 2.0f;
    layers[1].BlendFactor = 0.125f; // fading out: 1 - 0.125 × 2 of the layer is left
    xAnimPlayEval(&play, nullptr);
    EXPECT_NEAR(gSeen.t[0].x, 3.0f, 1e-4);
}

// Both layers play the high clip. An override would leave x at 4, while adding gives 4 + 4 = 8. At
// a weight of 1e-9 the added part vanishes within the tolerance and the base's 4 remains.
TEST_F(xAnimEvalTest, AnAdditiveLayerAddsItsOffsetsAtFullWeightAndNothingAtZero) {
    layers[1].State = &over;
    layers[1].SingleFlags = AnimSingle_Additive;
    base.Data = &high.box.file;
    xAnimPlayEval(&play, nullptr);
    EXPECT_NEAR(gSeen.t[0].x, 8.0f, 1e-4);
    tran.BlendRecip = 1.0f;
    layers[1].Tran = &tran;
    layers[1].BlendFactor = 1e-9f; // fading in from nothing
    xAnimPlayEval(&play, nullptr);
    EXPECT_NEAR(gSeen.t[0].x, 4.0f, 1e-4);
}

// The pose weight is held to at most 1, but the morph weights extrapolate from the blend layer's
// 0.2 over the span of 0.4. Factor 1.5 gives x = 4 and morph 0.8; 0.5 gives 2 and 0.4; -0.5 also
// gives x = 2, but morph 0.
TEST_F(xAnimEvalTest, TheBlendLayersMorphWeightsMixByTheUnclampedWeight) {
    // The layer plays the high clip, its blend layer still holds the low one.
    layers[0].State = &over;
    blend.State = &base;
    tran.BlendRecip = 1.0f;
    layers[0].Tran = &tran;
    const struct {
        float blendFactor;
        float wantX, wantMorph;
    } cases[] = {
        {1.5f, 4.0f, 0.2f + 1.5f * 0.4f},   // the pose stops at the layer's, the weights do not
        {0.5f, 2.0f, 0.2f + 0.5f * 0.4f},   // halfway
        {-0.5f, 2.0f, 0.2f - 0.5f * 0.4f},  // a negative factor is not inverted for the weights
    };
    for (const auto& c : cases) {
        layers[0].BlendFactor = c.blendFactor;
        xVec3 t[2]{}, s[2]{};
        xQuat q[2]{};
        float mw[1]{};
        SingleEval(&layers[0], t, s, q, mw, nullptr);
        EXPECT_NEAR(t[0].x, c.wantX, 1e-4) << c.blendFactor;
        EXPECT_NEAR(mw[0], c.wantMorph, 1e-5) << c.blendFactor;
    }
}

// The sevens are a marker that neither clip yields, so an unchanged value proves that the layer
// without a state wrote nothing.
TEST_F(xAnimEvalTest, AnEmptyLayerLeavesTheOutputsAlone) {
    layers[1].State = nullptr;
    xVec3 t[2] = {{7, 7, 7}, {7, 7, 7}}, s[2]{};
    xQuat q[2]{};
    float mw[1] = {7.0f};
    SingleEval(&layers[1], t, s, q, mw, nullptr);
    EXPECT_EQ(t[0].x, 7.0f);
    EXPECT_EQ(mw[0], 7.0f);
    layers[0].State = nullptr; // an empty first layer: nothing is evaluated, no hook runs
    xAnimPlayEval(&play, nullptr);
    EXPECT_EQ(gSeen.calls, 0);
}

// Two requests for the same part merge into one entry instead of two. The blend layer's request
// wins outright; visibility is not weighted by the factor of 0.5.
TEST_F(xAnimEvalTest, TheBlendLayersVisibilityRequestStandsForAPartBothDrive) {
    layers[0].State = &over; // hides part 3
    blend.State = &base;     // shows part 3
    tran.BlendRecip = 1.0f;
    layers[0].Tran = &tran;
    layers[0].BlendFactor = 0.5f;
    xModelInstance::ModelVisibility vis{};
    xAnimPlayEval(&play, &vis);
    ASSERT_EQ(vis.visCount, 1);
    EXPECT_EQ(vis.visParts[0].partIndex, 3);
    EXPECT_EQ(vis.visParts[0].stateMask, xModelInstance::kVisShowRequested);
}

// The cases fix the bounds: 256 joints and 255 morphs still fit, 257 joints or 13 visibility parts
// do not. An oversized clip is marked AnimFile_Unfit when it is built, and evaluation then skips
// it, so the hook is not called at all.
TEST_F(xAnimEvalTest, AClipBeyondTheWorkBlockIsRefusedAndNeverPosed) {
    std::string thirteenParts = "frames 1 1\njoints 1\n";
    for (int p = 0; p < 13; ++p) thirteenParts += "visible " + std::to_string(p) + " 0 1\n";
    const struct {
        std::string text;
        bool fits;
    } cases[] = {
        {"frames 1 1\njoints 256\n", true},
        {"frames 1 1\njoints 257\n", false},
        {"frames 1 1\njoints 1\nmorphs 255\n", true},
        {thirteenParts, false},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop; base.Data is pointed at the new clip before each
        // evaluation.
        DescribedAnimClip clip(c.text);
        EXPECT_EQ((clip.box.file.FileFlags & AnimFile_Unfit) == 0, c.fits) << c.text;
        base.Data = &clip.box.file;
        gSeen = {};
        xModelInstance::ModelVisibility vis{};
        xAnimPlayEval(&play, &vis);
        EXPECT_EQ(gSeen.calls, c.fits ? 1 : 0) << c.text;
    }
}

// A model whose prototype has a two-joint skeleton: joint 1 hangs from joint 0.
class xAnimEvalModelTest : public xAnimEvalTest {
protected:
    void SetUp() override {
        xAnimEvalTest::SetUp();
        // MorphTotal is called from here and not from a constructor, so the override of the
        // derived fixture takes effect.
        ASSERT_TRUE(skin.Make({Graphics::kRootJoint, 0}, MorphTotal()));
        xAnimPlaySetup(&play, nullptr, nullptr, &model);
        layers[0].State = &base;
        // Replaces the clip's pose before the matrices are built, so the expected matrices depend
        // on the fixed pose below and not on the clip.
        play.BeforeAnimMatrices = &PoseForJoints;
    }
    virtual int MorphTotal() const { return 0; }
    // Joint 0 turned a quarter about z at (1, 0, 0) with scale 2; joint 1 one unit along x.
    static void PoseForJoints(xAnimPlay*, xQuat* q, xVec3* s, xVec3* t, int) {
        // A quaternion holds the sine and cosine of half the angle; for a quarter turn both are
        // the square root of 0.5.
        const float h = std::sqrt(0.5f);
        q[0] = {{0.0f, 0.0f, h}, h};
        t[0] = {1.0f, 0.0f, 0.0f};
        s[0] = {2.0f, 2.0f, 2.0f};
        q[1] = g_IQ;
        t[1] = {1.0f, 0.0f, 0.0f};
        s[1] = {1.0f, 1.0f, 1.0f};
    }

    SkinnedTestModel skin;
    World::xOGModel& model = skin.model;
};

// The setup replaces the counts the base fixture wrote by hand: the morph count goes from 1 to 0,
// as the skeleton has no morphs. In the matrices the w of each row is the translation. Children
// inherit the parent's turn, and its scale acts on their offset but not on their axes.
TEST_F(xAnimEvalModelTest, TheSetupTakesTheSkeletonsCountsAndJointsChainWithTheParentsScaleOnTheOffset) {
    EXPECT_EQ(play.BoneCount, 2);
    EXPECT_EQ(play.MorphCount, 0);
    xAnimPlayEval(&play, nullptr);
    const Math::Matrix43* joints = model.mModelArt.model.GetJointMatrices();
    // Joint 0: the quarter turn, its axes scaled by 2, at (1, 0, 0).
    EXPECT_NEAR(joints[0].v[1].data.x, 2.0f, 1e-5);
    EXPECT_NEAR(joints[0].v[0].data.y, -2.0f, 1e-5);
    EXPECT_NEAR(joints[0].v[0].data.w, 1.0f, 1e-5);
    // Joint 1: its offset doubled by the parent's scale and turned: (1, 0, 0) + (0, 2, 0); its own
    // axes turned but not scaled.
    EXPECT_NEAR(joints[1].v[0].data.w, 1.0f, 1e-5);
    EXPECT_NEAR(joints[1].v[1].data.w, 2.0f, 1e-5);
    EXPECT_NEAR(joints[1].v[1].data.x, 1.0f, 1e-5);
    EXPECT_NEAR(joints[1].v[0].data.x, 0.0f, 1e-5);
}

class xAnimEvalMorphModelTest : public xAnimEvalModelTest {
protected:
    int MorphTotal() const override { return 3; }
    static void SeeWeights(xAnimPlay*, float* weights, int count) {
        // The count is kept apart from the values so that the test can check it before it looks at
        // them.
        seenCount = count;
        for (int i = 0; i < 3; ++i) seen[i] = weights[i];
    }
    static inline int seenCount = 0;
    static inline float seen[3] = {};
};

// The clip drives one morph and the skeleton has three, so the two that no clip value reaches must
// be zero rather than left unset.
TEST_F(xAnimEvalMorphModelTest, TheSkeletonsMorphWeightsTakeTheFirstLayersWeightsAndZerosBeyondThem) {
    EXPECT_EQ(play.MorphCount, 3);
    play.AnimMorphWeights = &SeeWeights;
    xAnimPlayEval(&play, nullptr);
    ASSERT_EQ(seenCount, 3);
    EXPECT_NEAR(seen[0], 0.2f, 1e-5);
    EXPECT_EQ(seen[1], 0.0f);
    EXPECT_EQ(seen[2], 0.0f);
}

// Models without skeleton: the pose drives child transforms; reference instances play their own.
class xAnimEvalRigidTest : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        xAnimBlobEval = &AnimDAE::EvalForFile;
    }
    void TearDown() override {
        xAnimBlobEval = nullptr;
        ModelFixture::TearDown();
    }
    // The game model over the prototype made by MakePrototype.
    void MakeGameModel() {
        protoEnt.modelProto = proto;
        // The division rounds down and the added one covers the remainder, so the block is never
        // smaller than createSize. The model is built inside this memory, which must therefore
        // outlive it.
        block.assign(static_cast<size_t>(proto.createSize) / sizeof(Chunk) + 1, Chunk{});
        ASSERT_TRUE(proto.CreateModel(&game.mModelArt.model, block.data(), proto.createSize, Math::_matIdentity, false));
        game.mModelArt.model.CommitWorldTransformDetached();
        game.mModelArt.protoEnt = &protoEnt;
    }
    World::ModelPrototypeEntity protoEnt;
    World::xOGModel game;
};

// The bone count is 0 without a skeleton, yet the clip's joints still drive the child transforms
// of the same index. Child 1 hangs from child 0, so the part lands at (1, 0, 0) + (0, 2, 0) = (1,
// 2, 0), and the scale of 2 shows in its matrix.
TEST_F(xAnimEvalRigidTest, AModelWithoutSkeletonTakesThePoseAsChildTransforms) {
    MakePrototype({{0, 1}, 2, {2}});
    MakeGameModel();
    DescribedAnimClip clip("frames 1 1\njoints 2\ntranslate 0 0 1 0 0\ntranslate 1 0 0 2 0\nscale 1 0 2 2 2\n");
    xAnimState state{};
    state.Data = &clip.box.file;
    xAnimSingle layer{};
    xAnimPlay play{};
    play.NumSingle = 1;
    play.Single = &layer;
    layer.Play = &play;
    xAnimPlaySetup(&play, nullptr, nullptr, &game);
    EXPECT_EQ(play.BoneCount, 0);
    layer.State = &state;
    xAnimPlayEval(&play, nullptr);
    const Graphics::Model& m = game.mModelArt.model;
    EXPECT_NEAR(m.childTransforms[1].v[0].data.x, 2.0f, 1e-5);
    const Math::Vector at = PositionOf(*m.renderables[0]);
    EXPECT_NEAR(at.GetScalarX(), 1.0f, 1e-5);
    EXPECT_NEAR(at.GetScalarY(), 2.0f, 1e-5);
}

// In the first update the looping instance goes from 0.9 to 1.2 and wraps to 0.2, while the other
// goes from 0.5 to 0.8. In the second, 0.8 + 0.3 would pass the one-second end, so the instance
// that does not loop stays at 0.8. The clip moves 4 units in a second, which places them at 4 ×
// 0.2 = 0.8 and 4 × 0.8 = 3.2.
TEST_F(xAnimEvalRigidTest, ReferenceInstancesAdvanceWrapOrHoldAndPoseTheirOwnChildTransforms) {
    Graphics::ModelPrototype::ReferenceModelEntry entry{};
    entry.numChildTransforms = 1;
    entry.numInstances = 2;
    entry.childTransformOffset = 1;
    // Filled in before MakePrototype, so that the prototype is built with the reference entry.
    desc.refEntries = &entry;
    desc.refEntryCount = 1;
    MakePrototype({{0, 0, 0}, 1, {2, 3}});
    MakeGameModel();
    // One joint moving from 0 to 4 along x over a second.
    DescribedAnimClip clip("frames 2 2\njoints 1\ntranslate 0 0 0 0 0\ntranslate 0 2 4 0 0\n");
    xModelInstance::RefInstanceAnimation nodes[2]{};
    nodes[0].next = &nodes[1];
    for (int i = 0; i < 2; ++i) {
        // The enabled instances form a ring through nextAnim and lastAnim, apart from the plain
        // list through next. With two nodes, both neighbours of one are the other.
        nodes[i].nextAnim = nodes[i].lastAnim = &nodes[1 - i];
        nodes[i].refModelProtoInstanceNum = static_cast<uint32_t>(i) & 0xFFFF;
        nodes[i].enabled = 1;
        nodes[i].animFile = &clip.box.file;
    }
    nodes[0].looping = 1;
    nodes[0].time = 0.9f;
    nodes[1].time = 0.5f;
    game.referenceAnimations = &nodes[0];
    game.enabledReferenceAnimations = &nodes[0];
    game.numAnimationsEnabled = 2;
    game.Flags = 0;
    xModelUpdate(&game, 0.3f);
    EXPECT_NEAR(nodes[0].time, 0.2f, 1e-5) << "a looping instance wraps";
    EXPECT_NEAR(nodes[1].time, 0.8f, 1e-5);
    xModelUpdate(&game, 0.3f);
    EXPECT_NEAR(nodes[1].time, 0.8f, 1e-5) << "one that does not loop keeps its time";
    // The second update moved the looping instance on to 0.5; this puts it back for the expected
    // position.
    nodes[0].time = 0.2f;
    xModelEval(&game);
    const Graphics::Model& m = game.mModelArt.model;
    EXPECT_NEAR(PositionOf(*m.renderables[0]).GetScalarX(), 0.8f, 1e-4);
    EXPECT_NEAR(PositionOf(*m.renderables[1]).GetScalarX(), 3.2f, 1e-4);
}

} // namespace
