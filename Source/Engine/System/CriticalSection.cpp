#include "Source/Engine/System/CriticalSection.h"

namespace System {

void CriticalSection::Create() {
    refcount = 0;
    owner = nullptr;
    OSInitMutex(&mutex);
}

void CriticalSection::Enter() {
    OSThread* self = OSGetCurrentThread();
    // Only the owner itself can see its own id here, so the unlocked read is safe.
    if (__atomic_load_n(&owner, __ATOMIC_ACQUIRE) == self && refcount > 0) {
        ++refcount;
        return;
    }
    OSLockMutex(&mutex);
    refcount = 1;
    __atomic_store_n(&owner, self, __ATOMIC_RELEASE);
}

void CriticalSection::Leave() {
    if (--refcount == 0) {
        __atomic_store_n(&owner, static_cast<OSThread*>(nullptr), __ATOMIC_RELEASE);
        OSUnlockMutex(&mutex);
    }
}

} // namespace System
