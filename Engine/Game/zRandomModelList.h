#pragma once
// A random model list: a placed set of models, each with a weight, and the sum of the weights. The
// list picks nothing itself; a consumer chooses among the entries against the total.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

class zRandomModelList : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 105;

    /// Takes the record and sums its weights in entry order; the sum stays fixed from here on.
    void Init(const Zozu::zRandomModelListAsset* inAsset);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);

    const Zozu::zRandomModelListAsset* asset = nullptr;
    float totalWeight = 0.0f;
};

/// Passes an event on to the list.
void zRandomModelListEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
