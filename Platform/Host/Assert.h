#pragma once
// Checks of our own code's invariants. A failed check is a programmer error: it names the condition
// and its place and aborts. The checks run in builds without NDEBUG (the sanitizer build) and are
// compiled out of release builds, where the condition is not evaluated. Outside data is never
// checked this way: a bad file or value is reported and refused.

namespace Host {
[[noreturn]] void AssertFailed(const char* condition, const char* file, int line);
} // namespace Host

#ifdef NDEBUG
#define VYRN_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
#define VYRN_ASSERT(condition) ((condition) ? static_cast<void>(0) : Host::AssertFailed(#condition, __FILE__, __LINE__))
#endif
