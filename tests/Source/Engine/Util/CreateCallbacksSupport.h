#pragma once
// The registry's create callbacks are process-wide: a fixture that replaces some takes a copy of them
// all once the registry is complete and puts it back when its test ends, so no test sees another's.

#include "Source/Engine/Util/RTTID.h"

#include <array>

class SavedCreateCallbacks {
public:
    void Save() {
        for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) saved_[i] = Util::g_rttidDataTable[i].createCB;
    }
    void Restore() const {
        for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) Util::g_rttidDataTable[i].createCB = saved_[i];
    }

private:
    std::array<Util::RTTID_CreateCB, Util::kRTTIDTypeCount> saved_{};
};
