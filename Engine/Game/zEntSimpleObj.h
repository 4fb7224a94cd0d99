#pragma once
// The simple object: the level's general-purpose prop, a placed model that may collide, settle under
// physics, face the camera or a player and play animations, driven by level events.

#include "Engine/Game/zEnt.h"
#include "Engine/Schema/EntityRecords.h"

#include <cstdint>

class zDestructible;
class zSoundSourcesPhysics;
struct zScene;

constexpr uint32_t kSimpleObjTypeIndex = 77;

/// `sflags`.
constexpr uint32_t kSimpleSkipInitialPass = 0x10;
constexpr uint32_t kSimpleFaceCamera = 0x20;
constexpr uint32_t kSimpleFacePlayer = 0x40;
constexpr uint32_t kSimpleFlag40 = 0x1000;
constexpr uint32_t kSimpleRenderEveryFrame = 0x2000;
constexpr uint32_t kSimpleNotStatic = 0x4 | 0x8;

enum SimpObjOrientationType : uint8_t {
    Default = 0,
    FaceCamera = 1,
    FaceCameraYawOnly = 2,
    FaceCameraWorldUp = 3,
    FaceCameraPitchOnly = 4,
    FaceCameraPlane = 5,
    FaceCameraPlaneYawOnly = 6,
    FacePlayer = 7,
};

/// Events of simple objects.
constexpr unsigned int kEventCollisionOn = 0x4B1B1469;
constexpr unsigned int kEventCollisionOff = 0x6EDB6DE9;
constexpr unsigned int kEventCollisionReset = 0x880538A1;
constexpr unsigned int kEventCameraCollideOn = 0x8115B82C;
constexpr unsigned int kEventCameraCollideOff = 0x0E1D3AB2;
constexpr unsigned int kEventResetInPlace = 0xE0F3EC23;
constexpr unsigned int kEventHit = 0x00130037;
constexpr unsigned int kEventVisible = 0x27858BA2;
constexpr unsigned int kEventInvisible = 0xAE72E9E5;
constexpr unsigned int kEventVisibleWithCollision = 0x34716A29;
constexpr unsigned int kEventInvisibleWithoutCollision = 0xD6094F29;
constexpr unsigned int kEventMagneticOn = 0x56BD306D;
constexpr unsigned int kEventMagneticOff = 0x62CFC3F5;
constexpr unsigned int kEventPhysicsOn = 0x90A29826;
constexpr unsigned int kEventPhysicsOff = 0xCE1BA8CF;
constexpr unsigned int kEventContactReportsOn = 0x5C85513A;
constexpr unsigned int kEventContactReportsOff = 0xD50EA57A;
constexpr unsigned int kEventCustomiserSet18 = 0xF710FEC4;
constexpr unsigned int kEventCustomiserClear18 = 0x2CE0E3F8;
constexpr unsigned int kEventCustomiserSet19 = 0x911FB962;
constexpr unsigned int kEventCustomiserClear19 = 0x14A66082;
constexpr unsigned int kEventDrivenBy = 0x3FE52B13;
constexpr unsigned int kEventDrivenByOn = 0x5644555C;
constexpr unsigned int kEventDrivenByOff = 0x24F7AA42;
constexpr unsigned int kEventDrivenByDestroy = 0x1E1A27BD;
constexpr unsigned int kEventColorMulAlpha = 0xC50554CC;
constexpr unsigned int kEventOutlineOff = 0x9F9C0329;
constexpr unsigned int kEventOutlineOn = 0x62EDA629;
constexpr unsigned int kEventSetSkyDome = 0x06C193EE;
constexpr unsigned int kEventSetUpdateDistance = Zozu::WmlTypeID("Set Update Distance");

class zEntSimpleObj : public zEnt {
public:
    /// Updates the model's render state: every frame with `sflags` 0x2000, else only while a driver carries it.
    void UpdateRender() override;
    /// Moves the model to the default updater (where a driven model gets its render updates), then
    /// takes the passenger as any entity does.
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;

    Zozu::xSimpleObjAsset* SimpleAsset() const { return reinterpret_cast<Zozu::xSimpleObjAsset*>(asset); }

    uint32_t sflags = 0;
    uint32_t orientRef = 0;
    float settleTimer = 0.0f;
    zDestructible* destructible = nullptr;
    zSoundSourcesPhysics* soundSourcesPhysics = nullptr;
    int textureNum = 0;
};

void zEntSimpleObj_Init(zEntSimpleObj* obj, Zozu::xSimpleObjAsset* asset, bool candestroy, bool unused);
void zEntSimpleObj_Setup(zEntSimpleObj* obj);
void zEntSimpleObj_Update(zEntSimpleObj* obj, xScene* scene, float dt);
void zEntSimpleObj_Reset(zEntSimpleObj* obj, xScene* scene);
void zEntSimpleObj_DebugReset(zEntSimpleObj* obj, xScene* scene);
void zEntSimpleObj_SetOrientation(zEntSimpleObj* obj, SimpObjOrientationType type);
void zEntSimpleObjEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

/// The collision rule of the record: type, checkers and penetrators from `Collision`.
void CollisionReset(zEntSimpleObj* obj);
void CollisionOn(zEntSimpleObj* obj);
void CollisionOff(zEntSimpleObj* obj);
/// Sets or clears bit 0x200 of `moreFlags`.
void xEntSetMagnetic(xEnt* ent, bool on);

/// Once per scene after set-up: static objects are never culled and get one update now.
void zEntSimpleObj_MgrInit();
/// Every simple object neither culled nor switched off by its room gets its update.
void zEntSimpleObj_MgrCustomUpdate(zScene* scene, float dt);
/// Every simple object lets go of its destructible's sounds.
void zEntSimpleObj_SceneExit(zScene* scene);
