#pragma once
// The actions of a companion command's action set. Each writes the receiving companion's blackboard
// (destination, facing, device, then the command code) so that its behaviour tree does the work.

#include <cstdint>

class zCommonPlayer;
class zDirection;
class zSniff;

/// Type hashes of the action records.
constexpr uint32_t kCmdActionIdle = 0xAC162E7B;
constexpr uint32_t kCmdActionMoveTo = 0x8B7109F3;
constexpr uint32_t kCmdActionJumpTo = 0x01049470;
extern const uint32_t kCmdActionQuibSpringboard;
extern const uint32_t kCmdActionBoskDig;

class CommandAction {
public:
    /// Takes what the action's data record names; the base takes nothing.
    virtual void Setup(const unsigned char* data);
    virtual void Execute() = 0;

    zCommonPlayer* thePlayer = nullptr;

protected:
    ~CommandAction() = default;
};

/// Stay: command code 1. Every set embeds one, which all its idle records share.
class CommandActionIdle : public CommandAction {
public:
    void Execute() override;
};

/// Go (code 2) or jump (code 4) to a direction marker, facing its direction.
class CommandActionMoveTo : public CommandAction {
public:
    explicit CommandActionMoveTo(int32_t commandCode = 2) : code(commandCode) {}
    /// The marker of the record's u64 id; none when it is missing.
    void Setup(const unsigned char* data) override;
    /// Nothing without a marker.
    void Execute() override;

    zDirection* target = nullptr;
    int32_t code;
};

/// Jump to a direction marker: code 4.
class CommandActionJumpTo : public CommandActionMoveTo {
public:
    CommandActionJumpTo() : CommandActionMoveTo(4) {}
};

/// Act as the people's springboard: code 5.
class CommandActionQuibSpringboard : public CommandAction {
public:
    void Execute() override;
};

/// Dig in a sniff area: code 6, the area as the device and its next buried object as the destination.
class CommandActionBoskDig : public CommandAction {
public:
    /// The sniff area of the record's u64 id; none when it is missing.
    void Setup(const unsigned char* data) override;
    /// Nothing without an area.
    void Execute() override;

    zSniff* sniff = nullptr;
};

/// Makes the action of a known type from the AI's heap (the idle type gives `idle`); null for
/// unknown types or when the heap is full.
CommandAction* CommandActionMake(uint32_t type, CommandActionIdle* idle);
