#pragma once
// The animation viewer's states: one per name "AnimA" to "AnimZ".

#include <cstdint>

/// Characters of a state's copied name, terminator included.
constexpr int kAnimViewerNameBytes = 64;
constexpr int kAnimViewerStateCount = 26;

/// One state of the animation viewer.
struct zAnimViewerState {
    const char* name;
    uint32_t nameHash;
    char nameCopy[kAnimViewerNameBytes]; ///< the name, kept apart from the source text
    bool enabled;
    bool playing;
    uint32_t userData;
};

struct zAnimViewerStates {
    int count;
    zAnimViewerState states[kAnimViewerStateCount];
};

extern zAnimViewerStates sAnimViewerStates;
