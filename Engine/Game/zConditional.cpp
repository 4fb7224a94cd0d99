/*
 * Answers two requests on a conditional by sending events back to the conditional itself: an
 * evaluate request yields true or false, and a counter request yields the variable's number.
 * Create resolves the variable's row once into varEntry for the true/false path, while the counter
 * path looks the row up again each time. Both paths read through ReadVariable, so the value is
 * whatever the row's callback returns at that moment.
 */
#include "Engine/Game/zConditional.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zVarEntry.h"

namespace {

uint32_t ReadVariable(const zVarEntry& row, const zConditional* cond) {
    return row.varCB(zVarEntryObjectFor(row, cond->asset->Condition.Widget.Get()));
}

// Signed meaning is lost here: a variable holding -1 arrives as 4294967295 and so counts as
// greater than 5.
bool Compare(uint32_t operand, uint32_t v, uint32_t c) {
    switch (operand) {
    case COND_EQUAL: return v == c;
    case COND_GREATER: return v > c;
    case COND_LESS: return v < c;
    case COND_GREATER_OR_EQUAL: return v >= c;
    case COND_LESS_OR_EQUAL: return v <= c;
    case COND_NOT_EQUAL: return v != c;
    default: return false;
    }
}

} // namespace

World::Entity* Zozu::zCondAsset::Create(World::EntityHandleBase* handle, zCondAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zConditional* cond = World::xOGEntityNew<zConditional>(handle);
    if (!cond) return nullptr;
    xBaseInit(cond, &asset->base);
    cond->eventFunc = &zConditionalEventCB;
    cond->asset = asset;
    cond->linkArray = &asset->EventLinksNew;
    cond->varEntry = zVarEntryFind(asset->Condition.Expression.Get());
    return cond;
}

int zConditional_Evaluate(zConditional* cond) {
    if (!cond->varEntry) return 0;
    const Zozu::zCondAsset::ConditionType& c = cond->asset->Condition;
    return Compare(c.Operand.Get(), ReadVariable(*cond->varEntry, cond), c.Value.Get()) ? 1 : 0;
}

uint32_t zConditional_GetCount(zConditional* cond) {
    const zVarEntry* row = zVarEntryFind(cond->asset->Condition.Expression.Get());
    return row ? ReadVariable(*row, cond) : 0;
}

void zConditionalEventCB(xBase*, xBase* to, unsigned int toEvent, Zozu::EventAny*) {
    auto* cond = static_cast<zConditional*>(to);
    switch (toEvent) {
    case kCondEventEvaluate:
        zEntEvent(cond, 0, cond, zConditional_Evaluate(cond) ? kCondEventTrue : kCondEventFalse, nullptr, FE_NO);
        break;
    case kCondEventEvaluateCounterValue: {
        Zozu::EventNotifyCountIs count{};
        // Only the low 16 bits travel, read as signed: 70000 is sent as 4464 and 40000 as -25536.
        count.Value = static_cast<int16_t>(zConditional_GetCount(cond) & 0xFFFF);
        zEntEvent(cond, 0, cond, kCondEventCountIs, &count, FE_NO);
        break;
    }
    case kCondEventReset:
    case kEventDebugReset: xBaseReset(cond, &cond->asset->base); break;
    default: break;
    }
}
