/*
 * Defines the shared formatter, which writes a quaternion's four components as text.
 */
#include "Source/Engine/Debug/QuaternionFormatter.h"

#include "Source/Engine/Math/Quaternion.h"

#include <cstdio>

namespace Debug {

QuaternionFormatter quaternionFormatter;

void QuaternionFormatter::Format(char* buffer, int size, void* object, char*, int) {
    // The size test must precede the cast below, where a negative size would become a huge
    // unsigned one.
    if (object == nullptr || buffer == nullptr || size <= 0) return;
    const Math::Vector4& q = static_cast<const Math::Quaternion*>(object)->v;
    // Text that does not fit is cut, and still terminated.
    std::snprintf(buffer, static_cast<size_t>(size), "%f : %f : %f : %f", q.data.x, q.data.y, q.data.z, q.data.w);
}

} // namespace Debug
