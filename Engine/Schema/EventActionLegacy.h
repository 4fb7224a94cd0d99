#pragma once
// The older general-purpose event parameter record: four floats and an object id.

#include "Engine/Schema/EventAny.h"

namespace Zozu {

struct EventActionLegacy : EventAny {
    BE<float> param0;
    BE<float> param1;
    BE<float> param2;
    BE<float> param3;
    BE<uint64_t> paramWidgetAssetID;
};
static_assert(sizeof(EventActionLegacy) == 24 && offsetof(EventActionLegacy, paramWidgetAssetID) == 16);

} // namespace Zozu
