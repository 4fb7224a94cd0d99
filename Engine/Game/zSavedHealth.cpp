/*
 * Filters a saved maximum health, reporting a non-finite or negative one before it returns false.
 */
#include "Engine/Game/zSavedHealth.h"

#include "Source/Engine/Util/RecordCheck.h"

#include <cstdio>

bool zSavedHealthHolds(int character, float maximum) {
    char kind[32];
    if (character < 0) std::snprintf(kind, sizeof kind, "party save");
    else std::snprintf(kind, sizeof kind, "character %d save", character);
    // Tested first: NaN would fail the comparison below and be reported as below 0, and infinity
    // would pass it.
    if (const Util::RecordFault fault = Util::NotFinite("maximum health", {maximum})) {
        Util::ReportRecordFault(kind, 0, fault, "it keeps its default");
        return false;
    }
    if (maximum >= 0.0f) return true;
    Util::ReportDamagedField(kind, 0, "maximum health", "%g is below 0; it keeps its default", static_cast<double>(maximum));
    return false;
}
