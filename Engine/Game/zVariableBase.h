#pragma once
// A blackboard variable without its value: its name hash, its type, whether a reset keeps it, and
// the callbacks told of every write.

#include "Engine/Game/zDelegate.h"

#include <cstdint>

/// The value type of a blackboard variable; Invalid names an absent one.
enum eVarType : int32_t {
    eVarType_Invalid = 0,
    eVarType_S32 = 1,
    eVarType_F32 = 2,
    eVarType_xVec3 = 3,
    eVarType_xBasePtr = 4,
    eVarType_zInteractionVyrnPtr = 5,
    eVarType_zPlayerPtr = 6,
    eVarType_xMovePointPtr = 7,
    eVarType_UID = 8,
    eVarType_zVyrnFloatingObjectPtr = 9,
    eVarType_zVariableEventData = 10,
};

class zVariableBase {
public:
    static constexpr int kMaxObservers = 8;
    /// Flag: a reset leaves the value as it is.
    static constexpr uint32_t kFlagKeepOnReset = 0x1;

    /// Returns the value to its default unless flagged to keep it.
    virtual void Reset() = 0;

    /// Calls every observer, in slot order.
    void Notify() const {
        for (const zDelegateP0<void>* observer : observers)
            if (observer) (*observer)();
    }

    uint32_t id = 0;
    eVarType type = eVarType_Invalid;
    uint32_t flags = 0;
    zDelegateP0<void>* observers[kMaxObservers] = {};

protected:
    zVariableBase(uint32_t nameHash, eVarType varType) : id(nameHash), type(varType) {}
    ~zVariableBase() = default;
};
