// The pattern language of transition sources. Patterns are matched left to right without
// backtracking: '*' never gives characters back, and a group takes its first matching alternative.
#include "Engine/Core/x/xAnim.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Capture and bounding marks do not begin anything a name holds.
bool IsMark(char c) { return c == '{' || c == '}' || c == '<' || c == '>'; }

// The ')' closing the group that opens at `open`, or `end` when it is not closed.
const char* GroupClose(const char* open, const char* end) {
    int depth = 0;
    for (const char* p = open; p < end; ++p) {
        if (*p == '(') ++depth;
        else if (*p == ')' && --depth == 0) return p;
    }
    return end;
}

// The end of the alternative that starts at `at`: the next '|' of this group's level, or `close`.
const char* AlternativeEnd(const char* at, const char* close) {
    while (at < close && *at != '|') at = *at == '(' ? GroupClose(at, close) + 1 : at + 1;
    return at < close ? at : close;
}

// The characters that may begin what follows a '*': a name character in the set stops the star.
class StopSet {
public:
    // `after` is the pattern text behind the star, read to the pattern's very end.
    explicit StopSet(const char* after) {
        while (IsMark(*after)) ++after;
        if (*after != '(') {
            Add(*after);
            return;
        }
        const char* close = GroupClose(after, after + std::strlen(after));
        for (const char* at = after + 1; at < close;) {
            const char* altEnd = AlternativeEnd(at, close);
            const char* first = at;
            while (first < altEnd && (IsMark(*first) || *first == '(')) first = *first == '(' ? GroupClose(first, altEnd) + 1 : first + 1;
            if (first < altEnd) Add(*first);
            at = altEnd + 1;
        }
    }

    bool Stops(char c) const {
        for (int i = 0; i < count_; ++i) {
            const char s = chars_[i];
            if (s == '*' || s == '+' || s == '?' || s == c || (s == '#' && IsDigit(c))) return true;
        }
        return false;
    }

private:
    void Add(char c) {
        if (c != '\0' && count_ < kMax) chars_[count_++] = c;
    }

    static constexpr int kMax = 64;
    char chars_[kMax] = {};
    int count_ = 0;
};

class PatternMatcher {
public:
    PatternMatcher(char* captures, int* capturedBytes) : captures_(captures), bytes_(capturedBytes) {}

    // Name characters consumed by the pattern [p, end), or -1 when it does not match.
    int Match(const char* p, const char* end, const char* name) {
        const char* n = name;
        const char* open = nullptr;
        while (p < end) {
            switch (*p) {
            case '\0': return -1;
            case '#':
                if (!IsDigit(*n)) return -1;
                while (IsDigit(*n)) ++n;
                ++p;
                break;
            case '?':
                if (*n == '\0') return -1;
                ++n;
                ++p;
                break;
            case '+':
                if (*n == '\0') return -1;
                ++n;
                [[fallthrough]];
            case '*': {
                const StopSet stops(p + 1);
                while (*n != '\0' && !stops.Stops(*n)) ++n;
                ++p;
                break;
            }
            case '{':
                open = n;
                ++p;
                break;
            case '}':
                if (open && !Capture(open, n)) return -1;
                open = nullptr;
                ++p;
                break;
            case '(': {
                const int consumed = Group(p, end, n, &p);
                if (consumed < 0) return -1;
                n += consumed;
                break;
            }
            case '<': {
                const int consumed = Bounded(p, end, n, &p);
                if (consumed < 0) return -1;
                n += consumed;
                break;
            }
            default:
                if (*n != *p) return -1;
                ++n;
                ++p;
                break;
            }
        }
        return static_cast<int>(n - name);
    }

private:
    bool Capture(const char* from, const char* to) {
        const int length = static_cast<int>(to - from);
        if (*bytes_ + length + 1 > kAnimMaxCaptureBytes) {
            OSReport("xAnim: captured text of more than %d bytes refused\n", kAnimMaxCaptureBytes);
            return false;
        }
        std::memcpy(captures_ + *bytes_, from, static_cast<size_t>(length));
        captures_[*bytes_ + length] = '\0';
        *bytes_ += length + 1;
        return true;
    }

    // '(' alt '|' alt ... ')': the first alternative that matches here; *next is set behind the group.
    int Group(const char* open, const char* end, const char* n, const char** next) {
        const char* close = GroupClose(open, end);
        *next = close < end ? close + 1 : end;
        for (const char* at = open + 1; at < close;) {
            const char* altEnd = AlternativeEnd(at, close);
            if (altEnd > at) {
                const int saved = *bytes_;
                const int consumed = Match(at, altEnd, n);
                if (consumed >= 0) return consumed;
                *bytes_ = saved;
            }
            at = altEnd + 1;
        }
        return -1;
    }

    // '<' A ';' B '>': A here, unless B also matches here (B's captures are dropped).
    int Bounded(const char* open, const char* end, const char* n, const char** next) {
        const char* aEnd = open + 1;
        while (aEnd < end && *aEnd != ';' && *aEnd != '>') ++aEnd;
        const char* bEnd = aEnd;
        const bool hasB = aEnd < end && *aEnd == ';';
        if (hasB)
            while (bEnd < end && *bEnd != '>') ++bEnd;
        *next = bEnd < end ? bEnd + 1 : end;
        const int consumed = Match(open + 1, aEnd, n);
        if (consumed < 0 || !hasB) return consumed;
        const int saved = *bytes_;
        const bool excluded = Match(aEnd + 1, bEnd, n) >= 0;
        *bytes_ = saved;
        return excluded ? -1 : consumed;
    }

    char* captures_;
    int* bytes_;
};

} // namespace

int _xCheckAnimNameInner(const char* name, const char* pattern, int patternLength, char* captures, int* matchedLength, int* capturedBytes) {
    PatternMatcher matcher(captures, capturedBytes);
    const int consumed = matcher.Match(pattern, pattern + patternLength, name);
    if (consumed < 0) return 0;
    *matchedLength = consumed;
    return 1;
}
