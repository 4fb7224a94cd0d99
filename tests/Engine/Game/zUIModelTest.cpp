// The model widget: it starts at "stop00" when its table has one, follows the widget's pose, hands
// the animation events to the game's animation handling, restarts its state on "UI Reset Motion"
// and draws nothing itself.
#include "Engine/Game/zUIModel.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "tests/Engine/Game/UIImageTestSupport.h"

namespace zUIModelTest {

// "stop00" is deliberately not the first name: a widget that lands on it must have looked it up,
// not taken the head of the list.
const char* const kStateNames[] = {"loop01", "stop00", "stop01"};

// Builds by hand the animation a loaded model would have: three linked states share one file of
// ten seconds, a table lists them, and a pool gives the model a play with a single layer. The
// widget borrows that model.
class zUIModelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        zUI::aspect_ratio = 4.0f / 3.0f;
        xAnimTempTransitionInit(8);
        file_.Duration = 10.0f;
        for (int i = 0; i < 3; ++i) {
            states_[i].Name = kStateNames[i];
            // The ID is the hash of the name, so a case that renames a state has to change both.
            states_[i].ID = xStrHash(kStateNames[i]);
            states_[i].Speed = 1.0f;
            states_[i].Data = &file_;
            states_[i].Next = i < 2 ? &states_[i + 1] : nullptr;
        }
        table_.Name = "widget";
        table_.StateList = &states_[0];
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        // Gives model_ its Anim, which Layer() reads; the cases cannot go on without it.
        ASSERT_NE(xAnimPoolAlloc(&pool_, nullptr, &table_, &model_), nullptr);
        record_.ui = UIImageTest::WidgetRecord(kUIModelTypeIndex, -100.0f, 50.0f, 2.0f, 3.0f, zUI::kFlagVisible);
        record_.ModelInstance.modelPrototypeID = 0x5150;
        widget_.ogModel = &model_;
        zUI_Init(&widget_, &record_.ui);
    }
    void TearDown() override {
        // The model belongs to the fixture, so the widget lets go of it before the teardown.
        widget_.ogModel = nullptr;
        zUI::aspect_ratio = 0.0f;
        EngineTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }
    xAnimSingle& Layer() { return model_.Anim->Single[0]; }

    xAnimFile file_{};
    xAnimState states_[3] = {};
    xAnimTable table_{};
    xMemPool pool_{};
    World::xOGModel model_;
    Zozu::UI_Model record_{};
    zUIModel widget_;
};

TEST_F(zUIModelTest, ItStartsAtStop00WhenTheTableHasOneAndAtItsFirstStateOtherwise) {
    widget_.StartAnimation(&table_);
    EXPECT_EQ(widget_.atbl, &table_);
    EXPECT_EQ(Layer().State, &states_[1]);
    EXPECT_EQ(Layer().Time, 0.0f);
    // With stop00 gone from the table, the layer is first put on state 0, so that any state picked
    // by StartAnimation would show.
    states_[1].Name = "idle";
    states_[1].ID = xStrHash("idle");
    Layer().State = &states_[0];
    widget_.StartAnimation(&table_);
    EXPECT_EQ(Layer().State, &states_[0]) << "a table without stop00 leaves the layer as it is";
    widget_.StartAnimation(nullptr);
    EXPECT_EQ(widget_.atbl, nullptr);
    // The sort key is the model prototype's id from the record, not the widget's own id.
    EXPECT_EQ(widget_.GetSortKey(), 0x5150u);
}

TEST_F(zUIModelTest, TheModelIsPlacedByTheWidgetsTransformEveryUpdate) {
    widget_.DoUpdate(1.0f / 60.0f);
    const xMat4x3& m = *xModelMat(&model_);
    EXPECT_EQ(m.pos.x, -100.0f);
    EXPECT_EQ(m.pos.y, 50.0f);
    // The record's scales of 2 and 3 arrive on the diagonal of the model matrix, beside the
    // position.
    EXPECT_EQ(m.right.x, 2.0f);
    EXPECT_EQ(m.up.y, 3.0f);
    widget_.SetX(20.0f);
    widget_.DoUpdate(1.0f / 60.0f);
    EXPECT_EQ(xModelMat(&model_)->pos.x, 20.0f);
}

TEST_F(zUIModelTest, ResetMotionRestartsTheStateItIsInAndAnimPlayReachesTheTable) {
    widget_.StartAnimation(&table_);
    // State 0 is not the one StartAnimation picks, so finding it again at time 0 shows that the
    // reset rewinds the current state and does not return to stop00.
    Layer().State = &states_[0];
    Layer().Time = 4.0f;
    widget_.SetX(90.0f);
    widget_.DoHandleEvent(nullptr, kEventUIResetMotion, nullptr);
    EXPECT_EQ(Layer().State, &states_[0]);
    EXPECT_EQ(Layer().Time, 0.0f);
    EXPECT_EQ(widget_.GetX(), -100.0f) << "the pose is reset too";
    Zozu::EventActionAnimPlay play{};
    // The number picks the state: 2 leads to "stop01", which is states_[2].
    play.param0 = 2;
    play.param2 = 1.0f;
    play.param3 = -1.0f;
    widget_.DoHandleEvent(nullptr, 0x6A66E1C9, &play);
    EXPECT_EQ(Layer().State, &states_[2]) << "AnimPlay 2 picks stop01 at once, as for a game entity";
}

} // namespace zUIModelTest
