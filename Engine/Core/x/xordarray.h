#pragma once
// A fixed-capacity table of element pointers kept in an order the caller defines through the
// comparison function of each call; lookups are binary searches. Its storage comes from the current
// memory level (released with it) or from an unrecorded temporary block its owner frees.

#include "Source/Engine/Memory/MemTag.h"

struct st_XORDEREDARRAY {
    void** list;   ///< max element pointers
    int cnt;       ///< elements in use
    int max;       ///< capacity
    int warnlvl;   ///< 95 % of max, for owners that want to know the table is nearly full
};

/// Orders two elements: negative, 0 or positive.
using XOrdCompareCallback = int (*)(void* a, void* b);
/// Places a key against an element: negative when the key sorts before it, 0 on a match, positive after.
using XOrdTestCallback = int (*)(const void* key, void* element);

/// An empty array of at least one element. Temporary storage is freed by XOrdDone(array, 1);
/// otherwise it belongs to the current memory level. When no memory can be had the array has no
/// room (max 0) and ignores every element.
void XOrdInit(st_XORDEREDARRAY* array, int capacity, eMemMgrTag tag, int temporary);
/// Frees the list when `free` is set (temporary storage) and clears the record.
void XOrdDone(st_XORDEREDARRAY* array, int free);
/// Appends without ordering; ignored when full.
void XOrdAppend(st_XORDEREDARRAY* array, void* element);
/// Inserts after every element that compares equal or lower; ignored when full.
void XOrdInsert(st_XORDEREDARRAY* array, void* elt, XOrdCompareCallback compare);
/// Sorts the whole array in place (shell sort, gaps 1, 4, 13, 40, ...).
void XOrdSort(st_XORDEREDARRAY* array, XOrdCompareCallback test);
/// Index of an element matching key, or -1; with several matches any one of them.
int XOrdLookup(st_XORDEREDARRAY* array, const void* key, XOrdTestCallback test);
