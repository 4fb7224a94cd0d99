#pragma once
// A movie reference of the level data: a movie identifier and its short name ('V' and the number).
// It takes no events; its links fire through the game core.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

/// The movie identifiers; the short name of each is 'V' and its number ("V3" for FMV_A).
enum FMVIdentifier : uint32_t {
    FMV_None = 0,
    FMV_alphatst = 1,
    FMV_TEST0900 = 2,
    FMV_A = 3,
    FMV_B = 4,
    FMV_C = 5,
    FMV_Logo1 = 6,
    FMV_Logo2 = 7,
    FMV_Logo3 = 8,
    FMV_Logo4 = 9,
    FMV_Legal = 10,
    FMV_Attract = 11,
    END_FMV_ENUM = 12,
};

class zFMVReference : public World::xOGEntity {
public:
    FMVIdentifier fmv = FMV_None;
    char name[8] = {}; ///< 'V', the decimal digits, a terminating zero
};
