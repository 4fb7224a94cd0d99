#pragma once
// The platform: a placed entity that moves along a curve, through move points, as a mechanism, as
// a conveyor belt, as a teeter under the players' weight or by free-motion events, carries what
// rides it through drive links and announces its motion to the level's links.

#include "Engine/Core/x/xEntMotion.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Schema/EntityRecords.h"

#include <cstdint>

class zDestructible;
class zPlayerJawFlapper;
struct zPlatFMRunTime;

/// `plat_flags`.
constexpr uint16_t kPlatOn = 0x01;
constexpr uint16_t kPlatFMPaused = 0x02;
constexpr uint16_t kPlatFlag20 = 0x20;
/// Motion flags of the record that the platform reads.
constexpr uint16_t kPlatMotionShakeOnLanding = 0x0020;
constexpr uint16_t kPlatMotionCollisionOn = 0x0080;
constexpr uint16_t kPlatMotionFlag800 = 0x0800;

/// Platform events announced to the level.
constexpr unsigned int kEventPlatStartMoving = Zozu::WmlTypeID("StartMoving");
constexpr unsigned int kEventPlatStopMoving = Zozu::WmlTypeID("StopMoving");
constexpr unsigned int kEventPlatArrive = Zozu::WmlTypeID("Arrive");
constexpr unsigned int kEventPlatArriveHalfway = Zozu::WmlTypeID("ArriveHalfway");
constexpr unsigned int kEventPlatStartMovingHalfway = Zozu::WmlTypeID("StartMovingHalfway");

class zPlatform : public zEnt {
public:
    /// Back to the record's state in the thirteen steps of a scene reset.
    void Reset();
    /// Collision type 4 and checkers 0x18.
    void CollisionFlagOn();
    /// No collision layer on the bodies and no checkers.
    void CollisionOff();

    Zozu::xPlatformAsset* PlatAsset() const { return reinterpret_cast<Zozu::xPlatformAsset*>(asset); }
    uint16_t MotionFlags() const;

    Zozu::xEntMotionAsset* plat_asset = nullptr;
    xEntMotion motion{};
    uint16_t state = 0;
    uint16_t plat_flags = 0;
    float tmr = 0.0f;
    int ctr = 0;
    xMovePoint* src = nullptr;
    int moving = 0;
    int num_updates = 0;
    zPlatFMRunTime* fmrt = nullptr;
    zDestructible* destructible = nullptr;
    float idleMax = 0.5f;
    bool idle = true;
    zPlayerJawFlapper* jawFlapper = nullptr;
    bool beltReverse = false; ///< a conveyor belt runs backwards
    xVec3 newMovePointPos{}; ///< where "Set New Move Point" starts this platform's leg
    bool reportedBadType = false;
};

void zPlatform_Init(zPlatform* plat, Zozu::xEntAsset* asset);
void zPlatform_Update(xEnt* ent, xScene* scene, float dt);
void zPlatform_Move(xEnt* ent, xScene* scene, float dt, xEntFrame* frame);
void zPlatformTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat);
void zPlatformEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
/// Shakes the platform down by `amplitude` at `frequency` (radians per second) for a second.
void zPlatform_Shake(zPlatform* plat, float unused, float amplitude, float frequency);
/// Sends the platform an event from itself, forced.
void zPlatform_SendSelf(zPlatform* plat, unsigned int event);
/// The set-up of one platform at scene set-up, and every platform's reset at scene reset.
void zPlatform_Setup(xBase* plat);
void zPlatform_ResetAll();
/// What a riding player asks of a platform: whether it is on (carries its riders), whether a
/// landing shakes it, the shake, and the velocity of its last move.
bool zPlatform_RideDrives(const xEnt* platform);
bool zPlatform_RideShakes(const xEnt* platform);
void zPlatform_RideShake(xEnt* platform, float dt, float magnitude, float frequency);
xVec3 zPlatform_RideVelocity(const xEnt* platform);
