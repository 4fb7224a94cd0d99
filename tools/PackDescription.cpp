/*
 * Turns the text of a pack description into a Pack tree of domains, parcels, groups and blobs, and
 * a directory description into a list of entries. The parser goes line by line: structural
 * instructions append to the last domain, parcel or group, and field instructions append
 * big-endian bytes to the blob that is open. An open blob is closed before the tree grows, and
 * closing it fills in its pointers. A running byte count is checked after each line against the
 * largest disc file, and references between domains wait until the whole text is read. The first
 * error stops the reading and is reported with its place in the text.
 */
#include "tools/PackDescription.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Platform/Console/DVD/DVD.h"
#include "Platform/Host/TextReader.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/AssetManager/Loader/PackFormat.h"
#include "Source/Engine/Util/RTTID.h"
#include "tools/MeshDescription.h"
#include "Platform/UIMovie/UIMovieWriter.h"
#include "tools/PhysicsDescription.h"
#include "tools/StringTableWriter.h"
#include "tools/WholeFile.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <strings.h>

namespace PackTool {

namespace {

// Numbers of a description are C-style: decimal, 0x hex or 0 octal.
bool ParseSigned(const std::string& s, int64_t lo, int64_t hi, int64_t& out) { return Host::WordToInteger(s.c_str(), lo, hi, out, 0); }

bool ParseUnsigned64(const std::string& s, uint64_t& out) { return Host::WordToUnsigned(s.c_str(), 0, UINT64_MAX, out, 0); }

// The type hash of a registry name, or of a 0x... number.
bool TypeHash(const std::string& word, uint32_t& out) {
    // A bare "0x" is too short for this branch and is looked up as a name. A number is cut to 32
    // bits only after the range check, so 0x100000000 is refused rather than wrapped to 0.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        uint64_t v;
        if (!ParseUnsigned64(word, v) || v > 0xFFFFFFFFull) return false;
        out = static_cast<uint32_t>(v);
        return true;
    }
    // The search starts at 1, so entry 0 of the table never matches. Names must match exactly,
    // including case.
    for (uint32_t i = 1; i < Util::g_rttidMaxType; ++i) {
        if (word == Util::g_rttidDataTable[i].tidName) {
            out = Util::g_rttidDataTable[i].wmlType;
            return true;
        }
    }
    return false;
}

bool ParseKind(const std::string& word, uint32_t& kind) {
    if (word == "P") kind = Loader::kSectionParcel;
    else if (word == "PTEX") kind = Loader::kSectionTexture;
    else if (word == "PFST") kind = Loader::kSectionFast;
    else return false;
    return true;
}

// The record of the blob being described.
struct BlobBody {
    // Null means that no blob is open. Otherwise it points into the Pack tree, so it must be
    // cleared before a vector on the way to that blob grows and moves its elements.
    std::vector<unsigned char>* bytes = nullptr;
    // Offset in `bytes` where the record begins, behind any prefix. Labels and `align` count from
    // here, so writing a prefix has to move it.
    size_t recordStart = 0;
    std::map<std::string, size_t> labels;
    struct Pending {
        // Counted from the start of `bytes`, prefix included, unlike the label offsets, which
        // count from recordStart.
        size_t at;
        std::string label;
        int line;
    };
    // Kept until the blob ends, so a ptr may name a label that comes later.
    std::vector<Pending> pointers;
};

// The vector grows first and the value is stored into the new bytes, so no alignment of the output
// is assumed.
template <typename T>
void Append(std::vector<unsigned char>& bytes, T value) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    Shared::StoreBE<T>(bytes.data() + at, value);
}

// Holds the state of one run: the blob being filled, the physics block being read and the sums for
// the size limit. A parser serves one text, since Run does not reset these.
class Parser {
public:
    Parser(const std::string& baseDir, const std::string& name, Pack& pack) : baseDir_(baseDir), name_(name), pack_(pack) {}

