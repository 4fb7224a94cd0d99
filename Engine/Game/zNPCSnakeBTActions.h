#pragma once
// The snake boss's behaviour nodes: the tail-update action that owns the tail tracker while it runs,
// and the water-ripple target choice.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

struct MatrixSample;

/// Owns the path ring and binds the snake to the tail tracker from Begin to End; plays the ripple
/// under the snake and watches for the eel bite.
class zNPCSnakeBTTailUpdateAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Snake_Boss_Tail_Update");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Initialize() override;
    void Deinitialize() override;
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    /// The ripple countdown, one for the program; starts at the ripple period.
    static float timeUntilNextRipple;

    MatrixSample* sampleList = nullptr;
};

/// Writes the nearest entity ripple, else the highest-priority player ripple, as the destination.
class zNPCSnakeBTWriteTargetPositionAction : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Snake_Boss_Write_Target_Position");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// True when either ripple query finds a ripple for the snake's position.
class zNPCSnakeBTTargetRippleAvailable : public zNPCBTCondition {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_NPC_Snake_Boss_TargetRippleAvailable");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override;
};
