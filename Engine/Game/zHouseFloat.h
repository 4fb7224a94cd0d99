#pragma once
// The flight in which both humans, holding the drag rope, let the flying house lift them and steer it
// together along a fixed path: a player nearing the outer box sends the house to the staging point;
// both in the inner box are lifted under the house, which flies from the start to the end point while
// their sticks steer it sideways and forward or back inside a rectangle; at the end they drop.

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

class zHouse;
class zVYRNPlayer;
namespace Zozu {
struct zHouseFloatAsset;
}

enum houseFloatState : int {
    HOUSEFLOAT_Ready = 1,
    HOUSEFLOAT_Rising = 2,
    HOUSEFLOAT_Going = 3,
    HOUSEFLOAT_Done = 4,
    HOUSEFLOAT_Reset = 5,
    HOUSEFLOAT_Dead = 6,
};

namespace zVYRNHouseFloatNS {
constexpr float liftTimeStart = 1.5f;
constexpr float driftAccel = 2.0f;
constexpr float driftDecel = 1.0f;
constexpr float playerMoveSpeed = 4.5f;
constexpr float maxDriftSpeed = 2.2f;
constexpr float slowdownFromEdge = 2.0f;
} // namespace zVYRNHouseFloatNS

/// The players' steering votes of a frame: sideways and forward/back.
struct dirPair {
    int32_t horizontal = 0;
    int32_t vertical = 0;
};

class zHouseFloat : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 13;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventKill = 0xBE2026A5;
    static constexpr uint32_t kEventRevive = 0xE7FC68C0;
    /// Events the float sends itself: the house is sent to the staging point, the players are
    /// taken, the house has reached the start, the path is flown.
    static constexpr uint32_t kEventPrepare = 0xBF90764D;
    static constexpr uint32_t kEventTakeOff = 0x2BF96C72;
    static constexpr uint32_t kEventHousePeaked = 0x65367BEE;
    static constexpr uint32_t kEventLanded = 0x32AA907E;
    static constexpr uint32_t kEventControlOff = 0xDE7BABDE;
    static constexpr uint32_t kEventControlOn = 0xA7CE2290;
    static constexpr uint32_t kEventPlayerLookAtEnd = 0x44FC2D8C;

    zHouseFloat() { type = kInteractionType; }
    void Init(const Zozu::zHouseFloatAsset* record);
    int GetType() override { return kInteractionType; }
    void Setup() override;
    void Reset() override;
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    /// The player may take part: alive float, no cheat, no respawn request, inside the box (the
    /// outer one when `pre`), holding a drag rope.
    bool checkPlayer(zVYRNPlayer* p, bool pre) const;
    dirPair checkDir(float dt);
    xVec3 startHFPlayer(zVYRNPlayer* p);
    void stopHFPlayer(zVYRNPlayer* p);
    void updateHFPlayerToHouse(zVYRNPlayer* p, const xVec3& offset, const xVec3& housePoint, float dt);
    static bool posCheck(const xVec3& a, const xVec3& b, float r);
    /// Near an edge the top speed toward it shrinks with the distance.
    static float maxminSpeed(float speed, float edgeFactor, int vote);
    /// One axis of the steering: speed by the vote, capped near the bounds, then the offset.
    void SteerAxis(int vote, float& speed, float& cur, float lo, float hi, float dt) const;
    /// The state, traced when it changes.
    void SetState(houseFloatState to);

    const Zozu::zHouseFloatAsset* asset = nullptr;
    float humanLean = 0.0f;
    zHouse* theHouse = nullptr;
    houseFloatState theState = HOUSEFLOAT_Ready;
    bool Alive = false;
    bool toldToPrep = false;
    bool p1Past = false, p2Past = false;
    xEntFrame frame{}, preFrame{};
    float pointLength = 0.0f;
    float pointTime = 0.0f;
    float driftSpeedX = 0.0f, driftSpeedZ = 0.0f;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    float curX = 0.0f, curZ = 0.0f;
    float offsetSpeed = 0.0f;
    float moveSpeed = 0.0f;
    float liftTime = 0.0f; ///< a character may start floating while it is 0 or more
    xVec3 playerAvector{}, playerBvector{};
    xVec3 prePos{};
    xVec3 startPos{0.0f, 0.0f, 0.0f};
    xVec3 endPos{0.0f, 0.0f, 0.0f};
    xVec3 sideVec{}, toVec{}, sideVecNOY{}, toVecNOY{};
    xVec3 playerOffset{};
    zInWorldIcon iconOsricJory;
    bool noHouseReported = false;
    bool lookingAtHouse = false; ///< the players' heads follow the house

private:
    zVYRNPlayer* Player(int i) const;
    bool InBox(const xEntFrame& box, const xVec3& at) const;
    /// Both players look at the point, or no longer at it when there is none.
    void LookAtHouse(zVYRNPlayer* a, zVYRNPlayer* b, const xVec3* point);
};
