#pragma once
// The actions on the NPC's body as others see it: showing, hiding and fading the model, switching
// its collision and the collectible flag. Each finishes in one update except the fades.

#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

class zNPCBTShowAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Show");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

class zNPCBTHideAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_Hide");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};

/// Raises the model's colour-multiplier alpha linearly from 0 to 1 over the record's duration.
class zNPCBTFadeInAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FadeIn");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { elapsedTime = 0.0f; }
    eTaskState Update(float dt) override;

    float elapsedTime = 0.0f;
};

/// Lowers the model's colour-multiplier alpha linearly from 1 to 0 over the record's duration.
class zNPCBTFadeOutAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_FadeOut");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { elapsedTime = 0.0f; }
    eTaskState Update(float dt) override;

    float elapsedTime = 0.0f;
};

class zNPCBTSetCollidesAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SetCollides");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Setup(const Zozu::ActionBase* asset) override;
    eTaskState Update(float dt) override;

    bool collides = false;
};

class zNPCBTSetCollectibleAction final : public zNPCBTAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_NPC_SetCollectible");
    uint32_t GetTypeID() const override { return kTypeID; }
    eTaskState Update(float dt) override;
};
