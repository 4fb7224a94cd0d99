// The one reader of the line-based text formats, with and without quoted words, and the harness's
// two formats that are nothing but its lines: clock scripts and console settings.
#include "Platform/Host/Harness.h"
#include "Platform/Host/TextReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void ReadAll(const char* text, size_t size, bool quoted) {
    Host::TextReader::Format format;
    format.quotedWords = quoted;
    format.maxLineLength = quoted ? 0 : 511;
    Host::TextReader reader(text, size, "fuzz", format);
    int lastLine = 0;
    while (reader.NextLine()) {
        // Lines only move on, every line read holds a word, and no word holds a blank or (unquoted) a '#'.
        if (reader.LineNumber() <= lastLine || reader.WordCount() < 1) std::abort();
        lastLine = reader.LineNumber();
        for (int i = 0; i < reader.WordCount(); ++i) {
            const char* word = reader.Word(i);
            if (*word == '\0' || (word[0] != '"' && (std::strpbrk(word, " \t\r#") != nullptr))) std::abort();
            int64_t integer;
            uint64_t natural;
            double real;
            Host::WordToInteger(word, INT64_MIN, INT64_MAX, integer, 0);
            Host::WordToUnsigned(word, 0, UINT64_MAX, natural, 10);
            Host::WordToReal(word, 1e6, real);
        }
        if (reader.Content()[0] == '\0') std::abort();
    }
    if (reader.Failed() && reader.Error()[0] == '\0') std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ReadAll(text, size, false);
    ReadAll(text, size, true);
    Host::Harness& h = Host::GetHarness();
    h.ParseClockScript(text, size, "fuzz");
    h.ParseSettings(text, size, "fuzz");
    return 0;
}
