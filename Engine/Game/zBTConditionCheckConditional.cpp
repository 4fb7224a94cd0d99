/*
 * Looks up the record's uid in the scene on each evaluation, so no object pointer is kept between
 * runs, and takes a non-zero outcome as true.
 */
#include "Engine/Game/zBTConditionCheckConditional.h"

#include "Engine/Game/zConditional.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/BTLeafRecords.h"

namespace {

/// The type index of "Conditional" objects.
constexpr uint32_t kConditionalTypeIndex = 63;

} // namespace

bool zBTConditionCheckConditional::Evaluate() const {
    const auto* record = static_cast<const Zozu::Condition_CheckConditional*>(conditionAsset);
    xBase* object = zSceneFindObject(record->conditional.Get());
    // The type has to be tested before the static_cast below, which checks nothing itself.
    if (!xBaseIsA(object, kConditionalTypeIndex)) return false;
    return zConditional_Evaluate(static_cast<zConditional*>(object)) != 0;
}
