#pragma once
// The one reader of the line-based text formats: clock scripts, console settings, controller
// scripts, test-movie descriptions and the tool's pack and directory descriptions.
//
// Lines are numbered from 1 and end at a line feed. A '#' starts a comment that runs to the end of
// its line (in formats with quoted words, not inside one). Words are separated by blanks (space, tab,
// carriage return); in formats with quoted words a '"' at the start of a word runs to the next '"',
// blanks and '#' included, and the word keeps both quotes. A line holding a NUL byte is not text and
// is refused. Every refusal reads "NAME:LINE: reason" ("LINE: reason" when the text has no name).
//
// The reader works in host memory, never in the console arenas: host-side reading must not compete
// with the console for its memory.

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace Host {

class TextReader {
public:
    struct Format {
        bool quotedWords = false;  ///< a '"' at the start of a word runs to the next '"'
        size_t maxLineLength = 0;  ///< longest line in bytes, its comment included; 0 for no limit
    };

    /// Reads `length` bytes of `text` (which must outlive the reader); `name` names it in messages.
    TextReader(const char* text, size_t length, const char* name, Format format);
    TextReader(const char* text, size_t length, const char* name) : TextReader(text, length, name, Format{}) {}
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    /// Steps to the next line that holds anything besides blanks and a comment. False at the end of
    /// the text, or after refusing a line (Failed() tells which): one that holds a NUL byte, is longer
    /// than the format allows or leaves a quoted word open.
    bool NextLine();

    /// Number of the current line; at the end of the text, the number of lines the text has.
    int LineNumber() const { return lineNumber_; }
    /// The current line without its comment, blanks cut from both ends.
    const char* Content() const { return content_; }
    int WordCount() const { return wordCount_; }
    const char* Word(int i) const { return words_[i]; }
    /// Whether word `i` is `text`.
    bool WordIs(int i, const char* text) const;

    /// Refuses the current line: records "NAME:LINE: reason" and returns false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Refuses an earlier line, found wrong only later: records "NAME:LINE: reason" and returns false.
    bool FailAt(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    /// Refuses the text as a whole: records "NAME: reason" and returns false.
    bool FailText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Failed() const { return failed_; }
    /// The recorded refusal, or "".
    const char* Error() const { return error_; }

private:
    bool SplitWords(size_t length);
    bool Reserve(size_t lineLength);
    bool AddWord(const char* word);
    void Record(int line, const char* format, va_list args);

    const char* text_;
    size_t length_;
    size_t next_ = 0;
    const char* name_;
    Format format_;
    int lineNumber_ = 0;
    bool failed_ = false;

    char* buffer_ = nullptr; ///< the line's content, then its words, each with a terminator
    size_t bufferBytes_ = 0;
    const char** words_ = nullptr;
    size_t wordSlots_ = 0;
    const char* content_ = "";
    int wordCount_ = 0;

    char error_[4352] = "";
};

/// The whole word as an integer within [lo, hi]: decimal, or with `base` 0 also 0x hex and 0 octal.
bool WordToInteger(const char* word, int64_t lo, int64_t hi, int64_t& out, int base = 10);
/// The whole word as an unsigned integer within [lo, hi]; a minus sign is refused.
bool WordToUnsigned(const char* word, uint64_t lo, uint64_t hi, uint64_t& out, int base = 10);
/// The whole word as a finite number whose magnitude is at most `limit`.
bool WordToReal(const char* word, double limit, double& out);

} // namespace Host
