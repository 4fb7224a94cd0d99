/*
 * Turns a text description into the bytes of a test movie. Each line is one instruction that adds
 * to a Description, and the first malformed one ends the build with its line number. Once the text
 * is read and size, rate and frames are known to be present, the header, the track ids and the
 * frame records are written out in that order. The output is touched only on success.
 */
#include "Platform/MovieDecoder/TestMovieWriter.h"

#include "Platform/Host/TextReader.h"
#include "Platform/MovieDecoder/TestMovie.h"

#include <cstring>
#include <utility>

namespace MovieDecoder {

namespace {

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// What the lines so far have given. The flags sized and rated catch a repeated instruction and, at
// the end, a missing one.
struct Description {
    bool sized = false;
    bool rated = false;
    bool alpha = false;
    uint32_t width = 0, height = 0, rate = 0, divisor = 1;
    std::vector<uint32_t> tracks;
    // Already in file form, 3 bytes a frame or 4 with alpha, so the build appends them unchanged.
    std::vector<uint8_t> frames; ///< the frame records
    uint64_t frameCount = 0;
};

// Reads one instruction; false with `why` when it is malformed.
bool Instruction(const Host::TextReader& line, Description& d, std::string& why) {
    // Word 0 exists because NextLine stops only at lines with content.
    const std::string op = line.Word(0);
    const size_t args = static_cast<size_t>(line.WordCount()) - 1;
    auto w = [&](size_t i) { return line.Word(static_cast<int>(i)); };
    uint64_t v[6] = {};
    // Parses `count` words from word `first` on; word 1 lands in v[0]. It does not check that the
    // words exist, so callers test args first in the same condition.
    auto numbers = [&](size_t first, size_t count, uint64_t lo, uint64_t hi) {
        for (size_t i = 0; i < count; ++i) {
            if (!Host::WordToUnsigned(w(first + i), lo, hi, v[first + i - 1])) return false;
        }
        return true;
    };
    if (op == "size") {
        if (d.sized || args != 2 || !numbers(1, 2, 1, kTestMovieMaxSide)) return Fail(why, "size takes W H from 1 to 4096, once");
        d.sized = true;
        d.width = static_cast<uint32_t>(v[0]);
        d.height = static_cast<uint32_t>(v[1]);
        return true;
    }
    if (op == "rate") {
        if (d.rated || (args != 1 && args != 2) || !numbers(1, args, 1, kTestMovieMaxRate)) return Fail(why, "rate takes N [D] from 1 to 1000, once");
        d.rated = true;
        d.rate = static_cast<uint32_t>(v[0]);
        // Without D the rate is in frames per second: "rate 25" means 25 frames per 1 second.
        d.divisor = args == 2 ? static_cast<uint32_t>(v[1]) : 1;
        return true;
    }
    if (op == "alpha") {
        // Alpha changes the record size, so it cannot come once frames are stored.
        if (args != 0 || d.alpha || d.frameCount > 0) return Fail(why, "alpha takes nothing and comes once, before the first frame");
        d.alpha = true;
        return true;
    }
    if (op == "track") {
        if (args != 1 || !numbers(1, 1, 0, UINT32_MAX)) return Fail(why, "track takes one id from 0 to 4294967295");
        if (d.tracks.size() == kTestMovieMaxTracks) return Fail(why, "more than 16 tracks");
        d.tracks.push_back(static_cast<uint32_t>(v[0]));
        return true;
    }
    if (op == "frame" || op == "repeat") {
        // The repeat count sits before the colours and moves them one word on.
        const size_t lead = op == "repeat" ? 1 : 0;
        const size_t values = d.alpha ? 4 : 3;
        if (args != lead + values) {
            const std::string shape = op + " takes " + (lead ? "N " : "");
            return Fail(why, shape + (d.alpha ? "Y CR CB A (the movie has alpha)" : "Y CR CB (alpha comes before the frames)"));
        }
        uint64_t count = 1;
        if (lead && !Host::WordToUnsigned(w(1), 1, kTestMovieMaxFrames, count)) return Fail(why, "repeat takes a count from 1 to 1000000");
        uint8_t record[4];
        for (size_t i = 0; i < values; ++i) {
            uint64_t c = 0;
            if (!Host::WordToUnsigned(w(1 + lead + i), 0, 255, c)) return Fail(why, "colour values go from 0 to 255");
            record[i] = static_cast<uint8_t>(c);
        }
        // Both numbers are at most 1000000 here, so the sum cannot overflow. The check comes
        // before the insertion, so the frame data stays bounded.
        if (d.frameCount + count > kTestMovieMaxFrames) return Fail(why, "more than 1000000 frames");
        d.frameCount += count;
        // "repeat 3 16 128 128" without alpha appends the same 3 bytes three times, 9 bytes in
        // all.
        for (uint64_t i = 0; i < count; ++i) d.frames.insert(d.frames.end(), record, record + values);
        return true;
    }
    return Fail(why, "unknown instruction '" + op + "'");
}

} // namespace

bool BuildTestMovie(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error) {
    Description d;
    // Errors name the line only: the caller knows the file.
    Host::TextReader reader(text, length, nullptr);
    while (reader.NextLine()) {
        std::string why;
        if (!Instruction(reader, d, why)) {
            // The reason goes through "%s" because it can quote a word of the text, and a '%' in
            // it must not act as a format.
            reader.Fail("%s", why.c_str());
            break;
        }
    }
    // Skipped after a refusal, so the first error is the one reported.
    if (!reader.Failed() && (!d.sized || !d.rated || d.frameCount == 0)) reader.Fail("a movie needs its size, its rate and at least one frame");
    if (reader.Failed()) {
        error = reader.Error();
        return false;
    }
    TestMovieHeader h;
    std::memcpy(h.magic, kTestMovieMagic, sizeof h.magic);
    h.version = kTestMovieVersion;
    h.flags = static_cast<uint16_t>(d.alpha ? kTestMovieAlphaFlag : 0);
    h.width = d.width;
    h.height = d.height;
    h.frameCount = static_cast<uint32_t>(d.frameCount);
    h.frameRate = d.rate;
    h.rateDivisor = d.divisor;
    h.trackCount = static_cast<uint32_t>(d.tracks.size());
    // The header struct has the file's layout, big-endian and 32 bytes without padding, so its
    // bytes are copied as they are.
    const auto* hb = reinterpret_cast<const uint8_t*>(&h);
    out.assign(hb, hb + sizeof h);
    for (uint32_t id : d.tracks) {
        // Converts each id to big-endian, as TestMovieTrackId reads it back.
        const BE<uint32_t> be = id;
        out.insert(out.end(), be.Bytes(), be.Bytes() + 4);
    }
    out.insert(out.end(), d.frames.begin(), d.frames.end());
    return true;
}

} // namespace MovieDecoder
