#pragma once
// A growable wide-character string in the kit's memory, which translators fill.

#include <cstddef>

class GFxWStringBuffer {
public:
    GFxWStringBuffer() = default;
    GFxWStringBuffer(const GFxWStringBuffer&) = delete;
    GFxWStringBuffer& operator=(const GFxWStringBuffer&) = delete;
    ~GFxWStringBuffer();

    /// Room for `length` characters; false (contents kept) when the kit has no memory for it.
    bool Resize(size_t length);
    wchar_t* GetBuffer() { return buffer_; }
    const wchar_t* GetBuffer() const { return buffer_; }
    size_t GetLength() const { return length_; }

private:
    wchar_t* buffer_ = nullptr;
    size_t length_ = 0;
};
