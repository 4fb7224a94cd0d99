// The part-visibility machine against a shown model of three renderables: part 0 the first two,
// part 1 the third.
#include "Engine/Core/x/xAnim.h"

#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/RenderChainSupport.h"

#include <vector>

namespace {

using Vis = xModelInstance;

// Gives each test a scene and a shown model in it, so that hiding a part can be seen in the count
// of visible renderables.
class xModelPartsVisTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        // The scene is built in memory the fixture supplies, so the size must be asked for with
        // the same arguments that Create gets, and the vector must not be resized while the scene
        // lives.
        sceneMem.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 0)));
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        model = ModelInstance(0x103, {.rendCount = 3, .transformCount = 1, .parts = {{0, 0, 2}, {1, 2, 1}}});
        ASSERT_NE(model, nullptr) << Captured();
        model->Show();
        ASSERT_EQ(Visible(), 3);
    }
    void TearDown() override {
        // gtest runs TearDown even after a failed ASSERT in SetUp, when the model may still be
        // null.
        if (model) model->DeferDestroy();
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        RenderChainTest::TearDown();
    }
    int Visible() const { return model->mModelArt.model.visibleCount; }
    bool RenderableShown(int r) const { return model->mModelArt.model.GetRenderable(r).showScene != nullptr; }
    // Replaces the whole request list, writing from slot 0, as if an animation evaluation had just
    // filled it.
    void Request(std::initializer_list<Vis::PartsVisibility> entries) {
        Vis::ModelVisibility& vis = model->visModel;
        vis.visCount = 0;
        for (const Vis::PartsVisibility& e : entries) vis.visParts[vis.visCount++] = e;
    }

    std::vector<unsigned char> sceneMem;
    Graphics::Scene scene;
    World::xOGModel* model = nullptr;
};

TEST_F(xModelPartsVisTest, EachMaskSettlesAsTheRulesSayAndMovesItsPartOnce) {
    struct Case {
        const char* what;
        uint8_t mask;
        uint8_t after;   // the entry's mask after one pass; 0: the entry is gone
        int visible;     // renderables in the scene afterwards (part 0 holds two)
    };
    // A pass turns a request bit into a state bit: 0x04 becomes 0x08 and 0x01 becomes 0x02. Forced
    // bits stay beside the state, so 0x20 becomes 0x28 and 0x30 becomes 0x32. A mask holding a
    // state bit alone means that nothing asked again, and its entry goes.
    const Case cases[] = {
        {"a hide request hides the part", 0x04, 0x08, 1},
        {"a part hidden before and asked again stays hidden", 0x04 | 0x08, 0x08, 1},
        {"a forced hide hides and holds", 0x20, 0x28, 1},
        {"a forced show wins over a forced hide", 0x20 | 0x10, 0x32, 3},
        {"a show request on a shown part only marks it", 0x01, 0x02, 3},
        {"a part hidden and no longer asked for is shown again", 0x08, 0, 3},
        {"a part shown and no longer asked for is forgotten", 0x02, 0, 3},
    };
    for (const Case& c : cases) {
        // Brings all three renderables back, since the case before may have left part 0 hidden.
        model->mModelArt.model.Show(&scene);
        if (c.mask & Vis::kVisHidden) model->HidePart(0); // as an earlier pass left it
        Request({{0, c.mask}});
        xModelUpdatePartsVis(model);
        EXPECT_EQ(model->visModel.visCount, c.after ? 1 : 0) << c.what;
        if (c.after) {
            EXPECT_EQ(model->visModel.visParts[0].stateMask, c.after) << c.what;
        }
        EXPECT_EQ(Visible(), c.visible) << c.what;
        EXPECT_TRUE(RenderableShown(2)) << c.what << ": the other part is left alone";
    }
}

TEST_F(xModelPartsVisTest, AHiddenPartComesBackTheFrameTheAnimationStopsAskingAndTheEntryLeaves) {
    Request({{1, Vis::kVisHideRequested}});
    xModelUpdatePartsVis(model);
    EXPECT_FALSE(RenderableShown(2));
    EXPECT_EQ(Visible(), 2);
    // The next evaluation asks again: nothing moves.
    model->visModel.visParts[0].stateMask |= Vis::kVisHideRequested;
    // The mask now holds the hidden bit and a new request. The pass uses up the request and keeps
    // the hidden bit, so the request must be set again before every pass that should keep the part
    // hidden.
    xModelUpdatePartsVis(model);
    EXPECT_EQ(Visible(), 2);
    EXPECT_EQ(model->visModel.visParts[0].stateMask, Vis::kVisHidden);
    // It stops asking.
    xModelUpdatePartsVis(model);
    // No request was set since the last pass, so the mask was kVisHidden alone: the part is shown
    // and its entry dropped.
    EXPECT_TRUE(RenderableShown(2));
    EXPECT_EQ(Visible(), 3);
    EXPECT_EQ(model->visModel.visCount, 0);
}

TEST_F(xModelPartsVisTest, ASettledEntryTakesTheLastInItsSlotWhichIsLookedAtInTheSamePass) {
    // Slot 0 is dropped and the third entry moves into it; that one is dropped too, and the hide
    // request for part 1 moves in and is carried out. A pass that stepped on after the first
    // removal would leave a settled entry in slot 0 and a count of 2.
    Request({{0, Vis::kVisShown}, {1, Vis::kVisHideRequested}, {0, Vis::kVisShown}});
    xModelUpdatePartsVis(model);
    ASSERT_EQ(model->visModel.visCount, 1);
    EXPECT_EQ(model->visModel.visParts[0].partIndex, 1);
    EXPECT_EQ(model->visModel.visParts[0].stateMask, Vis::kVisHidden);
    EXPECT_EQ(Visible(), 2);
}

TEST_F(xModelPartsVisTest, AHiddenModelOrOneWithoutEntriesIsLeftAlone) {
    Request({{0, Vis::kVisHideRequested}});
    model->visModel.disableVisibilityAnim = true;
    xModelUpdatePartsVis(model);
    EXPECT_EQ(Visible(), 3);
    // The request is not used up while the flag is set; it stays as it was written.
    EXPECT_EQ(model->visModel.visParts[0].stateMask, Vis::kVisHideRequested);
    model->visModel.disableVisibilityAnim = false;
    model->visModel.visCount = 0;
    xModelUpdatePartsVis(model);
    EXPECT_EQ(Visible(), 3);
    EXPECT_EQ(model->visModel.visParts[0].stateMask, Vis::kVisHideRequested) << "entries past the count are not read";
}

TEST_F(xModelPartsVisTest, ShowingTheModelClearsTheRequests) {
    Request({{0, Vis::kVisHideRequested}});
    model->visModel.disableVisibilityAnim = true;
    model->Show();
    // No pass ran in between, so Show itself empties the list and clears the flag.
    EXPECT_EQ(model->visModel.visCount, 0);
    EXPECT_FALSE(model->visModel.disableVisibilityAnim);
}

} // namespace
