#pragma once
// The per-viewport depth order of a particle quad list: one group per particle, naming its quad's
// first vertex and its distance key, sorted before the index list is written.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

/// One particle of a sorted quad list.
struct SortGroup {
    uint16_t index; ///< first vertex of the particle's quad
    union {
        int distI;
        float distF;
    };
};

class ParticleSorter {
public:
    /// `num` = n; the view plane of viewport `viewport`'s camera (its z axis, and that axis dotted
    /// with its position); n groups from the update-frame memory, null when it has no room.
    void Create(int n, unsigned short viewport);
    /// Orders the first `count` groups by ascending `distI`.
    void Sort(int count);

    int num = 0;
    xVec4 viewPlane{0.0f, 0.0f, 0.0f, 0.0f};
    SortGroup* indexGroups = nullptr;
};
