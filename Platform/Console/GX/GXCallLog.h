#pragma once
// The graphics pipe's call trace: while on, every state call, draw and copy appends one line ("GXSetZMode 1 3 1")
// so that tests can check what the engine asked of the pipe. Reached through the harness (Host::Harness::GXCalls).
// While recording only, the pipe takes every call and walks every draw (logging and counting it) but
// rasterises nothing, and copies move no pixels: what is left is what the engine's submission costs.

#include <cstddef>

class GXCallLog {
public:
    static constexpr size_t kCapacity = 256 * 1024;

    void SetOn(bool on) { on_ = on; }
    bool On() const { return on_; }
    void SetRecordOnly(bool recordOnly) { recordOnly_ = recordOnly; }
    bool RecordOnly() const { return recordOnly_; }
    /// Appends one line (the newline is added); lines beyond the capacity are dropped and counted.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Every line since the last Clear.
    const char* Text() const { return text_; }
    size_t Dropped() const { return dropped_; }
    void Clear();

private:
    bool on_ = false;
    bool recordOnly_ = false;
    size_t length_ = 0;
    size_t dropped_ = 0;
    char text_[kCapacity] = {};
};

/// The log of the process (the harness hands it to tests).
GXCallLog& GetGXCallLog();

/// Records a call when the log is on; the arguments are only formatted then.
#define GX_LOG_CALL(...)                                                                                             \
    do {                                                                                                             \
        if (GetGXCallLog().On()) GetGXCallLog().Add(__VA_ARGS__);                                                    \
    } while (false)
