#pragma once
// A client's table of typed variables keyed by name hash: open addressing over a fixed slot array,
// home slot = hash AND (size - 1), probing forward with wrap-around over every slot once.

#include "Engine/Game/zVariable.h"

#include <cstdint>
#include <new>

namespace Zozu {
struct BlackboardWritePayload;
}

class zBlackboard {
public:
    zBlackboard() = default;
    zBlackboard(const zBlackboard&) = delete;
    zBlackboard& operator=(const zBlackboard&) = delete;

    /// Takes `slots` empty slots from scene memory; false when it runs out.
    bool Setup(uint32_t slots);

    zVariableBase* Find(uint32_t hash) const;
    /// The first free slot on the hash's probe path, or null when every slot is used.
    zVariableBase** FindEmpty(uint32_t hash) const;
    eVarType GetVariableType(uint32_t hash) const;

    /// Makes a variable of T holding `initial` (also its default) in the hash's first free slot; null
    /// when the table is full or scene memory runs out. A repeated name takes a second slot.
    template <typename T>
    zVariable<T>* AddVariable(uint32_t hash, const T& initial, uint32_t flags = 0) {
        zVariableBase** slot = FindEmpty(hash);
        if (!slot) return nullptr;
        void* block = AllocateVariable(sizeof(zVariable<T>));
        if (!block) return nullptr;
        auto* variable = new (block) zVariable<T>(hash, initial);
        variable->flags = flags;
        *slot = variable;
        return variable;
    }

    /// The variable of T named `hash`, or null when absent or of another type.
    template <typename T>
    zVariable<T>* FindTyped(uint32_t hash) const {
        zVariableBase* variable = Find(hash);
        return variable && variable->type == zVarTypeOf<T>::value ? static_cast<zVariable<T>*>(variable) : nullptr;
    }

    /// True and `out` set when the variable exists with T's type; otherwise `out` is untouched.
    template <typename T>
    bool Read(uint32_t hash, T& out) const {
        const zVariable<T>* variable = FindTyped<T>(hash);
        if (!variable) return false;
        out = variable->value;
        return true;
    }

    /// Stores the value and calls every observer, changed or not; false when absent or of another type.
    template <typename T>
    bool Write(uint32_t hash, const T& value) {
        zVariable<T>* variable = FindTyped<T>(hash);
        if (!variable) return false;
        variable->value = value;
        TraceWrite(*variable);
        variable->Notify();
        return true;
    }

    /// Runs the variable's reset (no observer is called); false when absent.
    bool ResetVariable(uint32_t hash);
    /// Resets every variable.
    void ResetAll();
    /// Performs a payload write; false when it does not apply.
    bool Write(const Zozu::BlackboardWritePayload* payload);

    /// Adds the observer in the variable's first free observer slot; nothing when absent or full.
    void RegisterVariableObserver(uint32_t hash, zDelegateP0<void>* observer);
    /// Clears the first observer slot holding `observer`.
    void UnregisterVariableObserver(uint32_t hash, zDelegateP0<void>* observer);

    /// The object whose writes `--trace=bb` names (id 0 while unset).
    void SetTraceOwner(const xBase* owner) { traceOwner = owner; }
    /// Prints the `bb` trace line of a write when the category is on.
    void TraceWrite(const zVariableBase& variable) const;

    uint32_t size = 0;
    zVariableBase** variables = nullptr;

private:
    static void* AllocateVariable(unsigned int bytes);

    const xBase* traceOwner = nullptr;
};