    bool Run(const std::string& text, std::string& error) {
        Host::TextReader::Format format;
        format.quotedWords = true;
        Host::TextReader reader(text.data(), text.size(), name_.c_str(), format);
        while (reader.NextLine()) {
            line_ = reader.LineNumber();
            std::vector<std::string> w;
            for (int i = 0; i < reader.WordCount(); ++i) w.emplace_back(reader.Word(i));
            std::string why;
            // Line and Fits both explain a failure in `why`. Fits runs after every line because
            // instructions such as pad, drop and u8 add bytes without asking first.
            if (!Line(w, why) || !Fits(why)) {
                reader.Fail("%s", why.c_str());
                break;
            }
        }
        // The final checks need a complete description, so they are skipped after an error; they
        // report through the reader, which is why Failed is asked again below.
        if (!reader.Failed()) Finish(reader);
        if (!reader.Failed()) return true;
        error = reader.Error();
        return false;
    }

private:
    bool Line(const std::vector<std::string>& w, std::string& why) {
        // An open physics block takes every line up to its `end`, even one that starts with a word
        // such as blob. The test therefore comes before all others. `w` must hold at least one
        // word.
        if (physics_) return PhysicsLine(w, why);
        const std::string& op = w[0];
        if (op == "sector") return Sector(w, why);
        if (op == "domain") return StartDomain(w, why);
        if (op == "parcel") return StartParcel(w, why);
        if (op == "blob") return StartBlob(w, why);
        if (op == "drop") return Drop(w, why);
        if (op == "mesh") return Mesh(w, why);
        return Field(w, why);
    }

    std::string Relative(const std::string& path) const { return path[0] == '/' || baseDir_.empty() ? path : baseDir_ + "/" + path; }

    // The blobs a mesh description makes, read as if `vyrn-tool mesh build`'s text stood here.
    bool Mesh(const std::vector<std::string>& w, std::string& why) {
        // Closing the open blob comes first here and in the other structural instructions, because
        // body_.bytes would dangle once the tree is extended.
        if (!EndBlob(why)) return false;
        // The comma expression, used throughout the parser, stores the message in `why` and then
        // returns false.
        if (w.size() != 2) return why = "mesh takes a path", false;
        if (pack_.domains.empty() || pack_.domains.back().parcels.empty()) return why = "mesh before any parcel", false;
        const std::string path = Relative(w[1]);
        std::vector<unsigned char> text;
        if (ReadWholeFile(path, text, DVD_FILE_MAX) != FileRead::Ok) return why = "cannot read '" + path + "'", false;
        std::string blobs;
        if (!MeshTool::BuildMeshBlobs(std::string(text.begin(), text.end()), path, blobs, why)) return false;
        Host::TextReader::Format format;
        format.quotedWords = true;
        Host::TextReader reader(blobs.data(), blobs.size(), path.c_str(), format);
        // The generated lines go through the same Line and Fits as written ones, so their blob ids
        // share the duplicate check of the parcel. line_ is not changed, so an error in them
        // carries the line of the mesh instruction.
        while (reader.NextLine()) {
            std::vector<std::string> words;
            for (int i = 0; i < reader.WordCount(); ++i) words.emplace_back(reader.Word(i));
            if (!Line(words, why) || !Fits(why)) return false;
        }
        // Closes the last generated blob, so a field after the mesh line is refused as outside a
        // blob instead of being added to it.
        return EndBlob(why);
    }

    bool Sector(const std::vector<std::string>& w, std::string& why) {
        int64_t v;
        Loader::PackFault fault;
        if (w.size() != 2 || !ParseSigned(w[1], 0, Loader::kMaxSectorSize, v) || !Loader::CheckSectorSize(v, fault)) {
            why = "sector takes a size that is a multiple of 32 between 32 and " + std::to_string(Loader::kMaxSectorSize);
            return false;
        }
        // The size belongs to the whole pack and has to be settled before any content. Repeated
        // before the first domain, the last sector line counts.
        if (!pack_.domains.empty()) return why = "sector comes before the first domain", false;
        pack_.sectorSize = static_cast<int32_t>(v);
        return true;
    }

