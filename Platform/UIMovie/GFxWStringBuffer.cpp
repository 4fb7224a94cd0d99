/*
 * Resizing copies the text into a new block and then swaps it in, so a failed allocation changes
 * nothing.
 */
#include "Platform/UIMovie/GFxWStringBuffer.h"

#include "Platform/UIMovie/GAllocator.h"

#include <cstring>

GFxWStringBuffer::~GFxWStringBuffer()
{
    GMemory::Free(buffer_);
}

bool GFxWStringBuffer::Resize(size_t length)
{
    // The cap also keeps the byte count below from overflowing.
    if (length > (size_t(1) << 24))
        return false;
    auto* grown = static_cast<wchar_t*>(GMemory::Alloc((length + 1) * sizeof(wchar_t)));
    if (grown == nullptr)
        return false;
    const size_t kept = length < length_ ? length : length_;
    if (buffer_ != nullptr)
        std::memcpy(grown, buffer_, kept * sizeof(wchar_t));
    // Runs to `length` inclusive to write the terminator.
    for (size_t i = kept; i <= length; ++i)
        grown[i] = 0;
    GMemory::Free(buffer_);
    buffer_ = grown;
    length_ = length;
    return true;
}
