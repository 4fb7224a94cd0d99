#pragma once
// The string table blob of one language from its readable description.
//
// String table description, one entry per line, '#' starts a comment outside quotes:
//   KEY "TEXT"      the text (UTF-8; \" and \\ escape a quote and a backslash, \n a line break)
//                   filed under the key name's hash (h = h * 131 + b, no case folding)
// The entries are written in ascending unsigned hash order, as the engine searches them.

#include <string>
#include <vector>

namespace StringTableTool {

/// Turns a string table description into its blob; false with "NAME:LINE: message" (or
/// "NAME: message") in `error`. Two keys of one hash are refused.
bool BuildStringTable(const std::string& text, const std::string& name, std::vector<unsigned char>& blob, std::string& error);

} // namespace StringTableTool
