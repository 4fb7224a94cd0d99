#pragma once
// A man-eating plant: a grab hazard that rests closed or open, warns whatever comes within 3 of it,
// bites a player no earlier than two seconds after the warning (listed NPCs and loose objects at
// once), chews a player for at most five seconds until one struggle or a partner's hit frees him,
// spits swallowed objects after two chews, keeps swallowed NPCs and pops balloon animals. Between
// bites it rests four seconds. Its animation table drives the snap, chew, hurt, spit and release.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHazardAttach.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

namespace Zozu {
struct zManEatingPlantAsset;
}
namespace PhysicsKit {
class PhysicsBody;
}
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
class xEnt;
class zNPCBase;
class zVYRNPlayer;

enum plantState : int32_t {
    PLANT_Ready = 1,
    PLANT_Warning = 2,
    PLANT_Snapping = 3,
    PLANT_Chewing = 4,
    PLANT_Hurting = 5,
    PLANT_Releasing = 6,
    PLANT_Spitting = 7,
    PLANT_Spitted = 8,
    PLANT_Prone = 9,
    PLANT_Disabled = 10,
};

/// The status's name as the enumeration spells it ("PLANT_Ready", ...); "PLANT_Unknown" otherwise.
const char* zManEatingPlantStateName(int32_t status);

/// One listed loose object's saved collision layer and whether it sits in the plant.
struct bitePair {
    int16_t collLayer;
    bool inBelly;
};

class zManEatingPlant : public zInteractionVYRN, public zHazardAttachSource {
public:
    static constexpr int kInteractionType = 10;
    static constexpr int kContextID = 23; ///< eContextActionID_PlantTrapped
    static constexpr int kShakePrompt = 38; ///< eContextActionID_WiiShake, shown to the held player

    // Events the plant answers.
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventProne = 0x1237C84D;
    static constexpr uint32_t kEventSnap = 0x98F6DEDD;
    static constexpr uint32_t kEventWarn = 0x997CB685;
    static constexpr uint32_t kEventHit = 0x00130037;
    /// The struggle the held character sends while the plant still has strength.
    static constexpr uint32_t kEventStruggle = 0x35EB73D0;
    static constexpr uint32_t kEventActivate = 0x67FB4EC2;
    static constexpr uint32_t kEventDeactivate = 0x9804E84B;
    static constexpr uint32_t kEventRelease = 0xAB30D5C4;

    // Events the plant sends.
    static constexpr uint32_t kEventWarningStarts = 0x2212365E;
    static constexpr uint32_t kEventFirstWarning = 0xAD319542;
    static constexpr uint32_t kEventSnapped = 0x943BB0F6;
    static constexpr uint32_t kEventHidePlayer = 0xAE72E9E5;
    static constexpr uint32_t kEventSwallowedObject = 0x71D794C5;
    static constexpr uint32_t kEventSwallowedNPC = 0x338C2961;
    static constexpr uint32_t kEventTrapEnter = 0xB8AF6E07;
    static constexpr uint32_t kEventSpat = 0xD3F3CF3C;
    static constexpr uint32_t kEventLetGo = 0x3879D7C5;

    // Tuning.
    static constexpr float kSphereOffset = 0.3f;   ///< every test sphere sits this far below its point
    static constexpr float kTimeToBite = 2.0f;     ///< from the warning to the first bite of a player
    static constexpr float kBite = 1.0f;           ///< damage of a bite
    static constexpr float kCaptureRadius = 0.8f;
    static constexpr float kWarnRadius = 3.0f;
    static constexpr float kHoldTime = 5.0f;
    static constexpr float kCooldownTime = 4.0f;
    static constexpr float kLeafRadius = 0.7f;
    static constexpr int kOriginalStrength = 1;
    static constexpr int kTotalChewCycles = 2;
    static constexpr int kLeafCount = 10;
    static constexpr int kHeadBone = 4;

    ~zManEatingPlant() override;

    void Init(const Zozu::zManEatingPlantAsset* record);
    int GetType() override { return kInteractionType; }
    bool CanStart(zPlayer*) override { return false; }
    int GetContextID() override { return kContextID; }
    void Setup() override;
    /// Lets a held player go first, gives swallowed objects back, then restores the starting values.
    void Reset() override;
    void Update(float) override {}
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Shows the held player the shake prompt while it is snapped or chewed; offers nothing.
    void ContextCheckForActivity(zPlayer* p) override;
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    World::xOGModel* GetModel() override { return ogModel; }
    World::xOGModel* GetAttachModel() override { return HazardAttachModel(); }
    const xMat4x3* GetAttachMat() override { return HazardAttachMat(); }
    const xVec3* GetAttachDPos() override { return HazardAttachDPos(); }
    const xVec3* GetSoundPosition() const override { return HazardSoundPosition(); }

