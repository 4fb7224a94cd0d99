#pragma once
// A formatter turns an object of one kind into text for the debug output.

namespace Debug {

/// Base of the debug formatters.
class Formatter {
public:
    virtual ~Formatter() = default;
    /// Prints the object at `object` into buffer (at most size bytes, terminated); the last two
    /// arguments are options of the debug output.
    virtual void Format(char* buffer, int size, void* object, char* options, int optionValue) = 0;
};

} // namespace Debug
