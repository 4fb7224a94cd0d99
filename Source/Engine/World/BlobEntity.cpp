/*
 * Links owners through their own prev and next fields, so the list allocates nothing.
 */
#include "Source/Engine/World/BlobEntity.h"

namespace World {

void BlobEntity::OwnerList::PushFront(Owner* o) {
    o->prev = nullptr;
    o->next = head;
    if (head) head->prev = o;
    head = o;
}

void BlobEntity::OwnerList::Unlink(Owner* o) {
    // The head moves only when o is first, so unlinking an owner that is in no list changes
    // nothing.
    if (o->prev) o->prev->next = o->next;
    else if (head == o) head = o->next;
    if (o->next) o->next->prev = o->prev;
    o->prev = o->next = nullptr;
}

} // namespace World
