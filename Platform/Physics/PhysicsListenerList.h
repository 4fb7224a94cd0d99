#pragma once
// The listeners of one physics object. A listener may take itself off while it is being called: its
// place is cleared then, and the list closes up when the outermost round of calls ends.

#include "Platform/Physics/PhysicsArray.h"

namespace PhysicsKit {

template <typename T>
class PhysicsListenerList {
public:
    /// Adds a listener once; false for null or one already listed.
    bool add(T* listener) {
        if (listener == nullptr || items_.indexOf(listener) >= 0) {
            return false;
        }
        items_.push(listener);
        return true;
    }
    /// Takes a listener off; nothing for one not listed.
    void remove(T* listener) {
        const int i = items_.indexOf(listener);
        if (i < 0) {
            return;
        }
        if (round_ > 0) {
            items_[i] = nullptr;
        } else {
            items_.removeAt(i);
        }
    }
    bool empty() const { return items_.empty(); }
    /// Calls `call` on every listener still listed, in the order they were added.
    template <typename Call>
    void forEach(const Call& call) {
        ++round_;
        for (int i = 0; i < items_.size(); ++i) {
            if (items_[i] != nullptr) {
                call(*items_[i]);
            }
        }
        if (--round_ == 0) {
            for (int i = items_.size() - 1; i >= 0; --i) {
                if (items_[i] == nullptr) {
                    items_.removeAt(i);
                }
            }
        }
    }

private:
    PhysicsArray<T*> items_;
    int round_ = 0;
};

} // namespace PhysicsKit
