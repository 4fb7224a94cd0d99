#pragma once

#include "Platform/Console/OS/OS.h"

namespace System {

/// A recursive lock: only the outermost Enter/Leave pair of a thread touches the console mutex.
class CriticalSection {
public:
    /// Clears the count and initialises the console mutex.
    void Create();
    void Enter();
    void Leave();
    /// Nesting depth of the owning thread (0 when free).
    int RefCount() const { return refcount; }

    int refcount;
    OSMutex mutex;
    OSThread* owner;
};

/// Enters a critical section for the life of a scope.
class ScopedCriticalSection {
public:
    explicit ScopedCriticalSection(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~ScopedCriticalSection() { cs_.Leave(); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    CriticalSection& cs_;
};

} // namespace System
