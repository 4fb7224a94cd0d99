/*
 * Each function formats one record as a self-contained piece of text, opening with its id and type
 * name and closing with a newline, so that pieces can be joined into one description.
 */
#pragma once
// Pack-description texts of nav markers, nav links and wall-net groups for the path tests.

#include <cstdint>
#include <cstdio>
#include <string>

namespace navtest {

inline std::string Marker(uint64_t id, float x, float y, float z) {
    char text[256];
    // %g keeps six significant digits, so a coordinate of 1234.567 is written as 1234.57.
    std::snprintf(text, sizeof text, "blob %llu NavMarker\n  u64 %llu\n  type NavMarker\n  u16 0 1\n  f32 %g %g %g\n  f32 1\n  u8 0\n  pad 7\n",
                  static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), x, y, z);
    return text;
}

inline std::string Link(uint64_t id, uint64_t start, uint64_t end, uint32_t flags) {
    char text[256];
    std::snprintf(text, sizeof text, "blob %llu NavLink\n  u64 %llu\n  type NavLink\n  u16 0 1\n  u64 %llu %llu\n  u32 %u\n  u32 0 0\n  pad 4\n",
                  static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), static_cast<unsigned long long>(start),
                  static_cast<unsigned long long>(end), flags);
    return text;
}

/// A group of two nets.
inline std::string Group(uint64_t id, uint64_t a, uint64_t b) {
    char text[256];
    // The u32 2 is the number of ids, and must match the two u64 values that follow the label
    // which ptr ids refers to.
    std::snprintf(text, sizeof text, "blob %llu WallNetGroup\n  u64 %llu\n  type WallNetGroup\n  u16 0 1\n  u32 2\n  ptr ids\n  label ids\n  u64 %llu %llu\n",
                  static_cast<unsigned long long>(id), static_cast<unsigned long long>(id), static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

} // namespace navtest
