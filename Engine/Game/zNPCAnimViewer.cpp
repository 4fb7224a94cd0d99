#include "Engine/Game/zNPCAnimViewer.h"

#include "Engine/Core/x/xString.h"

#include <cstring>

namespace {
const char* const kViewerStateNames[kAnimViewerStateCount] = {"AnimA", "AnimB", "AnimC", "AnimD", "AnimE", "AnimF", "AnimG", "AnimH", "AnimI",
                                                        "AnimJ", "AnimK", "AnimL", "AnimM", "AnimN", "AnimO", "AnimP", "AnimQ", "AnimR",
                                                        "AnimS", "AnimT", "AnimU", "AnimV", "AnimW", "AnimX", "AnimY", "AnimZ"};

zAnimViewerStates MakeStates() {
    zAnimViewerStates s{};
    s.count = kAnimViewerStateCount;
    for (int i = 0; i < kAnimViewerStateCount; ++i) {
        zAnimViewerState& state = s.states[i];
        state.name = kViewerStateNames[i];
        state.nameHash = xStrHash(kViewerStateNames[i]);
        std::strncpy(state.nameCopy, kViewerStateNames[i], kAnimViewerNameBytes - 1);
        state.enabled = true;
    }
    return s;
}
} // namespace

zAnimViewerStates sAnimViewerStates = MakeStates();
