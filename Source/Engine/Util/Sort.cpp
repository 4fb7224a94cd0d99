/*
 * Binds the header's quicksort template to one key functor per function, so callers need only pass
 * a key offset and not instantiate it themselves.
 */
#include "Source/Engine/Util/Sort.h"

namespace Util {

void QuickSortInt(void* base, int count, int elemSize, int keyOffset) { QuickSort(base, count, elemSize, SortIntFunctor{keyOffset}); }
void QuickSortPointer(void* base, int count, int elemSize, int keyOffset) { QuickSort(base, count, elemSize, SortPointerFunctor{keyOffset}); }
void QuickSortUint64(void* base, int count, int elemSize, int keyOffset) { QuickSort(base, count, elemSize, SortUint64Functor{keyOffset}); }

} // namespace Util
