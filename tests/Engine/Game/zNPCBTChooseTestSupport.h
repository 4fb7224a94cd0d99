#pragma once
// An NPC with a body, a tree client with the NPC variables, players a test places, and move points
// loaded into a scene, for the NPC actions that choose and the small movement actions.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Game/zBTFactory.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerAction.h"
#include "Engine/Game/zVyrnCombat.h"
#include "Engine/Schema/LogicRecords.h"
#include "Engine/Schema/WmlTypeID.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Engine/Core/x/RandFeed.h"
#include "tests/Engine/Game/zBTLeafTestSupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace NPCChooseTest {

/// A player whose control and enemy registry the test decides.
class Player : public zPlayer {
public:
    bool IsAI() const override { return ai; }
    zVyrnCombat* EnemyRegistry() override { return registry; }

    bool ai = false;
    zVyrnCombat* registry = nullptr;
};

/// The player action a test makes current, by id.
class CurrentAction : public zPlayerAction {
public:
    explicit CurrentAction(uint32_t id) : id_(id) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id_; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}

private:
    uint32_t id_;
};

/// Events delivered to players, as "0xEVENT@uid".
inline std::vector<std::string>& Received() {
    static std::vector<std::string> received;
    return received;
}

inline void RecordEvent(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%08X@%llu", event, static_cast<unsigned long long>(to->id));
    Received().push_back(text);
}

/// A steering that logs the controls it is given and how often it steers.
class ChooseSteering : public zNPCSteering {
public:
    void SetControl(zNPCSteeringControl* c) override { control = c; }
    void RemoveControl(zNPCSteeringControl* c) override {
        if (control == c) control = nullptr;
    }
    void ApplySteering(float) override { ++applied; }
    void SnapTurnSpring() override { ++snapped; }
    const zWallNetPositionXZ* GetWallNetPosition() const override { return nullptr; }
    float GetCurTurnRate() const override { return 0.0f; }
    const xVec3* GetSupportVel() const override { return nullptr; }
    void PreUpdate(float) override {}
    void PostUpdate(float) override {}

    zNPCSteeringControl* control = nullptr;
    int applied = 0, snapped = 0;
};

struct MovePointRecord {
    uint64_t id;
    xVec3 pos;
    std::vector<uint64_t> children;
    float pathVariance = 0.0f;
};

class Fixture : public LogicTest {
protected:
    static constexpr uint32_t kEventVar = 0xE7E7E7E7;
    static constexpr uint32_t kUidVar = 0xD1D1D1D1;

    void SetUp() override {
        LogicTest::SetUp();
        // The factory's tables and the case's scene live in a memory level of their own, popped as a
        // scene's is once everything that reads them has gone.
        memoryLevel_ = xMemPushBase();
        zBTFactory::SceneInit();
        ASSERT_TRUE(zBTFactory::Ready());
        frame_.mat = g_I3;
        frame_.mat.right = g_X3;
        frame_.mat.up = g_Y3;
        frame_.mat.at = g_Z3;
        entity_.frame = &frame_;
        npc_.npcEntity = &entity_;
        npc_.id = 0xC0;
        builder_.client = &client_;
        builder_.npcBase = &npc_;
        Received().clear();
    }
    void TearDown() override {
        npc_.npcEntity = nullptr;
        entity_.frame = nullptr;
        globals.players = {};
        zBTFactory::SceneExit();
        LogicTest::TearDown();
        xMemPopBase(memoryLevel_);
    }
    int memoryLevel_ = 0;

