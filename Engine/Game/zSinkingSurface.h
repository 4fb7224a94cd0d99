#pragma once
// A sinking surface: trigger volumes of quicksand, mud or deep water in which every character sinks,
// wades slowly and may drown. It holds the numbers the sinking action and the sinking control read
// (the surface level, the sinking and wading speeds, the jump out of it and the depth that drowns),
// links a character who steps into one of its triggers and, while it is somebody's device, drowns
// every sinking character who has gone too deep.

#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

class xEnt;
class zAnimPackage;
class zCommonPlayer;

namespace Zozu {
struct zSinkingSurfaceAsset;
} // namespace Zozu

class zSinkingSurface : public zInteractionVYRN {
public:
    /// The interaction type and the context action of every sinking surface.
    static constexpr int kInteractionType = 32;
    static constexpr int kContextID = 32;
    /// The record's death type that measures the drowning depth by the character's own height.
    static constexpr uint8_t kDeathByCharacterHeight = 0;
    static constexpr uint32_t kEventSinkingOn = 0x821FD9F9;
    static constexpr uint32_t kEventSinkingOff = 0x6B7D3FA2;

    ~zSinkingSurface() override;
    int GetType() override { return kInteractionType; }
    /// Nobody starts a sinking surface: it links the players who wade into it.
    bool CanStart(zPlayer*) override { return false; }
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

    /// The record, the event callback and the record's links.
    void Init(Zozu::zSinkingSurfaceAsset* record);
    /// The trigger table for the record's count, then the values of the record.
    void Setup() override;
    /// The record's base and its alive flag; the players unlink themselves.
    void Reset() override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Links a player whose proxy stands in a trigger and offers the sinking action.
    void ContextCheckForPresence(zPlayer* player) override;
    /// Drowns every linked player deeper below this surface's level than the drowning depth.
    void Update(float dt) override;

    /// The animation packages, the triggers, the speeds, the surface level and the drowning depth.
    void LoadValuesFromAsset();
    /// The record's drowning depth: the character's height for the death type 0, else `depth`. A
    /// stated depth of 0 or less would make every character drown at the surface and leaves the
    /// control without a depth to measure by: the surface is refused (it stays off) with a message,
    /// and false is answered.
    bool SetDeathDepth(uint8_t deathType, float depth);
    /// The depth below the surface at which the character drowns; the sinking control scales the
    /// wading speed by it.
    float DepthScale(zCommonPlayer* player) const;
    /// The record is enabled (base flag bit 0).
    bool Enabled() const;
    /// The point lies in one of the surface's triggers.
    bool Contains(const xVec3& point) const;

    Zozu::zSinkingSurfaceAsset* asset = nullptr;
    bool Alive = false;
    bool canJump = false;
    bool hasSurfaceLevelSet = false;
    bool deathUseCharHeight = false;
    xEnt** triggers = nullptr; ///< triggerCount entries, null where an id names no trigger; null for none
    uint32_t triggerCount = 0;
    float sinkingSpeed = 0.0f;   ///< units per second down, above the level and off the floor
    float surfaceSpeed = 0.0f;   ///< wading speed at the level
    float submergedSpeed = 0.0f; ///< wading speed a full death depth below it
    float jumpSpeed = 0.0f;      ///< units per second up while jumping out
    float jumpTimerMax = 0.0f;   ///< seconds a jump rises
    float surfaceYValue = 0.0f;  ///< the world height of the surface
    float deathDepth = 0.0f;
    zAnimPackage* boskAnimSink = nullptr;
    zAnimPackage* osricAnimSink = nullptr;
    zAnimPackage* joryAnimSink = nullptr;
    zAnimPackage* quibAnimSink = nullptr;

private:
    /// The trigger table sized for `count` entries, all null; the old one goes.
    void MakeTriggerTable(uint32_t count);
    void FreeTriggerTable();
    /// Takes the surface level from the record's object or direction marker; false when it is missing.
    bool LoadSurfaceLevel();

    xEnt** ownedTriggers_ = nullptr; ///< the table this surface allocated, which it frees
};
