/*
 * Gives fixed answers without reading client or record. One object of each class can therefore
 * serve many leaves at once, although each build binds it anew: the later binding does not change
 * what earlier leaves get.
 */
#pragma once
// The two constant conditions, shared by every tree.

#include "Engine/Game/zBTCondition.h"
#include "Engine/Schema/WmlTypeID.h"

class zBTConditionTrue final : public zBTConditionBaseFamily {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_AlwaysTrue");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override { return true; }
};

class zBTConditionFalse final : public zBTConditionBaseFamily {
public:
    // Unlike the true condition, this one also stands in for ids that the builder cannot turn into
    // a condition.
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Condition_AlwaysFalse");
    uint32_t GetTypeID() const override { return kTypeID; }
    bool Evaluate() const override { return false; }
};

extern zBTConditionTrue gConditionTrue;
extern zBTConditionFalse gConditionFalse;
