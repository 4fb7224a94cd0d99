#pragma once

#include "Source/Engine/Debug/Formatter.h"

namespace Debug {

/// Prints a quaternion as "x : y : z : w".
class QuaternionFormatter : public Formatter {
public:
    /// Nothing is written for a null object; the last two arguments are not used.
    void Format(char* buffer, int size, void* object, char*, int) override;
};

/// The one quaternion formatter of the debug output.
extern QuaternionFormatter quaternionFormatter;

} // namespace Debug
