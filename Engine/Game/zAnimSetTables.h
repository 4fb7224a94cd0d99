#pragma once
// The tables an animation-set owner keeps, one per set, chained through Next; each table's user
// context is a heap copy of its set id.

#include <cstdint>

struct xAnimTable;

/// A new table for the set at the head of `list`; null when there is no memory for it.
xAnimTable* AnimationSetTableNew(xAnimTable** list, const char* name, uint64_t setId);
/// The link in `list` that holds the table of the set, or null.
xAnimTable** AnimationSetTableFind(xAnimTable** list, uint64_t setId);
/// Takes the set's table out of `list` and frees its id copy; the table's own memory is the scene's.
void AnimationSetTableRemove(xAnimTable** list, uint64_t setId);
