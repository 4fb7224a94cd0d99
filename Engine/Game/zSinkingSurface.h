#pragma once
// A sinking surface: trigger volumes of quicksand, mud or deep water in which every character sinks,
// wades slowly and may drown. It holds the numbers the sinking action and the sinking control read:
// the surface level, the sinking and wading speeds, the jump out of it and the depth that drowns.
//
// Waits for Interactive devices: the device itself (its record's values and triggers, its creation,
// the presence offer that links a player, the drowning and its events); until it lands, whoever
// makes a surface fills these fields and links the player.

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

    int GetType() override { return kInteractionType; }
    /// Nobody starts a sinking surface: it links the players who wade into it.
    bool CanStart(zPlayer*) override { return false; }
    int GetContextID() override { return kContextID; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;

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
};
