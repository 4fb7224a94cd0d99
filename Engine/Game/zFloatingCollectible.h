#pragma once
// A pickup placed in a level: it bobs and spins with an idle effect, flies to the nearest player that
// comes close, grants its reward to the party (or, in the biplane scenes, to the plane) and stays
// collected across resets and saves when flagged so. It can ride a driver and carry passengers.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

class xSerial;
class zPlayer;
namespace FX {
struct zFXSpawn;
namespace Particles {
class SystemInstance;
}
}
namespace Zozu {
struct EventAny;
struct zFloatingCollectibleAsset;

/// What a floating collectible is (the record's uGameName).
enum eVYRNFloatingItemType : uint32_t {
    eVYRNFloatingItemType_Memorabilia1 = 0,
    eVYRNFloatingItemType_Memorabilia7 = 6,
    eVYRNFloatingItemType_Separator1 = 7,
    eVYRNFloatingItemType_Cockroach = 8,
    eVYRNFloatingItemType_Dirigible3 = 11,
    eVYRNFloatingItemType_Separator2 = 12,
    eVYRNFloatingItemType_Articfact1 = 13,
    eVYRNFloatingItemType_Articfact21 = 33,
    eVYRNFloatingItemType_Separator3 = 34,
    eVYRNFloatingItemType_MinorFood = 35,
    eVYRNFloatingItemType_MajorFood = 36,
    eVYRNFloatingItemType_RareFood = 37,
    eVYRNFloatingItemType_Dummy1 = 38,
    eVYRNFloatingItemType_Dummy2 = 39,
    eVYRNFloatingItemType_Separator4 = 40,
    eVYRNFloatingItemType_Balloon = 41,
    eVYRNFloatingItemType_Health25 = 42,
    eVYRNFloatingItemType_Health50 = 43,
    eVYRNFloatingItemType_HeavyDart = 44,
    eVYRNFloatingItemType_Mine = 45,
    eVYRNFloatingItemType_TennisBall = 46,
    eVYRNFloatingItemType_Turret = 47,
    eVYRNFloatingItemType_RandomPickup = 48,
    eVYRNFloatingItemType_Separator5 = 49,
    eVYRNFloatingItemType_SpecialTank = 50,
    eVYRNFloatingItemType_SpecialBattery = 51,
    eVYRNFloatingItemType_SpecialBone = 52,
    eVYRNFloatingItemType_SpecialCanteen = 53,
    eVYRNFloatingItemType_SpecialSheetMusic = 54,
    eVYRNFloatingItemType_SpecialChocolate = 55,
    END_eVYRNFloatingItemType_ENUM = 56,
};
} // namespace Zozu

class zFloatingCollectible : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 95;
    static constexpr uint32_t kEventCollectNow = 0x0AA2A302;
    /// Sent to itself, forced, from the collector once the reward is granted.
    static constexpr uint32_t kEventCollected = 0xDB02C485;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventSceneEnter = 0x0B580CF4;
    static constexpr uint32_t kEventVisible = 0x27858BA2;
    static constexpr uint32_t kEventInvisible = 0xAE72E9E5;
    static constexpr uint32_t kEventShow2 = 0x34716A29;
    static constexpr uint32_t kEventHide2 = 0xD6094F29;
    static constexpr uint32_t kEventDriveAttach = 0x3FE52B13;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;

    void Init(Zozu::zFloatingCollectibleAsset* record);
    /// Scene set-up: the effect assets, the model, then the first reset.
    void Setup();
    /// Back to idle at the home position (`first` skips showing, which the set-up leaves to the scene).
    void Reset(bool first);
    void DebugReset();
    void Render();
    void SceneExit();
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* param);
    void Save(xSerial* s) const;
    void Load(xSerial* s);
    /// Gives the borrowed effects back and lets the model go.
    void Free();
    /// Shows or hides it; a show by the level geometry only undoes a hide by the level geometry.
    void SetVisible(bool show, bool byLevelGeometry);
    /// Moves its home (the record's Position), its logical position and its drawn position to `p`.
    void SetPosition(const xVec3& p);
    /// Grants the reward, announces it through its links and hides for good.
    void Collect();

    /// For the launchers and the instancer: a new home, used by the next reset (a zero vector means
    /// the record's Position), and whether proximity may collect it (not while it flies to a landing).
    void SetHome(const xVec3& home) { origPos = home; }
    void SetBypass(bool on) { bypass = on; }

    xMat4x3* DriveGetCurMat() override { return &matrix; }
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    /// Placed as every passenger is: the placement at attachment carried by the driver's whole move.
    void DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3* lastMat, xMat4x3* originalMat, bool, bool, float, float) override;

    /// The reward's item type.
    uint32_t ItemType() const;
    /// The squared radius inside which a player is drawn in.
    static float CollectDistance2(uint32_t itemType, bool biplaneScene);

    /// The two balloon-pop effects, looked up again at each scene set-up.
    static FX::zFXSpawn* balloonPopScriptAsset;
    static FX::zFXSpawn* balloonPopCheatScriptAsset;

    Zozu::zFloatingCollectibleAsset* asset = nullptr;
    xMat4x3 matrix{};
    xVec3 position{};
    xVec3 dPos{};
    float floatOffset = 0.0f;
    float dfloatOffset = 0.0f;
    bool floatUp = true;
    zPlayer* collector = nullptr; ///< the player it flies to; null while idle
    bool toBeCollected = false;
    bool reachedCollector = false;
    bool collected = false;
    bool visible = false;
    bool bypass = false;
    float collectDist2 = 0.0f;
    float collectVel = 0.0f;
    FX::zFXSpawn* fxSpawnPtIdle = nullptr;
    FX::zFXSpawn* fxSpawnPtIdle_Asset = nullptr;
    FX::zFXSpawn* fxSpawnPtCollect = nullptr;
    FX::zFXSpawn* fxSpawnPtCollect_Asset = nullptr;
    float boundRadius = 0.25f;
    xVec3 prevTargetDirection{};
    bool dynamic = false;
    bool hiddenByBSP = false;
    xVec3 origPos{};
    /// The pool generations the two borrowed spawn points were lent at.
    uint32_t idleGeneration = 0;
    uint32_t collectGeneration = 0;

private:
    void BuildModel();
    void Present();
    void ShowModel();
    void HideModel();
    /// The held spawn points given back softly (return behaviour), respectively released at once.
    void ReturnSpawnPoints();
    void ReleaseSpawnPoints();
    /// Borrows a pool spawn point and starts `effect` on it; null when none is given.
    FX::zFXSpawn* StartPooledEffect(FX::zFXSpawn* effect, const xVec3* driverDPos, uint32_t& generation);
    void UpdateIdle(float dt);
    /// One generic idle particle at the bottom of a bob, when the scene has the shared system.
    void EmitGenericIdle() const;
    void UpdateToBeCollected(float dt);
    /// The nearest player that may draw it in, or null.
    zPlayer* NearestCollector() const;
    bool Collectable(const zPlayer* player) const;
    void GrantReward();
    void PopBalloon();
};

/// The particle instance of "FloatingCollectible_GenericParticleRef" that every collectible of the
/// scene shares; null when the scene has no such system.
extern FX::Particles::SystemInstance* sGenericIdleFX;

/// Scene hooks of every floating collectible of the scene.
void zFloatingCollectibleSceneSetup();
void zFloatingCollectibleUpdate(float dt);
void zFloatingCollectibleSceneExit();