    bool StartDomain(const std::vector<std::string>& w, std::string& why) {
        if (!EndBlob(why)) return false;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "disabled")) return why = "usage: domain NAME [disabled]", false;
        if (w[1].size() >= 128) return why = "a domain name has at most 127 characters", false;
        Domain d;
        d.name = w[1];
        d.disabled = w.size() == 3;
        pack_.domains.push_back(d);
        return true;
    }

    // Options are read left to right, those with a value taking two words. A value out of range
    // makes its test fail and ends in the last branch, so `align 96` is reported as a bad option
    // 'align' because 96 is not a multiple of 64.
    bool StartParcel(const std::vector<std::string>& w, std::string& why) {
        if (!EndBlob(why)) return false;
        if (pack_.domains.empty()) return why = "parcel before any domain", false;
        Parcel p;
        if (w.size() < 2 || !ParseKind(w[1], p.kind)) return why = "parcel takes a kind: P, PTEX or PFST", false;
        for (size_t i = 2; i < w.size(); ++i) {
            int64_t v;
            if (w[i] == "disabled") {
                p.disabled = true;
            } else if (w[i] == "shared") {
                p.parcelType = Loader::PARCEL_TYPE_SHARED;
            } else if (w[i] == "from" && i + 1 < w.size()) {
                p.parcelType = Loader::PARCEL_TYPE_FROMDOMAIN;
                p.fromDomain = w[++i];
                // Only noted here, since the domain may be defined further down; Finish looks it
                // up.
                froms_.push_back({p.fromDomain, line_});
            } else if (w[i] == "lang" && i + 1 < w.size() && ParseSigned(w[i + 1], 0, 0xFFFF, v)) {
                p.lang = static_cast<uint16_t>(v);
                ++i;
            } else if (w[i] == "key" && i + 1 < w.size() && ParseSigned(w[i + 1], INT32_MIN, INT32_MAX, v)) {
                p.userKey = static_cast<int32_t>(v);
                ++i;
            } else if (w[i] == "align" && i + 1 < w.size() && ParseSigned(w[i + 1], 0, 0x8000, v) && v % 64 == 0) {
                p.align = static_cast<int32_t>(v);
                ++i;
            } else {
                why = "bad parcel option '" + w[i] + "' (lang N, key N, align N (a multiple of 64), shared, from DOMAIN, disabled)";
                return false;
            }
        }
        // A parcel starts with one empty group, so StartBlob can rely on groups.back().
        p.groups.emplace_back();
        pack_.domains.back().parcels.push_back(p);
        // Blob ids must be unique within a parcel, not across the pack. A new domain need not
        // clear the set, because no blob is accepted there before its first parcel line.
        parcelUids_.clear();
        return true;
    }

    bool StartBlob(const std::vector<std::string>& w, std::string& why) {
        if (!EndBlob(why)) return false;
        if (pack_.domains.empty() || pack_.domains.back().parcels.empty()) return why = "blob before any parcel", false;
        Blob b;
        b.flags = 1;
        if (w.size() < 3 || !ParseUnsigned64(w[1], b.uid)) return why = "usage: blob UID TYPE [flags N] [subtype N]", false;
        if (!TypeHash(w[2], b.wmlTypeID)) return why = "unknown type '" + w[2] + "'", false;
        for (size_t i = 3; i < w.size(); i += 2) {
            int64_t v;
            // The range spans signed and unsigned 16-bit spellings: both -1 and 0xFFFF end up as
            // the same 16 bits.
            if (i + 1 >= w.size() || !ParseSigned(w[i + 1], INT16_MIN, 0xFFFF, v)) return why = "bad blob option '" + w[i] + "'", false;
            if (w[i] == "flags") b.flags = static_cast<int16_t>(v);
            else if (w[i] == "subtype") b.subType = static_cast<int16_t>(v);
            else return why = "bad blob option '" + w[i] + "' (flags N, subtype N)", false;
        }
        // The loader files blobs by id: a second blob of the same id in a parcel would be lost.
        if (!parcelUids_.insert(b.uid).second) return why = "blob " + w[1] + " is already in this parcel", false;
        Group& g = pack_.domains.back().parcels.back().groups.back();
        g.blobs.push_back(b);
        // The blob's row in the table of contents is counted now; its data is counted by Fits
        // while the blob is open and added to packBytes_ by EndBlob.
        packBytes_ += sizeof(Loader::TOCEntry);
        body_ = BlobBody{};
        // Taken after push_back, which may have moved the blobs. It stays valid until EndBlob, as
        // nothing is added to the tree while a blob is open.
        body_.bytes = &g.blobs.back().data;
        return true;
    }

    // Splits the parcel: the slice becomes a group of its own and a fresh empty group follows for
    // later blobs. Two blobs and then `drop 64` give a group of two blobs, a group with dropBytes
    // 64 and an empty one. The ids seen so far stay in force, since the parcel is the same.
    bool Drop(const std::vector<std::string>& w, std::string& why) {
        if (!EndBlob(why)) return false;
        int64_t v;
        if (pack_.domains.empty() || pack_.domains.back().parcels.empty()) return why = "drop before any parcel", false;
        if (w.size() != 2 || !ParseSigned(w[1], 0, INT32_MAX, v)) return why = "usage: drop N", false;
        auto& groups = pack_.domains.back().parcels.back().groups;
        Group dropped;
        dropped.dropBytes = static_cast<int32_t>(v);
        packBytes_ += v;
        groups.push_back(dropped);
        groups.emplace_back();
        return true;
    }

    // Appends the bytes of one instruction to the open blob. On an error, bytes of earlier words
    // of the line may already be in place, which does no harm because the whole parse then fails.
    bool Field(const std::vector<std::string>& w, std::string& why) {
        const std::string& op = w[0];
        if (!body_.bytes) return why = "'" + op + "' outside a blob", false;
        std::vector<unsigned char>& out = *body_.bytes;
        struct Width {
            const char* name;
            int bytes;
            bool isSigned;
        };
        static const Width kWidths[] = {{"u8", 1, false}, {"u16", 2, false}, {"u32", 4, false}, {"u64", 8, false},
                                        {"s8", 1, true},  {"s16", 2, true},  {"s32", 4, true},  {"s64", 8, true}};
        for (const Width& width : kWidths) {
            if (op != width.name) continue;
            if (w.size() < 2) return why = op + " takes values", false;
            for (size_t i = 1; i < w.size(); ++i) {
                uint64_t u = 0;
                int64_t s = 0;
                const int bits = width.bytes * 8;
                bool ok;
                if (width.isSigned) {
                    // For s8 this gives -128 to 127. 64 bits are treated apart because shifting a
                    // 64-bit one to or past the top bit is not defined for these types; the
                    // unsigned check below has the same exception.
                    const int64_t lo = bits == 64 ? INT64_MIN : -(int64_t(1) << (bits - 1));
                    const int64_t hi = bits == 64 ? INT64_MAX : (int64_t(1) << (bits - 1)) - 1;
                    ok = ParseSigned(w[i], lo, hi, s);
                    u = static_cast<uint64_t>(s);
                } else {
                    ok = ParseUnsigned64(w[i], u) && (bits == 64 || u < (uint64_t(1) << bits));
                }
                if (!ok) return why = "'" + w[i] + "' is not a " + op + " value", false;
                // Highest byte first: `u16 0x1234` appends 12 34, and `s16 -2` appends FF FE, as
                // the sign was extended into `u`.
                for (int b = width.bytes - 1; b >= 0; --b) out.push_back(static_cast<unsigned char>(u >> (8 * b)));
            }
            return true;
        }
        if (op == "f32") {
            if (w.size() < 2) return why = "f32 takes values", false;
            for (size_t i = 1; i < w.size(); ++i) {
                char* end = nullptr;
                const float f = std::strtof(w[i].c_str(), &end);
                // The whole word has to be consumed, so `1.5x` is refused.
                if (w[i].empty() || *end) return why = "'" + w[i] + "' is not a number", false;
                Append<float>(out, f);
            }
            return true;
        }
        if (op == "hash") {
            if (w.size() < 2) return why = "hash takes names", false;
            // The word is hashed as it stands; no quotes are stripped here, unlike in event and
            // str.
            for (size_t i = 1; i < w.size(); ++i) Append<uint32_t>(out, xStrHash(w[i].c_str()));
            return true;
        }
        if (op == "event") {
            if (w.size() < 2) return why = "event takes \"quoted\" event names", false;
            for (size_t i = 1; i < w.size(); ++i) {
                if (w[i].size() < 2 || w[i].front() != '"') return why = "event takes \"quoted\" event names", false;
                const std::string name = w[i].substr(1, w[i].size() - 2);
                const unsigned int id = xWMLTypesEventID(name.c_str());
                // An id of 0 is taken as "not in the event table", so it is never written.
                if (!id) return why = "unknown event '" + name + "'", false;
                Append<uint32_t>(out, id);
            }
            return true;
        }
        if (op == "type") {
            uint32_t t;
            if (w.size() != 2 || !TypeHash(w[1], t)) return why = "type takes a registry type name", false;
            Append<uint32_t>(out, t);
            return true;
        }
        if (op == "str") {
            if (w.size() != 2 || w[1].size() < 2 || w[1].front() != '"') return why = "str takes one \"quoted\" text", false;
            // Drops the first and last characters, the quotes: `str "AB"` appends 41 42 00.
            out.insert(out.end(), w[1].begin() + 1, w[1].end() - 1);
            out.push_back(0);
            return true;
        }
        if (op == "bytes") {
            for (size_t i = 1; i < w.size(); ++i) {
                const std::string& hex = w[i];
                if (hex.size() % 2) return why = "bytes takes pairs of hex digits", false;
                for (size_t k = 0; k < hex.size(); k += 2) {
                    char* end = nullptr;
                    const std::string pair = hex.substr(k, 2);
                    const long v = std::strtol(pair.c_str(), &end, 16);
                    // strtol would also accept a sign or a blank before a digit, so the first
                    // character is tested by itself; a bad second character leaves `end` short of
                    // the terminator.
                    if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return why = "'" + hex + "' is not hex", false;
                    out.push_back(static_cast<unsigned char>(v));
                }
            }
            return true;
        }
        if (op == "pad" || op == "align") {
            int64_t n;
            // align starts at 1 because the count is used as a divisor below.
            if (w.size() != 2 || !ParseSigned(w[1], op == "pad" ? 0 : 1, 1 << 24, n)) return why = op + " takes a count", false;
            const size_t rel = out.size() - body_.recordStart;
            // The outer remainder makes the padding 0 when the place is already a multiple. With
            // the record starting at 32 and 42 bytes written, `align 8` sees 10 and adds 6.
            const size_t add = op == "pad" ? static_cast<size_t>(n) : (static_cast<size_t>(n) - rel % static_cast<size_t>(n)) % static_cast<size_t>(n);
            out.resize(out.size() + add, 0);
            return true;
        }
        if (op == "label") {
            if (w.size() != 2) return why = "label takes a name", false;
            // Several names may mark the same place, but one name may not mark two.
            if (!body_.labels.emplace(w[1], out.size() - body_.recordStart).second) return why = "label '" + w[1] + "' given twice", false;
            return true;
        }
        if (op == "ptr") {
            if (w.size() != 2) return why = "ptr takes a label", false;
            // Four zero bytes hold the place until EndBlob knows the label's offset. The line is
            // kept because a missing label is noticed only later.
            body_.pointers.push_back({out.size(), w[1], line_});
            Append<uint32_t>(out, 0);
            return true;
        }
        if (op == "havk") {
            int64_t n;
            if (w.size() != 2 || !ParseSigned(w[1], 0, 1 << 24, n)) return why = "havk takes a length", false;
            if (!OnlyPrefixed(out)) return why = "havk comes first in a blob, or right after fnim", false;
            // The prefix is the marker, the length, 8 zero bytes and then N zero bytes. As the
            // first instruction, `havk 32` makes 48 bytes and the record starts at 48.
            const size_t at = out.size();
            Append<uint32_t>(out, 0x4841564B);
            Append<uint32_t>(out, static_cast<uint32_t>(n));
            out.resize(at + 16 + static_cast<size_t>(n), 0);
            body_.recordStart = out.size();
            return true;
        }
        if (op == "fnim") {
            // The instruction word plus whole pairs is an odd number of words.
            if (w.size() % 2 != 1) return why = "fnim takes pairs of a name and a \"quoted\" value", false;
            // Must be empty: the resize calls below measure from the start of the blob, not from
            // the prefix.
            if (!out.empty()) return why = "fnim comes first in a blob", false;
            std::vector<unsigned char> entries;
            for (size_t i = 1; i < w.size(); i += 2) {
                const std::string& value = w[i + 1];
                if (value.size() < 2 || value.front() != '"') return why = "fnim takes pairs of a name and a \"quoted\" value", false;
                // The entry: the name's hash, its extra words w, the text and its zero byte in 3 + 4w bytes.
                const size_t text = value.size() - 2 + 1;
                // Rounds up what does not fit in the first 3 bytes to whole words of 4. A value of
                // 6 characters has text 7, so words is 1 and the field is 7 bytes.
                const size_t words = text <= 3 ? 0 : (text - 3 + 4 - 1) / 4;
                // The word count is stored in one byte. 1022 characters need exactly 255 words;
                // one more would need 256.
                if (words > 0xFF) return why = "an fnim value has at most " + std::to_string(3 + 4 * 0xFF - 1) + " characters", false;
                Append<uint32_t>(entries, xStrHash(w[i].c_str()));
                entries.push_back(static_cast<unsigned char>(words));
                entries.insert(entries.end(), value.begin() + 1, value.end() - 1);
                // Fills the rest of the field with zeros, at least one of them as terminator. Each
                // entry is 8 + 4w bytes long, so the next one starts on a multiple of 4.
                entries.resize(entries.size() + 3 + 4 * words - (text - 1), 0);
            }
            Append<uint32_t>(out, Domains::kParamPrefix);
            Append<uint32_t>(out, 0);
            // The length covers the entries alone, without the header or the padding to 16, so the
            // entries are built in a buffer of their own first.
            Append<uint32_t>(out, static_cast<uint32_t>(entries.size()));
            out.resize(Domains::kParamPrefixHeaderBytes, 0);
            out.insert(out.end(), entries.begin(), entries.end());
            out.resize(static_cast<size_t>(RoundUp16(out.size())), 0);
            body_.recordStart = out.size();
            return true;
        }
        if (op == "physics") {
            if (w.size() != 1) return why = "physics takes nothing: the physics description's lines follow, up to `end`", false;
            if (!OnlyPrefixed(out)) return why = "physics comes first in a blob, or right after fnim", false;
            // From the next line on, Line hands everything to PhysicsLine. The blob's bytes cannot
            // change before `end`, so the check for a leading position still holds when the prefix
            // is written.
            physics_ = std::make_unique<PhysicsBlock>();
            physicsLine_ = line_;
            return true;
        }
        if (op == "uimovie" || op == "strings") {
            if (w.size() != 2) return why = op + " takes a path", false;
            const std::string path = Relative(w[1]);
            std::vector<unsigned char> text;
            if (ReadWholeFile(path, text, DVD_FILE_MAX) != FileRead::Ok) return why = "cannot read '" + path + "'", false;
            std::vector<unsigned char> bytes;
            std::string error;
            const bool built = op == "uimovie" ? UIMovie::BuildUIMovie(reinterpret_cast<const char*>(text.data()), text.size(), bytes, error)
                                               : StringTableTool::BuildStringTable(std::string(text.begin(), text.end()), path, bytes, error);
            if (!built) return why = error, false;
            // Asked before the bytes are copied into the blob. They are appended where the blob
            // stands, without any alignment; an `align` line before this one has to provide it.
            if (!Fits(why, static_cast<int64_t>(bytes.size()))) return false;
            out.insert(out.end(), bytes.begin(), bytes.end());
            return true;
        }
        if (op == "file") {
            if (w.size() != 2) return why = "file takes a path", false;
            const std::string path = Relative(w[1]);
            std::vector<unsigned char> bytes;
            const FileRead read = ReadWholeFile(path, bytes, DVD_FILE_MAX);
            // A file over the limit gets its own message, as it is readable but could never be
            // part of a pack.
            if (read == FileRead::TooLarge) return why = "'" + path + "' is larger than a disc file can be", false;
            if (read != FileRead::Ok) return why = "cannot read '" + path + "'", false;
            if (!Fits(why, static_cast<int64_t>(bytes.size()))) return false;
            out.insert(out.end(), bytes.begin(), bytes.end());
            return true;
        }
        why = "unknown instruction '" + op + "'";
        return false;
    }

    // A line of a blob's physics block; its `end` writes the blob's 'HAVK' prefix and physics data.
    bool PhysicsLine(const std::vector<std::string>& w, std::string& why) {
        if (w[0] != "end") {
            // The physics reader answers with an error text, empty on success.
            why = physics_->reader.Line(w);
            return why.empty();
        }
        if (w.size() != 1) return why = "end takes nothing", false;
        why = physics_->reader.Finish();
        if (!why.empty()) return false;
        // Written out before the reset, which destroys the description. The reset also ends the
        // block, so later lines are ordinary fields again.
        const std::vector<unsigned char> head = PhysicsTool::WritePhysicsBlobHead(physics_->description);
        physics_.reset();
        if (!Fits(why, static_cast<int64_t>(head.size()))) return false;
        body_.bytes->insert(body_.bytes->end(), head.begin(), head.end());
        // The physics data counts as prefix, so labels start from 0 behind it.
        body_.recordStart = body_.bytes->size();
        return true;
    }

    // Whether the blob holds nothing yet but an 'FNIM' prefix, which a 'HAVK' prefix may follow.
    bool OnlyPrefixed(const std::vector<unsigned char>& out) const {
        // A size equal to recordStart means nothing was written since the last prefix. The first
        // word then tells an fnim prefix from a lone havk one, behind which a second prefix is
        // refused.
        return out.empty() || (out.size() == body_.recordStart && Shared::LoadBE<uint32_t>(out.data()) == Domains::kParamPrefix);
    }

    // Resolves the finished blob's pointers.
    bool EndBlob(std::string& why) {
        // Does nothing without an open blob, so callers need not ask first.
        if (!body_.bytes) return true;
        for (const auto& p : body_.pointers) {
            const auto it = body_.labels.find(p.label);
            if (it == body_.labels.end()) {
                why = "no label '" + p.label + "' for the ptr of line " + std::to_string(p.line);
                return false;
            }
            // `at` counts from the start of the blob, the stored value from the record. With a
            // 32-byte prefix, a label at byte 40 is stored as 8.
            Shared::StoreBE<uint32_t>(body_.bytes->data() + p.at, static_cast<uint32_t>(it->second));
        }
        packBytes_ += RoundUp16(body_.bytes->size());
        // Clearing the body in the same step as adding to packBytes_ keeps Fits from counting the
        // blob twice.
        body_ = BlobBody{};
        return true;
    }

    // Whether the pack still fits a disc file with `more` bytes added to the blob being described;
    // counted before anything larger is built.
    bool Fits(std::string& why, int64_t more = 0) const {
        const int64_t blob = body_.bytes ? RoundUp16(body_.bytes->size()) : 0;
        // `more` is added without rounding; once the bytes are in the blob, the check after the
        // line counts them rounded up to 16.
        if (packBytes_ + blob + more <= DVD_FILE_MAX) return true;
        why = "the pack would be larger than a disc file can be (" + std::to_string(DVD_FILE_MAX) + " bytes)";
        return false;
    }

    // The checks of the whole description, after its last line.
    void Finish(Host::TextReader& reader) {
        std::string why;
        // Tested before EndBlob, so that an unclosed block is reported at the line that opened it
        // rather than at the end of the text.
        if (physics_) {
            reader.FailAt(physicsLine_, "the physics block has no `end`");
            return;
        }
        if (!EndBlob(why)) {
            reader.FailText("%s", why.c_str());
            return;
        }
        for (const FromRef& from : froms_) {
            bool defined = false;
            // Domain names are compared without regard to case. The parcel's own domain and ones
            // defined after it count too.
            for (const Domain& d : pack_.domains) defined = defined || strcasecmp(d.name.c_str(), from.domain.c_str()) == 0;
            if (!defined) {
                reader.FailAt(from.line, "parcel from '%s': the description defines no such domain", from.domain.c_str());
                return;
            }
        }
        if (pack_.domains.empty()) reader.FailText("the description defines no domain");
    }

    // 0 stays 0, 1 and 16 give 16, and 17 gives 32.
    static int64_t RoundUp16(size_t bytes) { return (static_cast<int64_t>(bytes) + 15) / 16 * 16; }

    struct FromRef {
        std::string domain;
        int line;
    };

    std::string baseDir_;
    std::string name_;
    // The caller's object, filled in place, so after an error it holds what was read up to then.
    Pack& pack_;
    BlobBody body_;
    // The line of the description itself, also while the lines of a mesh are processed.
    int line_ = 0;
    std::set<uint64_t> parcelUids_;
    std::vector<FromRef> froms_;
    int64_t packBytes_ = 0; ///< the finished blobs' elements and rows and the dropped slices
    struct PhysicsBlock {
        PhysicsTool::PhysicsDescription description;
        // Built from `description`, which must therefore be declared before it. The block is
        // created on the heap and stays in place, so the two remain together until `end` has used
        // them.
        PhysicsTool::PhysicsDescriptionReader reader{description};
    };
    std::unique_ptr<PhysicsBlock> physics_; ///< while a blob's physics block is read
    int physicsLine_ = 0;
};

} // namespace

