#pragma once
// An NPC's update level of detail: whether a camera or a player is close enough for the NPC to be
// active, and whether a frozen game or a cinematic pauses it. Answers the NPC manager once a frame.

#include <cstdint>

class zNPCBase;
namespace Zozu {
struct LODTypeCylinder;
}

enum eNPCLODType : uint32_t { eNPCLODType_LODAlwaysUpdate = 0, eNPCLODType_LODCylinder = 1 };

/// Modes of a `CheckLOD` answer.
constexpr uint32_t kNPCLODModeUpdate = 0;
constexpr uint32_t kNPCLODModeSkip = 1;
constexpr uint32_t kNPCLODModeApply = 2;
/// Actions of a mode-2 answer.
constexpr uint32_t kNPCLODDeactivate = 0x80;
constexpr uint32_t kNPCLODActivate = 0x40;
constexpr uint32_t kNPCLODPause = 0x20;
constexpr uint32_t kNPCLODResume = 0x10;
constexpr uint32_t kNPCLODUpdate = 0x08;
/// Widening of the cylinder for an NPC that is already active, so that one at its edge does not
/// flicker between active and inactive.
constexpr float kNPCLODHysteresis = 1.15f;
/// Positions an NPC may give the level of detail.
constexpr int kNPCLODPositions = 6;

/// A `CheckLOD` answer: the mode in the low byte, the actions in the next.
struct zNPCLODResult {
    uint32_t word = 0;
    uint32_t Mode() const { return word & 0xFF; }
    uint32_t Actions() const { return (word >> 8) & 0xFF; }
    static zNPCLODResult Make(uint32_t mode, uint32_t actions) { return {mode | (actions << 8)}; }
};

/// The level-of-detail record every NPC carries.
class zNPCUpdateLOD {
public:
    /// Fills the record from the NPC's record: its kind and, for a cylinder, the cylinder.
    void Setup(zNPCBase* npc);
    zNPCLODResult CheckLOD() const;
    /// Whether a camera of an active viewport or a current player is inside the NPC's cylinder,
    /// widened when it `wasActive`.
    bool DoesNPCNeedToBeActive(int wasActive) const;
    /// Whether the NPC should be paused now: the game is frozen, and a running cinematic does not
    /// keep it going.
    bool ShouldPause() const;

    eNPCLODType lodType = eNPCLODType_LODAlwaysUpdate;
    const Zozu::LODTypeCylinder* lodCylinder = nullptr;
    zNPCBase* npcBase = nullptr;
};
