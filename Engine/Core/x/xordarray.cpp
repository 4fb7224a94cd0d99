/*
 * Builds the order either element by element through XOrdInsert or in one go through XOrdAppend
 * followed by XOrdSort. XOrdInsert and XOrdLookup rely on the list already being in order, so
 * appended elements must be sorted first. The callbacks given to insert, sort and lookup must
 * agree on one order.
 */
#include "Engine/Core/x/xordarray.h"

#include "Engine/Core/x/xMemMgr.h"

#include <climits>

void XOrdInit(st_XORDEREDARRAY* array, int capacity, eMemMgrTag tag, int temporary) {
    if (capacity < 1) capacity = 1;
    const unsigned long bytes = static_cast<unsigned long>(capacity) * sizeof(void*);
    void* storage = nullptr;
    if (bytes <= UINT_MAX) {
        const auto size = static_cast<unsigned int>(bytes);
        storage = temporary ? xMemPushTemp(size) : xMemAlloc(Memory::GlobalHeapMain, size, 0, tag);
    }
    array->list = static_cast<void**>(storage);
    array->cnt = 0;
    // With max 0 the bounds tests in append and insert turn every element away, so the null list
    // is never written.
    if (!storage) capacity = 0;
    array->max = capacity;
    array->warnlvl = static_cast<int>(static_cast<float>(capacity) * 0.95f);
}

void XOrdDone(st_XORDEREDARRAY* array, int free) {
    if (array->max != 0 && free) xMemPopTemp(array->list);
    array->list = nullptr;
    array->cnt = 0;
    array->max = 0;
    array->warnlvl = 0;
}

void XOrdAppend(st_XORDEREDARRAY* array, void* element) {
    if (array->cnt < array->max) array->list[array->cnt++] = element;
}

void XOrdInsert(st_XORDEREDARRAY* array, void* elt, XOrdCompareCallback compare) {
    if (array->cnt >= array->max) return;
    int i = array->cnt++;
    // Shifts greater elements up from the end; stopping at a tie keeps equal elements in insertion
    // order.
    for (; i > 0; --i) {
        if (compare(array->list[i - 1], elt) <= 0) break;
        array->list[i] = array->list[i - 1];
    }
    array->list[i] = elt;
}

void XOrdSort(st_XORDEREDARRAY* array, XOrdCompareCallback test) {
    void** list = array->list;
    const int cnt = array->cnt;
    // For 10 elements h climbs to 13, so the passes use gaps 4 and 1.
    int h = 1;
    while (h <= cnt) h = 3 * h + 1;
    while (h > 1) {
        h /= 3;
        for (int i = h; i < cnt; ++i) {
            void* v = list[i];
            int j = i;
            while (j >= h && test(v, list[j - h]) < 0) {
                list[j] = list[j - h];
                j -= h;
            }
            list[j] = v;
        }
    }
}

int XOrdLookup(st_XORDEREDARRAY* array, const void* key, XOrdTestCallback test) {
    int k0 = 0;
    // k1 is exclusive, so an empty array gives -1 without calling test.
    int k1 = array->cnt;
    while (k1 > k0) {
        const int k = (k0 + k1) / 2;
        const int v = test(key, array->list[k]);
        if (v == 0) return k;
        if (v > 0) {
            k0 = k + 1;
        } else {
            k1 = k;
        }
    }
    return -1;
}