// The registry table is set up before parsing because TypeHash searches it. `pack` is replaced at
// the start, and after a false result its contents are partial and should not be used. `name`
// serves for messages; paths are resolved against baseDir.
bool ParsePackDescription(const std::string& text, const std::string& baseDir, const std::string& name, Pack& pack, std::string& error) {
    Util::RTTID_TableInit();
    pack = Pack{};
    Parser parser(baseDir, name, pack);
    return parser.Run(text, error);
}

// Pairs are passed on in the order of the text. Paths stay as written, with no base directory put
// before them, and repeated names are not looked for. An empty text gives an empty list and
// succeeds; after an error, `entries` keeps the pairs read before the bad line.
bool ParseDirectoryDescription(const std::string& text, const std::string& name, std::vector<DirectoryEntry>& entries, std::string& error) {
    entries.clear();
    Host::TextReader::Format format;
    format.quotedWords = true;
    Host::TextReader reader(text.data(), text.size(), name.c_str(), format);
    while (reader.NextLine()) {
        if (reader.WordCount() != 2) {
            reader.Fail("a line holds a domain name and a pack path");
            break;
        }
        entries.push_back({reader.Word(0), reader.Word(1)});
    }
    if (!reader.Failed()) return true;
    error = reader.Error();
    return false;
}

} // namespace PackTool
