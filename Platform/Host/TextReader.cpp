/*
 * Splits a text in memory into lines and words, and turns words into checked numbers. NextLine
 * copies one line into a buffer that is reused, has SplitWords cut it up, and skips lines that
 * hold no word. Content and words point into that buffer, so they last only until the next call.
 * The first failure stops the reading for good: NextLine returns false both then and at the end of
 * the text, and failed_ tells the two apart. The number functions at the end stand alone and keep
 * no state.
 */
#include "Platform/Host/TextReader.h"

#include "Source/Shared/TextTrim.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Host {

TextReader::TextReader(const char* text, size_t length, const char* name, Format format)
    : text_(text), length_(text ? length : 0), name_(name ? name : ""), format_(format) {}

TextReader::~TextReader() {
    std::free(buffer_);
    std::free(words_);
}

// Runs before any word of the line is stored, since realloc may move the buffer and would leave
// earlier word pointers dangling. For the line "a b" it asks for 12 bytes: 4 hold the line and 4
// the two words.
bool TextReader::Reserve(size_t lineLength) {
    // The content and the words, each word with its terminator: at most three bytes a character.
    const size_t bytes = 3 * (lineLength + 1);
    if (bytes <= bufferBytes_) return true;
    char* grown = static_cast<char*>(std::realloc(buffer_, bytes));
    if (!grown) return false;
    buffer_ = grown;
    bufferBytes_ = bytes;
    return true;
}

bool TextReader::AddWord(const char* word) {
    // The table grows 16, 32, 64 and so on, and is kept from line to line. Only the pointers move
    // when it grows, not the words they point to.
    if (static_cast<size_t>(wordCount_) == wordSlots_) {
        const size_t slots = wordSlots_ ? 2 * wordSlots_ : 16;
        auto** grown = static_cast<const char**>(std::realloc(static_cast<void*>(words_), slots * sizeof(const char*)));
        if (!grown) return Fail("no host memory for the words of a line");
        words_ = grown;
        wordSlots_ = slots;
    }
    words_[wordCount_++] = word;
    return true;
}

bool TextReader::NextLine() {
    while (!failed_ && next_ < length_) {
        const char* start = text_ + next_;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', length_ - next_));
        const size_t length = feed ? static_cast<size_t>(feed - start) : length_ - next_;
        // Steps over the line feed as well. A last line without one puts next_ at length_ + 1,
        // which the loop condition still takes as the end.
        next_ += length + 1;
        ++lineNumber_;
        content_ = "";
        wordCount_ = 0;
        // A maximum of 0 means no limit; the line feed is not part of the length.
        if (format_.maxLineLength > 0 && length > format_.maxLineLength) return Fail("line longer than %zu characters", format_.maxLineLength);
        // A zero byte would end the C strings made from this line early and silently hide the rest
        // of it.
        if (std::memchr(start, '\0', length)) return Fail("not a text line");
        if (!Reserve(length)) return Fail("no host memory for a line of %zu bytes", length);
        std::memcpy(buffer_, start, length);
        buffer_[length] = '\0';
        if (!SplitWords(length)) return false;
        if (wordCount_ > 0) return true;
    }
    return false;
}

bool TextReader::SplitWords(size_t length) {
    const char* line = buffer_;
    // Words are copied behind the line because each needs its own terminator, which would
    // otherwise overwrite the content.
    char* out = buffer_ + length + 1;
    size_t i = 0;
    while (i < length) {
        const char c = line[i];
        if (Shared::IsLineBlank(c)) {
            ++i;
            continue;
        }
        // Reached only between words, so a '#' inside a quoted word is kept, while a#b gives the
        // word a and a comment.
        if (c == '#') break;
        size_t end = i + 1;
        if (c == '"' && format_.quotedWords) {
            while (end < length && line[end] != '"') ++end;
            if (end == length) return Fail("unterminated string");
            // The closing quote belongs to the word, so quoted words are stored with both quotes.
            ++end;
        } else {
            while (end < length && !Shared::IsLineBlank(line[end]) && line[end] != '#') ++end;
        }
        if (!AddWord(out)) return false;
        std::memcpy(out, line + i, end - i);
        out += end - i;
        *out++ = '\0';
        i = end;
    }
    // What comes before the comment is the line's content.
    char* begin = buffer_;
    // Here i is either the '#' that opened the comment or the full length.
    char* stop = buffer_ + i;
    Shared::TrimRange(begin, stop, Shared::IsLineBlank);
    *stop = '\0';
    content_ = begin;
    return true;
}

// An index past the last word is simply no match, so an optional word can be tested without
// looking at the count first.
bool TextReader::WordIs(int i, const char* text) const { return i < wordCount_ && std::strcmp(words_[i], text) == 0; }

// `line` 0 names no line.
void TextReader::Record(int line, const char* format, va_list args) {
    failed_ = true;
    int n = 0;
    if (*name_ && line > 0) n = std::snprintf(error_, sizeof error_, "%s:%d: ", name_, line);
    else if (*name_) n = std::snprintf(error_, sizeof error_, "%s: ", name_);
    else if (line > 0) n = std::snprintf(error_, sizeof error_, "%d: ", line);
    // When the prefix alone fills error_, the message is dropped and the shortened prefix stands;
    // failed_ is set all the same.
    if (n < 0 || static_cast<size_t>(n) >= sizeof error_) return;
    std::vsnprintf(error_ + n, sizeof error_ - static_cast<size_t>(n), format, args);
}

bool TextReader::Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Before the first line has been read the number is still 0, which Record would take as no
    // line, so 1 is used.
    Record(lineNumber_ > 0 ? lineNumber_ : 1, format, args);
    va_end(args);
    return false;
}

bool TextReader::FailAt(int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Record(line > 0 ? line : 1, format, args);
    va_end(args);
    return false;
}

// For errors of the text as a whole: the message carries the name but no line number.
bool TextReader::FailText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Record(0, format, args);
    va_end(args);
    return false;
}

namespace {

// A number starts at once: no blank or other white space before it.
bool StartsNumber(const char* word) { return word && *word && !Shared::IsAsciiSpace(*word); }

} // namespace

bool WordToInteger(const char* word, int64_t lo, int64_t hi, int64_t& out, int base) {
    if (!StartsNumber(word)) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word, &end, base);
    // strtoll stops at the first character it cannot use, so "12x" leaves end at the x and is
    // refused. Overflow shows only in errno, which is why it is cleared beforehand. On failure out
    // keeps its old value.
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool WordToUnsigned(const char* word, uint64_t lo, uint64_t hi, uint64_t& out, int base) {
    // strtoull accepts a minus sign and wraps, turning "-1" into the largest value, so the sign
    // has to be refused here.
    if (!StartsNumber(word) || *word == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(word, &end, base);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool WordToReal(const char* word, double limit, double& out) {
    if (!StartsNumber(word)) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(word, &end);
    // strtod reads "inf" and "nan" without an error, and a NaN would slip past the limit
    // comparison. The limit applies to both signs and is itself allowed.
    if (*end != '\0' || errno != 0 || !std::isfinite(v) || std::fabs(v) > limit) return false;
    out = v;
    return true;
}

} // namespace Host
