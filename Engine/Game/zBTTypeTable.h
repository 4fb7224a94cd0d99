#pragma once
// A compile-time table from leaf type ids (name hashes) to creators, sorted for binary search. Names
// may be listed beside the creators' rows as ids known to build nothing (a row without a creator);
// today both builders list creators only.

#include "Engine/Schema/WmlTypeID.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

template <typename Creator>
struct zBTTypeRow {
    uint32_t id;
    Creator create;
};

/// The built rows, then one creator-less row per name of each list, sorted by id.
template <typename Creator, size_t N, size_t Built, size_t... Sizes>
constexpr std::array<zBTTypeRow<Creator>, N> zBTTypeTable(const std::array<zBTTypeRow<Creator>, Built>& built,
                                                          const char* const (&... waiting)[Sizes]) {
    static_assert(N == Built + (Sizes + ... + 0));
    std::array<zBTTypeRow<Creator>, N> table{};
    size_t n = 0;
    for (const auto& row : built) table[n++] = row;
    [[maybe_unused]] auto addNames = [&](const auto& names) {
        for (const char* name : names) table[n++] = {Zozu::WmlTypeID(name), nullptr};
    };
    (addNames(waiting), ...);
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return table;
}

template <typename Creator, size_t N>
constexpr bool zBTTypeTableUnique(const std::array<zBTTypeRow<Creator>, N>& table) {
    for (size_t i = 1; i < N; ++i)
        if (table[i - 1].id == table[i].id) return false;
    return true;
}

/// The row's creator slot for `id` (which may hold null), or null when the id is not listed.
template <typename Creator, size_t N>
const Creator* zBTTypeTableFind(const std::array<zBTTypeRow<Creator>, N>& table, uint32_t id) {
    const auto* row = std::lower_bound(table.begin(), table.end(), id, [](const auto& r, uint32_t key) { return r.id < key; });
    return row != table.end() && row->id == id ? &row->create : nullptr;
}
