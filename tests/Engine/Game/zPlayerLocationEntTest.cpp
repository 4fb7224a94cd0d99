/*
 * Checks the connector that places widgets relative to the player when it receives its move event.
 * For each listed widget it adds the position in the widget's record to the position in the
 * player's model matrix, and writes the sum to the widget's frame and its model. The tests send
 * the event with motion tracing on and compare the positions and the printed lines.
 */
#include "Engine/Game/zPlayerLocationEnt.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// A widget: an entity with a frame and a model, placed by a record at an offset.
struct TestWidget {
    // The entity points at this object's own record, frame and model, so a widget must stay where
    // it was built; a copy would still point into the first one.
    explicit TestWidget(uint64_t uid, float x, float y, float z) {
        std::memset(record, 0, sizeof record);
        // The zeroed bytes are used as the entity's record, of which only the position is filled
        // in. The buffer is aligned to 16 bytes for this use.
        auto* a = reinterpret_cast<Zozu::xEntAsset*>(record);
        a->Pos[0] = x;
        a->Pos[1] = y;
        a->Pos[2] = z;
        ent.id = uid;
        ent.asset = a;
        ent.frame = &frame;
        ent.ogModel = &model;
    }
    alignas(16) unsigned char record[256];
    xEnt ent;
    xEntFrame frame{};
    World::xOGModel model;
};

class zPlayerLocationEntConnectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        player_.ogModel = &playerModel_;
        // The player gets a model but no frame here, so its position can only come from the model
        // matrix.
        xModelMat(&playerModel_)->pos = {10.0f, 20.0f, 30.0f};
        entries_[0] = &first_.ent;
        // The gap sits between two widgets, so the connector has to go on past it and not stop
        // there.
        entries_[1] = nullptr;
        entries_[2] = &second_.ent;
        connector_.ents = entries_;
        // The count covers all three entries, the empty one included.
        connector_.numWidgets = 3;
        connector_.attachEnt = &player_;
    }
    void TearDown() override {
        Host::GetHarness().SetTraces(0);
        EngineTest::TearDown();
    }
    /// "Move to Player Location" with the motion trace on; the lines it printed.
    std::string Move() {
        testing::internal::CaptureStdout();
        // Tracing is on only around the event, so nothing else gets into the captured lines.
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Motion));
        connector_.HandleEvent(nullptr, Zozu::WmlTypeID("Move to Player Location"), nullptr);
        Host::GetHarness().SetTraces(0);
        // Never an empty capture: reading one asks the heap for no bytes.
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        return out.substr(0, out.size() - 4);
    }

    xEnt player_;
    World::xOGModel playerModel_;
    TestWidget first_{0x0000000200000071, 1.0f, 2.0f, 3.0f};
    TestWidget second_{0x0000000200000072, -4.0f, 0.0f, 0.5f};
    xEnt* entries_[3] = {};
    zPlayerLocationEntConnector connector_;
};

TEST_F(zPlayerLocationEntConnectorTest, EachWidgetGoesToThePlayersPositionPlusItsOwnRecordsPositionAndAMissingOneIsSkipped) {
    // The frame starts as all zeros. A value is put into one axis so that the test can tell
    // whether the move overwrites it.
    first_.frame.mat.right = {1.0f, 0.0f, 0.0f};
    const std::string lines = Move();
    struct Case {
        TestWidget* widget;
        xVec3 at;
    };
    // The player stands at 10, 20, 30. The first record's 1, 2, 3 gives 11, 22, 33, and the
    // second's -4, 0, 0.5 gives 6, 20, 30.5.
    const Case cases[] = {{&first_, {11.0f, 22.0f, 33.0f}}, {&second_, {6.0f, 20.0f, 30.5f}}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.widget->frame.mat.pos.x, c.at.x);
        EXPECT_EQ(c.widget->frame.mat.pos.y, c.at.y);
        EXPECT_EQ(c.widget->frame.mat.pos.z, c.at.z);
        // The model has its own matrix and has to move in the same call as the frame.
        const xVec3 model = xModelMat(&c.widget->model)->pos;
        EXPECT_EQ(model.x, c.at.x);
        EXPECT_EQ(model.y, c.at.y);
        EXPECT_EQ(model.z, c.at.z);
    }
    // The orientation stays.
    EXPECT_EQ(first_.frame.mat.right.x, 1.0f);
    // One line for each widget moved, in list order; the empty entry prints none.
    EXPECT_EQ(lines, "motion 0x0000000200000071 pos 11 22 33\nmotion 0x0000000200000072 pos 6 20 30.5\n");
}

TEST_F(zPlayerLocationEntConnectorTest, WithoutAPlayerOrBeforeTheSceneBeginsNothingMoves) {
    connector_.attachEnt = nullptr;
    EXPECT_EQ(Move(), "");
    connector_.attachEnt = &player_;
    // The count is still 3 here, so the connector has to check the list itself and not rely on the
    // count.
    connector_.ents = nullptr;
    EXPECT_EQ(Move(), "");
    // The frames begin at zero and the player does not, so a zero means that the widget was never
    // moved.
    EXPECT_EQ(first_.frame.mat.pos.x, 0.0f);
    EXPECT_EQ(second_.frame.mat.pos.x, 0.0f);
}

} // namespace
