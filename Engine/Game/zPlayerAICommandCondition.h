#pragma once
// The conditions of a companion command's action set: whether a character stands in a zone, rides
// an object or uses a device. The companion AI applies `negate` to the result.

#include "Engine/Game/ePlayerName.h"

#include <cstdint>

class xEnt;
class zPlayer;

/// Type hashes of the condition records.
constexpr uint32_t kCmdCondPlayerInTrigger = 0xC83674CF;
constexpr uint32_t kCmdCondPlayerMounting = 0x69DC9485;
constexpr uint32_t kCmdCondPlayerPerforming = 0x9CF564E5;

class CommandCondition {
public:
    /// Takes the type's data record.
    virtual void _Setup(const unsigned char* data) = 0;
    /// False when the character is not loaded.
    virtual bool _Evaluate() const = 0;

    ePlayerName playerName = PLAYER_OSRIC;
    bool negate = false;
    bool namesNobody = false; ///< the record's player code names no character

protected:
    ~CommandCondition() = default;
    /// The first listed player who is the character, or null.
    zPlayer* Character() const;
};

/// The character stands in the zone: the zone's entered set holds its slot's bit.
class CommandConditionCheckInTrigger : public CommandCondition {
public:
    void _Setup(const unsigned char* data) override;
    bool _Evaluate() const override;

    xEnt* trigger = nullptr;
};

/// The character stands on the object of `objectID`.
class CommandConditionCheckPlayerMount : public CommandCondition {
public:
    void _Setup(const unsigned char* data) override;
    bool _Evaluate() const override;

    uint64_t objectID = 0;
};

/// The character uses the device of `interactionID`.
class CommandConditionCheckPlayerInteraction : public CommandCondition {
public:
    void _Setup(const unsigned char* data) override;
    bool _Evaluate() const override;

    uint64_t interactionID = 0;
};

/// Makes the condition of a known type from the AI's heap; null for unknown types or a full heap.
CommandCondition* CommandConditionMake(uint32_t type);
/// The character an asset player code names (0 boy, 1 old man, 2 bird, 3 dog); false for others.
bool CommandPlayerFromCode(uint32_t code, ePlayerName& out);
