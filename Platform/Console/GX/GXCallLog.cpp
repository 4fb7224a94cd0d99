/*
 * Keeps the trace as one zero-terminated text in a fixed buffer. Each line is formatted on the
 * stack first, so it is appended whole or counted as dropped.
 */
#include "Platform/Console/GX/GXCallLog.h"

#include "Platform/Host/Harness.h"

#include <cstdarg>
#include <cstdio>
#include <new>

void GXCallLog::Add(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0) return;
    // The formatter returns the untruncated length, so a line over 511 characters is cut to what
    // the buffer holds.
    const size_t len = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
    if (length_ + len + 2 > kCapacity) {
        ++dropped_;
        return;
    }
    for (size_t i = 0; i < len; ++i) text_[length_++] = line[i];
    text_[length_++] = '\n';
    text_[length_] = '\0';
}

void GXCallLog::Clear() {
    length_ = 0;
    dropped_ = 0;
    text_[0] = '\0';
}

GXCallLog& GetGXCallLog() {
    // Static storage of its own: the log must not depend on the heaps.
    alignas(GXCallLog) static unsigned char storage[sizeof(GXCallLog)];
    // Never destroyed, so calls made during static destruction can still log.
    static GXCallLog* log = new (storage) GXCallLog();
    return *log;
}

GXCallLog& Host::Harness::GXCalls() { return GetGXCallLog(); }
