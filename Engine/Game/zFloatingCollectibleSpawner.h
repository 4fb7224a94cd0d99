#pragma once
// A chest, crate or critter that gives out rewards once: the badge spawner (kind 0) sends bursts of
// badges to the HUD for five seconds after its first strike; the launcher (kind 1) throws its floating
// collectibles one after another along arcs to their landing spots, where they become collectable.

#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"

#include <cstdint>

class zFloatingCollectible;
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
namespace Zozu {
struct BadgePoint;
struct EventAny;
struct zFloatingCollectibleSpawnerAsset;
} // namespace Zozu

class zFloatingCollectibleSpawner : public xEffectAttachIntf {
public:
    static constexpr uint32_t kTypeIndex = 92;
    static constexpr int kOwnerFloatingCollectibleSpawner = static_cast<int>(0x80000014u);
    static constexpr uint32_t kEventSpawnCollectible = 0x3145E425;
    static constexpr uint32_t kEventHit = 0x00130037;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    /// How long a badge spawner keeps giving after its first burst.
    static constexpr float kBurstSeconds = 5.0f;

    void Init(Zozu::zFloatingCollectibleSpawnerAsset* record);
    void Setup();
    void Reset();
    void SetVisible(bool show);
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* param);
    /// The table of an animation set (built at the first ask), and its removal.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    /// Transition conditions; `object` is the spawner.
    static uint32_t anWarnCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anSpawnCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anSpawnEndCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anEmptyCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anNotEmptyCheck(xAnimTransition*, xAnimSingle*, void* object);
    /// The program's spawner tables, one per animation set.
    static xAnimTable* animSpawnerTables;

    /// Where a launched item stands `t` seconds into its flight to `landing`.
    xVec3 ArcPoint(const xVec3& landing, float t) const;

    World::xOGModel* GetAttachModel() override { return ogModel; }
    const xMat4x3* GetAttachMat() override;
    const xVec3* GetAttachDPos() override { return nullptr; }
    const xVec3* GetSoundPosition() const override;
    const ::SurfaceGamePlay* GetSurface() const override { return nullptr; }

    Zozu::zFloatingCollectibleSpawnerAsset* asset = nullptr;
    xBase** collectibleList = nullptr;
    zFloatingCollectible** spawnList = nullptr;
    int32_t collectibleCount = 0;
    RenderedPhysicsModel spawnerBody; ///< the keyframed body the party bumps into
    bool isSpawning = false;
    bool isHit = false;
    bool spawned = false;
    float timer = 0.0f;
    const Zozu::BadgePoint* badgePointAsset = nullptr;

private:
    void SpawnRequest();
    void Launch();
    void UpdateLaunch(float dt);
    void PlaceModel();
    void ShowModel();
    xMat4x3 attachMat_{};
    xVec3 soundPos_{};
};
