#pragma once
// A cave worm: a grab hazard above a passage with its tongue hanging straight down. A character whose
// feet or head come into the tongue's column sticks to it and is drawn up and onto the worm's line;
// one filled struggle meter frees it, otherwise the worm bites when the head reaches it or the tongue
// is fully in. Characters walking under it make it warn; the boy's bugle, the old man's hearing aid
// or a balloon animal in the column make it lick at nothing. Every lick is followed by a long rest.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zHazardAttach.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

namespace Zozu {
struct zCaveWormAsset;
}
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;
class zVYRNPlayer;

enum wormState : int32_t {
    CAVEWORM_Ready = 1,
    CAVEWORM_Warning = 2,
    CAVEWORM_Licking = 3,
    CAVEWORM_Chewing = 4,
    CAVEWORM_Recovering = 5,
    CAVEWORM_Disabled = 6,
    CAVEWORM_Closed = 7,
    CAVEWORM_Lowering = 8,
};

/// The status's name as the enumeration spells it ("CAVEWORM_Ready", ...); "CAVEWORM_Unknown" otherwise.
const char* zCaveWormStateName(int32_t status);

class zCaveWorm : public zInteractionVYRN, public zHazardAttachSource {
public:
    static constexpr int kInteractionType = 11;
    static constexpr int kContextID = 35;   ///< eContextActionID_CaveWormStruggle
    static constexpr int kShakePrompt = 38; ///< eContextActionID_WiiShake, shown to the held player

    // Events the worm answers.
    static constexpr uint32_t kEventReset = 0xA8B93047;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    static constexpr uint32_t kEventLick = 0xCF2FC1D1;
    static constexpr uint32_t kEventWarn = 0xD0A706E2;
    static constexpr uint32_t kEventEnable = 0x61B9DA2F;
    static constexpr uint32_t kEventDisable = 0x3E355620;
    /// The struggle the held character sends, however strong the worm still is.
    static constexpr uint32_t kEventStruggle = 0xFDAB496F;

    // Events the worm sends.
    static constexpr uint32_t kEventLickStarts = 0x5985CDCA;
    static constexpr uint32_t kEventWarningStarts = 0xC842A433;
    static constexpr uint32_t kEventBite = 0xC4B59991;

    // Tuning.
    static constexpr float kDrawInSpeed = 2.0f; ///< sideways, per axis, per second
    static constexpr float kBite = 1.0f;
    static constexpr float kCaptureRadius = 0.8f;
    static constexpr float kWarnRadius = 1.5f;
    static constexpr int kStrength = 1;
    static constexpr float kCooldownTime = 15.0f;
    static constexpr float kLickMoveSpeed = 4.875f;
    static constexpr float kHearingAidRange = 5.0f;
    static constexpr int kTongueBone = 4;

    /// The tongue's full length for the record's `TongueLength`; -1 for a value that has none.
    static float TongueLengthOf(uint8_t tongueLength);

    ~zCaveWorm() override;

    void Init(const Zozu::zCaveWormAsset* record);
    int GetType() override { return kInteractionType; }
    bool CanStart(zPlayer*) override { return false; }
    int GetContextID() override { return kContextID; }
    void Setup() override;
    /// Lets a held player go without a bite first, then restores the starting values.
    void Reset() override;
    void Update(float) override {}
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Shows the held player the shake prompt during a lick; offers nothing.
    void ContextCheckForActivity(zPlayer* p) override;
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    World::xOGModel* GetModel() override { return ogModel; }
    World::xOGModel* GetAttachModel() override { return HazardAttachModel(); }
    const xMat4x3* GetAttachMat() override { return HazardAttachMat(); }
    const xVec3* GetAttachDPos() override { return HazardAttachDPos(); }
    const xVec3* GetSoundPosition() const override { return HazardSoundPosition(); }

    /// The packages, Alive, the rest, the strength and the tongue's length from the record.
    void LoadValuesFromAsset();
    /// Lets go of every player it holds, biting those still held when `bite`; then the rest.
    void Release(bool bite);
    /// The catch test and the triggers of a lick at nothing.
    void checkForStick(float dt);
    /// Draws the held players in.
    void checkForMovement(float dt);
    /// Inside the tongue's column as it hangs now.
    bool InColumn(const xVec3& point) const;
    /// Sets the status, traced when it changes.
    void SetStatus(int32_t status);
    /// The rest after a lick: 15 to 17 seconds.
    float RestAfterLick() const;

    /// The table "CaveWorm" of an animation set, made once per set; null without memory.
    static xAnimTable* CreateAnimTable(unsigned long long setId);
    static void RemoveAnimTable(unsigned long long setId);
    /// The list of the sets' tables.
    static xAnimTable** TableList();

    // The table's conditions and callbacks; the context is the worm's attachment.
    static uint32_t anWarnCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anLickCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anToReadyCB(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anFreeCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anBiteCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anReleaseCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anIdleCheck(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anReadyCB(xAnimTransition*, xAnimSingle*, void* object);
    static uint32_t anDisabledCheck(xAnimTransition*, xAnimSingle*, void* object);

    int32_t currentStatus = CAVEWORM_Ready; ///< a wormState
    int32_t Strength = kStrength;
    const Zozu::zCaveWormAsset* asset = nullptr;
    bool Alive = false;
    bool inWarnRad = false;
    int32_t playerInWarnRad = 0;
    zAnimPackage* osricAnimCaveWorm = nullptr;
    zAnimPackage* joryAnimCaveWorm = nullptr;
    zAnimPackage* boskAnimCaveWorm = nullptr;
    zAnimPackage* quibAnimCaveWorm = nullptr;
    bool warn = false;
    bool forceClosed = false;
    float lickLengthLeft = 0.0f;
    float lickLength = 0.0f;
    float lickMoveSpeed = kLickMoveSpeed;
    float CooldownLength = kCooldownTime;
    float CooldownTimeLeft = 0.0f;
    xVec3 tongueTip{0.0f, 0.0f, 0.0f};
    xVec3 tongueTipDelta{0.0f, 0.0f, 0.0f};
    uint32_t firstLoop = 0;
    /// From the record: the top of the tongue's column.
    xVec3 wormPosition{0.0f, 0.0f, 0.0f};
    xMat4x3 wormMat{};
    /// Set when preparation found no animation table, no model or no tongue bone: the worm does
    /// nothing until it is prepared again with them.
    bool unusable = false;
    zHazardAttach attach;

protected:
    World::xOGModel* HazardAttachModel() override { return ogModel; }
    const xMat4x3* HazardAttachMat() override { return &wormMat; }
    const xVec3* HazardAttachDPos() override { return &tongueTipDelta; }
    const xVec3* HazardSoundPosition() const override { return &wormMat.pos; }

private:
    void SetupModel();
    bool FindAnimation();
    void StartLick();
    void DebugReset();
};
