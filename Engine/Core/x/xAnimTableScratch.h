#pragma once
// What table building shares between its files: record allocation and the splitting of separated
// name lists in the calling thread's stack scratch.

#include "Source/Engine/Memory/ThreadStack.h"

/// A zero-filled record of the scene's memory level (tag Anim); null, reported, when memory is out.
void* xAnimTableAlloc(unsigned int size);

/// Splits a list at " ,\t\n\r" in 16 KB of the calling thread's stack scratch, released when the
/// splitter goes. A list that does not fit, a thread without that much scratch, and a token longer
/// than kAnimMaxTokenLength are refused with a message.
class xAnimTokenScratch {
public:
    static constexpr size_t kBytes = 16 * 1024;

    explicit xAnimTokenScratch(const char* list);
    /// The next token, or null after the last.
    char* Next();

private:
    Memory::ThreadStackMarkSentry sentry_;
    char* at_ = nullptr;
};
