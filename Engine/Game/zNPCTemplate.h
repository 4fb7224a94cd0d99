#pragma once
// The template an NPC is made from: its movement kinds, combat table, counter pattern and head
// tracking, read once from its template record.

#include "Engine/Game/zCombatAttack.h"

#include <cstdint>

class zNPCBase;
namespace Zozu {
struct NPC_Combat;
struct NPCTemplate;
}

/// The kind an NPC's template names: `UserData` is a name hash of the NPC's kind; the ranges are
/// how far the NPC sees and strikes.
struct zNPCTemplateAsset {
    uint32_t UserData = 0;
    float VisibleRange = 0.0f;
    float AttackRange = 0.0f;
};

/// One movement kind: how fast, how quickly and how tightly the NPC moves.
struct MoveData {
    float maxSpeed = 0.0f;
    float maxAcceleration = 0.0f;
    float turningRadius = 0.0f;
    float turnSpring = 0.0f;
};
/// Movement kinds, in the order mosey, walk, jog, run, sprint, stalk, charge and one unused.
constexpr int kNPCMoveKinds = 8;

struct zNPCCounterPatternEntry {
    int32_t pattern = 0;
    float timeToReact = 0.0f;
};
/// Counter moves a template keeps.
constexpr int kNPCCounterMoves = 4;
struct zNPCCounterPattern {
    int32_t numCounterMoves = 0;
    zNPCCounterPatternEntry counterMoves[kNPCCounterMoves];
};

struct zNPCHitReactionTable;
struct zNPCCombatParams {
    float hitPoints = 0.0f;
    zCombatAttack* attackTable = nullptr;
    uint32_t attackTableSize = 0;
    zNPCHitReactionTable* hitReactionTable = nullptr;
    uint32_t hitReactionTableCount = 0;
};

struct zNPCHeadTrackParams {
    int32_t firstBone = 0, lastBone = 0, facingDirBone = 0;
    float minPitch = 0.0f, maxPitch = 0.0f, minYaw = 0.0f, maxYaw = 0.0f; ///< radians
    float stopTrackingDistance = 0.0f;
    bool stopTrackingWhenClipped = false;
};

/// The template an NPC was made from.
struct zNPCTemplate {
    /// Reads the record: movement kinds, combat table and hit points, counter pattern and, when the
    /// record enables it, head tracking. Records it names that are not loaded count as not named.
    void Setup(const Zozu::NPCTemplate* asset, zNPCBase* npc);
    /// The attack table of the combat record, which has `recordBytes` bytes to its blob's end; none
    /// without a record. Attacks or hit bones that run past the blob are refused with a report.
    void InitAttackTable(const Zozu::NPC_Combat* record, uint32_t recordBytes);

    const zNPCTemplateAsset* templateAsset = nullptr; ///< the kind's name hash, null when unknown
    const Zozu::NPCTemplate* templateRecord = nullptr;
    MoveData moveData[kNPCMoveKinds];
    int32_t rank = 0;
    zNPCCounterPattern counterPattern;
    zNPCCombatParams combatParams;
    zNPCHeadTrackParams headTrackParams;
};