    /// Loads the move points (when there are any), then gives the client its NPC variables.
    void Start(const std::vector<MovePointRecord>& points = {}, std::vector<TestRecord> others = {}) {
        if (!points.empty()) {
            std::vector<TestRecord> records = std::move(others);
            for (const MovePointRecord& p : points) records.push_back(Describe(p));
            ASSERT_TRUE(LoadRecords(records));
            xSceneMovePointSetup(globals.sceneCur);
        }
        AddVariables();
    }
    /// Loads a scene of pack-description blobs, then gives the client its NPC variables.
    void StartWithBlobs(const std::string& blobs) {
        ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" + blobs));
        AddVariables();
    }
    void AddVariables() {
        ASSERT_TRUE(client_.blackboard.Setup(zBTClient::kBlackboardSlots));
        zBlackboard& bb = client_.blackboard;
        for (uint32_t v : {NPC_VAR_LOCKED_PLAYER, NPC_VAR_CURRENT_PLAYER}) bb.AddVariable<zPlayer*>(v, nullptr);
        for (uint32_t v : {NPC_VAR_TARGET_MP, NPC_VAR_NEXT_TARGET_MP}) bb.AddVariable<xMovePoint*>(v, nullptr);
        for (uint32_t v : {NPC_VAR_CURRENT_DESTINATION, NPC_VAR_TRAP_POS}) bb.AddVariable<xVec3>(v, xVec3{0, 0, 0});
        bb.AddVariable<float>(NPC_VAR_PATH_SHIFT_PERCENT, 0.0f);
        for (uint32_t v : {NPC_VAR_NEED_COMBAT_CLEANUP, NPC_VAR_NEED_COMBAT_TARGETING_CLEANUP}) bb.AddVariable<int>(v, 0);
        bb.AddVariable<zVariableEventData>(kEventVar, zVariableEventData{});
        bb.AddVariable<uint64_t>(kUidVar, 0);
    }

    zBTAction* Build(const char* name, const void* record) {
        return builder_.Build(static_cast<int>(Zozu::WmlTypeID(name)), static_cast<const Zozu::ActionBase*>(record));
    }

    /// Lists the players in order, each enabled and recording the events it receives.
    void SetPlayers(std::vector<Player*> players) {
        globals.players = {};
        for (Player* p : players) {
            p->baseFlags |= kBaseEnabled;
            p->eventFunc = &RecordEvent;
            globals.players.playerArray[globals.players.numPlayers++] = p;
        }
    }
    static void Place(zPlayer& p, xVec3 at, uint64_t id) {
        p.position[0] = at.x;
        p.position[1] = at.y;
        p.position[2] = at.z;
        p.id = id;
    }

    /// Holds an event with a uid at the start of its parameters in the event variable.
    void HoldEvent(uint32_t eventID, uint64_t uid) {
        zVariableEventData event;
        event.eventID = eventID;
        const BE<uint64_t> be(uid);
        std::memcpy(event.eventDataBuffer, &be, sizeof be);
        event.dataPointer = reinterpret_cast<Zozu::EventAny*>(event.eventDataBuffer);
        ASSERT_TRUE(client_.blackboard.Write<zVariableEventData>(kEventVar, event));
    }

    zBlackboard& Board() { return client_.blackboard; }
    template <typename T>
    T Read(uint32_t variable) const {
        T value{};
        client_.blackboard.Read<T>(variable, value);
        return value;
    }
    static xMovePoint* MP(uint64_t id) { return Find<xMovePoint>(id); }

    zBTLeafTestClient client_;
    zNPCBTActionBuilder builder_;
    zNPCBase npc_;
    zNPCEntity entity_;
    xEntFrame frame_{};

private:
    static TestRecord Describe(const MovePointRecord& p) {
        std::ostringstream before;
        before << "f32 " << p.pos.x << " " << p.pos.y << " " << p.pos.z << "\n  u16 1 " << Zozu::kMovePointOn << "\n  f32 0 " << p.pathVariance
               << "\n  u8 0 0 0 0\n  f32 0 0 0 0 0\n  ";
        std::string tail;
        if (p.children.empty()) {
            before << "u32 0 0";
        } else {
            before << "u32 " << p.children.size() << "\n  ptr kids" << p.id;
            tail = "label kids" + std::to_string(p.id) + "\n  u64";
            for (uint64_t c : p.children) tail += " " + std::to_string(c);
        }
        return {p.id, "MovePoint", 1, before.str(), "", {}, tail};
    }
};

} // namespace NPCChooseTest