    /// Lets go of every player it holds; a swallowed NPC keeps it shut.
    void Release();
    /// Inside one of the leaf bite spheres.
    bool inSpheres(const xVec3& point) const;
    /// The warning: the animation is told, the warning events go out and the bite delay starts.
    void WarningStep();
    /// Sets the status, traced when it changes.
    void SetStatus(int32_t status);

    /// The table "Plant" of an animation set, made once per set; null without memory.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    /// The list of the sets' tables.
    static xAnimTable** TableList();

    // The table's conditions; the context is the plant's attachment.
    static uint32_t anWarnCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anProneOutCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anWarnEndCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anSnapCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anSnapEntityCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anReleaseCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anEatCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anHitCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anGoToSpitCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anDoneChewCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anNotProneCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anProneCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anSpitCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anIdleCheck(xAnimTransition*, xAnimSingle*, void* object);
    /// The spit, in PLANT_Spitted only; always false.
    bool SpitCheck();

    int32_t currentStatus = PLANT_Ready; ///< a plantState
    int32_t Strength = kOriginalStrength;
    const Zozu::zManEatingPlantAsset* asset = nullptr;
    bool Alive = false;
    bool inWarnRad = false;
    bool firstWarn = false;
    int32_t holdingSpittableObject = 0; ///< 1 + index of the object in the mouth; 0 for none
    int32_t numObjectsInWarningRadius = 0;
    int32_t chewCount = 0;
    PhysicsKit::PhysicsBody* body = nullptr;
    bitePair* simpObjListInfo = nullptr;
    uint32_t simpObjCount = 0; ///< entries of simpObjListInfo
    zAnimPackage* osricAnimPlant = nullptr;
    zAnimPackage* joryAnimPlant = nullptr;
    zAnimPackage* boskAnimPlant = nullptr;
    zAnimPackage* quibAnimPlant = nullptr;
    bool keepProne = false;
    bool warn = false;
    bool waitForProne = false;
    float waitToBite = 0.0f;
    float CaptureTimeLeft = 0.0f;
    float CooldownTimeLeft = 0.0f;
    int32_t checkCount = 0;
    uint32_t firstLoop = 0;
    xVec3 plantPos{0.0f, 0.0f, 0.0f};
    xVec3 plantPosDelta{0.0f, 0.0f, 0.0f};
    xVec3 leaves[kLeafCount] = {};
    zNPCBase* npcBeingEaten = nullptr;
    zVYRNPlayer* lastPlayerToHitUs = nullptr;
    /// From the record: where the plant stands and puts what it catches.
    xVec3 plantPosition{0.0f, 0.0f, 0.0f};
    xMat4x3 plantMat{};
    /// Set when preparation found no animation table, no model or no head bone: the plant does
    /// nothing until it is prepared again with them.
    bool unusable = false;
    zHazardAttach attach;

protected:
    World::xOGModel* HazardAttachModel() override { return firstLoop == 1 ? ogModel : nullptr; }
    const xMat4x3* HazardAttachMat() override { return &plantMat; }
    const xVec3* HazardAttachDPos() override { return &plantPosDelta; }
    const xVec3* HazardSoundPosition() const override { return &plantMat.pos; }

private:
    void SetupModel();
    void PrepareObjects();
    bool FindAnimation();
    void SetBodyLayer(int layer);
    /// Whether the game runs: player 0 has its controls or the computer drives it.
    static bool GameRunning();
    /// The detection; true when a catch ended the time step.
    bool Detect(float dt);
    bool DetectBalloons(zPlayer* p);
    /// Inside the warning band of the point; the band's count is kept.
    bool InWarningBand(const xVec3& point);
    void CatchPlayer(zVYRNPlayer* p);
    void CatchObject(uint32_t index, xEnt* object);
    void CatchNPC(zNPCBase* npc);
    /// A swallowed object goes back at the plant, dynamic, visible and on its own layer.
    void ReturnObject(uint32_t index, xEnt* object, const xVec3& at);
    xEnt* ListedObject(uint32_t index) const;
    zNPCBase* ListedNPC(uint32_t index) const;
    void DebugReset();
    void ResetToProne();
};
