#pragma once

namespace Util {

/// An item's place in the relative sort: depth -1 unvisited, -2 - d while on the visiting path at
/// depth d, its final level d >= 0 once placed.
struct RelativeNode {
    int depth;
    int index;
};

/// Orders `num` items so that every item named in after[i] (a list ended by -1, or null) comes after
/// item i: items are ranked by level, the length of the longest chain of relations leading to them.
/// Returns false on a cycle: `out` is then untouched and `error` (when given, at least num + 1 ints)
/// holds the cycle's items in path order followed by -1.
bool RelativeSort(int* out, int num, const int* const* after, int* error);

} // namespace Util
