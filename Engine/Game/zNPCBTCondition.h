#pragma once
// Base of the NPC and enemy-biplane conditions: the NPC they test, bound by the NPC builders, and
// the record Setup keeps.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Game/zBTFactory.h"

class zNPCBase;

class zNPCBTCondition : public zBTCondition {
public:
    BT_FAMILY GetBTFamily() const override { return eBT_NPC_FAMILY; }
    void Setup(const Zozu::ConditionBase* record) override { asset = record; }
    virtual void Initialize() {}
    virtual void Deinitialize() {}

    /// A new, initialised T from the behaviour-tree factory; null when the factory has no room. The
    /// label only names the condition to its caller; it is not kept.
    template <typename T>
    static T* Create(const char* /*label*/ = nullptr) {
        T* condition = zBTFactory::Create<T>();
        if (condition) condition->Initialize();
        return condition;
    }

    zNPCBase* npcBase = nullptr;
    const Zozu::ConditionBase* asset = nullptr;

protected:
    ~zNPCBTCondition() = default;
};
