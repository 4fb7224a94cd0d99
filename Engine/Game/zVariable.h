#pragma once
// A typed blackboard variable: its default and current value; and a received event as a variable
// can hold it.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zVariableBase.h"
#include "Engine/Schema/EventAny.h"

#include <cstdint>
#include <cstring>

class xBase;
class xMovePoint;
class zInteractionVYRN;
class zPlayer;
class zVyrnFloatingObject;

/// A received event: its id and a copy of its parameter record (`dataPointer` null or at the copy).
struct zVariableEventData {
    static constexpr unsigned int kBufferBytes = 64;

    zVariableEventData() = default;
    zVariableEventData(const zVariableEventData& other) { *this = other; }
    /// Copies the id and the parameter bytes; the pointer follows to this record's own buffer.
    zVariableEventData& operator=(const zVariableEventData& other) {
        eventID = other.eventID;
        std::memcpy(eventDataBuffer, other.eventDataBuffer, kBufferBytes);
        dataPointer = other.dataPointer ? reinterpret_cast<Zozu::EventAny*>(eventDataBuffer) : nullptr;
        return *this;
    }

    uint32_t eventID = 0;
    Zozu::EventAny* dataPointer = nullptr;
    unsigned char eventDataBuffer[kBufferBytes] = {};
};

/// The variable type that holds values of T.
template <typename T>
struct zVarTypeOf;
template <> struct zVarTypeOf<int> { static constexpr eVarType value = eVarType_S32; };
template <> struct zVarTypeOf<float> { static constexpr eVarType value = eVarType_F32; };
template <> struct zVarTypeOf<xVec3> { static constexpr eVarType value = eVarType_xVec3; };
template <> struct zVarTypeOf<xBase*> { static constexpr eVarType value = eVarType_xBasePtr; };
template <> struct zVarTypeOf<zInteractionVYRN*> { static constexpr eVarType value = eVarType_zInteractionVyrnPtr; };
template <> struct zVarTypeOf<zPlayer*> { static constexpr eVarType value = eVarType_zPlayerPtr; };
template <> struct zVarTypeOf<xMovePoint*> { static constexpr eVarType value = eVarType_xMovePointPtr; };
template <> struct zVarTypeOf<uint64_t> { static constexpr eVarType value = eVarType_UID; };
template <> struct zVarTypeOf<zVyrnFloatingObject*> { static constexpr eVarType value = eVarType_zVyrnFloatingObjectPtr; };
template <> struct zVarTypeOf<zVariableEventData> { static constexpr eVarType value = eVarType_zVariableEventData; };

template <typename T>
class zVariable final : public zVariableBase {
public:
    zVariable(uint32_t nameHash, const T& initial) : zVariableBase(nameHash, zVarTypeOf<T>::value), defaultValue(initial), value(initial) {}

    void Reset() override {
        if (!(flags & kFlagKeepOnReset)) value = defaultValue;
    }

    T defaultValue;
    T value;
};
