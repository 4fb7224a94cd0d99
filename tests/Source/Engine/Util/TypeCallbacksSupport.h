#pragma once
// The registry's create and fix callbacks are process-wide: a fixture that replaces some takes a copy
// of them all once the registry is complete and puts it back when its test ends, so no test sees another's.

#include "Source/Engine/Util/RTTID.h"

#include <array>

class SavedTypeCallbacks {
public:
    void Save() {
        for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) {
            creates_[i] = Util::g_rttidDataTable[i].createCB;
            fixes_[i] = Util::g_rttidDataTable[i].fixCB;
        }
    }
    void Restore() const {
        for (uint32_t i = 0; i < Util::kRTTIDTypeCount; ++i) {
            Util::g_rttidDataTable[i].createCB = creates_[i];
            Util::g_rttidDataTable[i].fixCB = fixes_[i];
        }
    }

private:
    std::array<Util::RTTID_CreateCB, Util::kRTTIDTypeCount> creates_{};
    std::array<Util::RTTID_FixCB, Util::kRTTIDTypeCount> fixes_{};
};
