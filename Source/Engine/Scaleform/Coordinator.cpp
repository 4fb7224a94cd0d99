#include "Source/Engine/Scaleform/Coordinator.h"

#include "Source/Engine/World/ScaleformBlobEntity.h"

#include <cstring>

namespace Scaleform {

Coordinator& Coordinator::GetCoord() {
    static Coordinator coordinator = [] {
        Coordinator c;
        c.lock.Create();
        return c;
    }();
    return coordinator;
}

bool Coordinator::IsEnabled() {
    System::ScopedCriticalSection held(lock);
    return enabled;
}

void Coordinator::SetEnabled(bool on) {
    System::ScopedCriticalSection held(lock);
    enabled = on;
}

MovieView* Coordinator::GetNextMovie(eSFBufferType) {
    System::ScopedCriticalSection held(lock);
    if (stopped || renderIterator >= viewCount) return nullptr;
    ++renderIterator;
    return nullptr; // no movie view exists before the movie layer
}

void Coordinator::ResetMovieIterator() {
    System::ScopedCriticalSection held(lock);
    if (!stopped) renderIterator = 0;
}

bool Coordinator::LoadMovie(World::ScaleformBlobEntity* blob, const void* data, int size) {
    for (Loaded& m : movies) {
        if (!m.blob) {
            m = {blob, data, size};
            return true;
        }
    }
    return false;
}

void Coordinator::UnloadMovie(const char* filename) {
    if (!filename) return;
    for (Loaded& m : movies) {
        if (m.blob && std::strcmp(m.blob->FileName(), filename) == 0) {
            m = {};
            return;
        }
    }
}

World::ScaleformBlobEntity* Coordinator::FindMovie(const char* filename) const {
    if (!filename) return nullptr;
    for (const Loaded& m : movies) {
        if (m.blob && std::strcmp(m.blob->FileName(), filename) == 0) return m.blob;
    }
    return nullptr;
}

} // namespace Scaleform
