/*
 * Parses lines of a key and a quoted text and packs them into one big-endian table. The line
 * callback in BuildStringTable collects entries, with ReadQuoted undoing the escapes, and answers
 * an empty string for a good line or the fault. Sorting by hash then fixes the order shared by the
 * hash words, the offset words and the NUL-terminated texts. The blob is cleared and filled only
 * after every check has passed.
 */
#include "tools/StringTableWriter.h"

#include "Engine/Core/x/xTextAsset.h"
#include "tools/DescriptionLines.h"

#include <algorithm>
#include <cstdint>

namespace StringTableTool {

namespace {

// The key is kept for the message about equal hashes; only its hash goes into the blob.
struct Entry {
    uint32_t hash;
    std::string key;
    std::string text;
};

// The quoted text from `at` on (after the opening quote); an empty answer or the fault.
std::string ReadQuoted(const std::string& line, size_t at, std::string& text) {
    for (; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '"') {
            // Only blanks or a comment may follow: `"a" # x` passes, `"a" b` does not.
            const size_t rest = line.find_first_not_of(" \t", at + 1);
            if (rest != std::string::npos && line[rest] != '#') return "characters follow the closing quote";
            return "";
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character leaves the loop here, before the line is read past its
        // end, and counts as a missing closing quote.
        if (++at == line.size()) break;
        const char e = line[at];
        if (e == 'n') text += '\n';
        else if (e == '"' || e == '\\') text += e;
        else return std::string("unknown escape \\") + e;
    }
    return "the text has no closing quote";
}

void PutWord(std::vector<unsigned char>& blob, uint32_t v) {
    // Most significant byte first: 0x00000102 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) blob.push_back(static_cast<unsigned char>(v >> shift));
}

} // namespace

bool BuildStringTable(const std::string& text, const std::string& name, std::vector<unsigned char>& blob, std::string& error) {
    std::vector<Entry> entries;
    const bool read = DescriptionLines::ReadEach(text, name, error, [&](const std::string& line) -> std::string {
        const size_t keyAt = line.find_first_not_of(" \t");
        if (keyAt == std::string::npos || line[keyAt] == '#') return "";
        // A quote also ends the key, so no blank is needed before the text.
        const size_t keyEnd = line.find_first_of(" \t\"", keyAt);
        if (keyEnd == std::string::npos) return "a key needs a quoted text";
        const size_t quote = line.find_first_not_of(" \t", keyEnd);
        if (quote == std::string::npos || line[quote] != '"') return "a key needs a quoted text";
        Entry e{0, line.substr(keyAt, keyEnd - keyAt), ""};
        const std::string fault = ReadQuoted(line, quote + 1, e.text);
        if (!fault.empty()) return fault;
        // Texts end at a NUL in the blob, so one inside would cut the text short.
        if (e.text.find('\0') != std::string::npos) return "the text holds a NUL byte";
        e.hash = xTextKeyHash(e.key.c_str());
        entries.push_back(std::move(e));
        return "";
    });
    if (!read) return false;
    // Equal hashes become neighbours, so comparing each entry with the one before it finds them
    // all, a key given twice included. Stability makes the message name the earlier line's key
    // first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].hash != entries[i - 1].hash) continue;
        error = name + ": the keys " + entries[i - 1].key + " and " + entries[i].key + " have one hash";
        return false;
    }
    blob.clear();
    PutWord(blob, static_cast<uint32_t>(entries.size()));
    PutWord(blob, 0);
    for (const Entry& e : entries) PutWord(blob, e.hash);
    uint32_t offset = 0;
    for (const Entry& e : entries) {
        // Offsets count from the start of the text area and include each terminator: "ab" and "c"
        // get 0 and 3.
        PutWord(blob, offset);
        offset += static_cast<uint32_t>(e.text.size() + 1);
    }
    for (const Entry& e : entries) {
        blob.insert(blob.end(), e.text.begin(), e.text.end());
        blob.push_back(0);
    }
    return true;
}

} // namespace StringTableTool
