/*
 * Copies a name list into the thread's stack scratch and cuts it into tokens in place. A null or
 * refused list leaves the cursor null, so Next returns null from the first call on. The tokens
 * point into the copy and are valid only as long as the splitter lives.
 */
#include "Engine/Core/x/xAnimTableScratch.h"

#include "Engine/Core/x/xAnim.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

constexpr const char* kAnimSeparators = " ,\t\n\r";

} // namespace

xAnimTokenScratch::xAnimTokenScratch(const char* list) {
    if (!list) return;
    const size_t length = std::strlen(list);
    if (length >= kBytes) {
        OSReport("xAnim: a name list of %zu characters is longer than the %zu the scratch holds; refused\n", length, kBytes - 1);
        return;
    }
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    if (!arena || arena->Buffer() == nullptr || static_cast<size_t>(arena->BufferEnd() - arena->Mark()) < kBytes) {
        OSReport("xAnim: the thread has no %zu bytes of stack scratch for a name list; refused\n", kBytes);
        return;
    }
    at_ = static_cast<char*>(Memory::ThreadStackAlloc(kBytes));
    std::memcpy(at_, list, length + 1);
}

char* xAnimTokenScratch::Next() {
    while (at_) {
        at_ += std::strspn(at_, kAnimSeparators);
        if (*at_ == '\0') {
            at_ = nullptr;
            return nullptr;
        }
        char* token = at_;
        const size_t length = std::strcspn(token, kAnimSeparators);
        at_ += length;
        // Steps past the separator it overwrites but stays on the list's own terminator, so the
        // next call finds the end there.
        if (*at_ != '\0') *at_++ = '\0';
        if (length <= static_cast<size_t>(kAnimMaxTokenLength)) return token;
        OSReport("xAnim: a name or pattern of %zu characters is longer than %d; refused\n", length, kAnimMaxTokenLength);
    }
    return nullptr;
}
