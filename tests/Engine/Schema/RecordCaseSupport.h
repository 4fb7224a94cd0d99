#pragma once
// The one language of the record fix-up cases. A case names a record type (or a dispatch key), and
// steps that build its blob and say, word by word, what the fix must make of it. Bytes that no step
// sets hold distinct filler words that are no valid offset, so a word relocated by mistake refuses
// the record and a word changed by mistake shows in the comparison. Every case then runs the same
// way (RecordCaseTest): the check pass, the registry's callback and the dispatch, once more with
// every plain pointer word stored as 0, and cut short of the last word it changes, where it must
// be refused without a byte written past the cut.

#include "Engine/Schema/FixWmlType.h"
#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/ByteOrder.h"
#include "FixupTestSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace RecordCases {

// A type id that the dispatch does not know: the record behind it is left as stored.
constexpr uint32_t kUnknownType = 0x7E5A0001;

class Builder {
public:
    Builder(uint32_t recordSize, uint32_t typeHash) : typeHash_(typeHash) { Add(recordSize); }

    /// Appends a region of filler; returns its offset.
    uint32_t Add(uint32_t size) {
        const auto at = static_cast<uint32_t>(bytes_.size());
        bytes_.resize(at + ((size + 3) & ~3u));
        for (uint32_t o = at; o < bytes_.size(); o += 4) Shared::StoreBE<uint32_t>(&bytes_[o], 0xF0000000u | o);
        return at;
    }
    /// Stores a value that the fixup must leave as it is.
    void Set(uint32_t at, uint32_t value, uint32_t width = 4) {
        if (width == 1) bytes_.at(at) = static_cast<unsigned char>(value);
        else if (width == 2) Shared::StoreBE<uint16_t>(&bytes_.at(at + 1) - 1, static_cast<uint16_t>(value));
        else Shared::StoreBE<uint32_t>(&bytes_.at(at + 3) - 3, value);
        expect_.erase(at & ~3u);
    }
    /// A word that must become the record's address plus its stored value (its own offset unless
    /// given); the fix may follow it, so it is never stored as 0.
    void Always(uint32_t at) { Always(at, at); }
    void Always(uint32_t at, uint32_t stored) {
        Set(at, stored);
        Expect(at, {stored, true, AsZero::Kept});
    }
    /// A plain pointer word, relocated; stored as 0 in the zero run, where it becomes the address.
    void Relocated(uint32_t at) {
        Always(at);
        expect_[at].asZero = AsZero::Relocated;
    }
    /// A word relocated unless stored as 0; stored as 0 in the zero run, where it stays 0.
    void Optional(uint32_t at) {
        Always(at);
        expect_[at].asZero = AsZero::Zero;
    }
    /// An optional word stored as 0: it stays 0.
    void OptionalZero(uint32_t at) {
        Set(at, 0);
        Expect(at, {0, false, AsZero::Kept});
    }
    /// A word that must become the address plus `target`, whatever was stored.
    void Computed(uint32_t at, uint32_t target) { Expect(at, {target, true, AsZero::Kept}); }
    /// A word that must become 0, whatever was stored.
    void Cleared(uint32_t at) { Expect(at, {0, false, AsZero::Kept}); }
    /// A word stored as `stored` that must become stored + address + `origin`.
    void Rebased(uint32_t at, uint32_t stored, uint32_t origin) {
        Set(at, stored);
        Expect(at, {stored + origin, true, AsZero::Kept});
    }
    /// The type hash at `at` must become the index of its type (0 when no type has it).
    void BaseType(uint32_t at, uint32_t hash) {
        Set(at, hash);
        Expect(at, {Util::RTTID_TypeIndex(hash), false, AsZero::Kept});
    }
    /// The record's own type hash at +8.
    void Base() { BaseType(8, typeHash_); }
    uint32_t TypeHash() const { return typeHash_; }

    /// An array member at `at` with `count` elements in a new region; returns the region.
    uint32_t Array(uint32_t at, uint32_t count, uint32_t elementSize) {
        const uint32_t data = Add(count * elementSize);
        Set(at, count);
        Always(at + 4, data);
        return data;
    }
    /// A typed pointer to `target`.
    void Typed(uint32_t at, uint32_t type, uint32_t target) {
        Set(at, type);
        Always(at + 4, target);
    }
    /// A typed pointer to a new "Textbox On" parameter record (its text, display time and priority
    /// flag), whose text pointer is fixed by its type.
    void TypedText(uint32_t at) {
        const uint32_t param = Add(12);
        Typed(at, Zozu::WmlTypeID("Textbox On"), param);
        Always(param);
    }
    /// A typed pointer to a new record of a type that the dispatch does not know.
    void TypedUnknown(uint32_t at) { Typed(at, kUnknownType, Add(8)); }
    /// A link list of `count` links: an unknown source event, and a text event fixed by its type.
    void Links(uint32_t at, uint32_t count = 2) {
        const uint32_t links = Array(at, count, 40);
        for (uint32_t i = 0; i < count; ++i) {
            TypedUnknown(links + 40 * i);
            TypedText(links + 40 * i + 8);
        }
    }
    /// The two array words of a model instance at `at`.
    void Model(uint32_t at) {
        Always(at + 24);
        Always(at + 28);
    }
    /// A sound source at `at`, with or without an index list.
    void Sound(uint32_t at, bool indices) {
        Always(at + 4);
        if (indices) Always(at + 8);
        else Set(at + 8, 0);
    }
    /// An entity record at `at` with the given type hash; its three sounds have, lack, have indices.
    void Entity(uint32_t at, uint32_t hash) {
        BaseType(at + 8, hash);
        Model(at + 80);
        Sound(at + 180, true);
        Sound(at + 192, false);
        Sound(at + 204, true);
    }
    /// An immediate-geometry instance at `at` with one renderable settings record per entry of
    /// `params`, each with that many material parameters of every type.
    void Immediate(uint32_t at, std::vector<uint32_t> params) {
        Set(at + 8, static_cast<uint32_t>(params.size()), 2);
        const uint32_t settings = Add(8 * static_cast<uint32_t>(params.size()));
        Always(at + 12, settings);
        for (size_t i = 0; i < params.size(); ++i) {
            const uint32_t s = settings + 8 * static_cast<uint32_t>(i);
            Set(s, params[i], 1);
            const uint32_t list = Add(8 * params[i]);
            Always(s + 4, list);
            for (uint32_t j = 0; j < params[i]; ++j) {
                Set(list + 8 * j, j % 5, 1); // types 0 to 3 and one that no type names
                Always(list + 8 * j + 4);
            }
        }
    }

    /// The blob as stored; in the zero run, its plain pointer words hold 0.
    std::vector<unsigned char> Bytes(bool zeros) const {
        std::vector<unsigned char> out = bytes_;
        for (const auto& [at, word] : expect_)
            if (zeros && word.asZero != AsZero::Kept) Shared::StoreBE<uint32_t>(&out[at], 0);
        return out;
    }
    /// The blob as the fixup must leave it at engine address `base`.
    std::vector<unsigned char> Expected(uint32_t base, bool zeros) const {
        std::vector<unsigned char> out = bytes_;
        for (const auto& [at, word] : expect_) {
            uint32_t value = word.relative ? word.value + base : word.value;
            if (zeros && word.asZero == AsZero::Relocated) value = base;
            if (zeros && word.asZero == AsZero::Zero) value = 0;
            Shared::StoreBE<uint32_t>(&out[at], value);
        }
        return out;
    }
    /// Whether a run with the plain pointer words stored as 0 differs from the first.
    bool HasZeroRun() const {
        for (const auto& entry : expect_)
            if (entry.second.asZero != AsZero::Kept) return true;
        return false;
    }
    /// One past the last byte of the last word that a step says something about; 0 for none.
    uint32_t LastWordEnd() const { return expect_.empty() ? 0 : expect_.rbegin()->first + 4; }
    /// Steps that said something about one word twice.
    int Repeats() const { return repeats_; }

private:
    enum class AsZero : uint8_t {
        Kept,      ///< not stored as 0 in the zero run
        Relocated, ///< stored as 0, becomes the address
        Zero,      ///< stored as 0, stays 0
    };
    struct Word {
        uint32_t value;
        bool relative; ///< the value is relative to the blob's address
        AsZero asZero;
    };
    void Expect(uint32_t at, Word word) {
        if (expect_.count(at)) ++repeats_;
        expect_[at] = word;
    }

    uint32_t typeHash_;
    std::vector<unsigned char> bytes_;
    std::map<uint32_t, Word> expect_; // by word offset
    int repeats_ = 0;
};

/// A case's steps, run in order; `+` joins two lists.
class Steps {
public:
    Steps() = default;
    template <typename Step>
        requires std::is_invocable_v<Step&, Builder&>
    Steps(Step step) : steps_{std::function<void(Builder&)>(step)} {}
    Steps operator+(const Steps& more) const {
        Steps joined = *this;
        joined.steps_.insert(joined.steps_.end(), more.steps_.begin(), more.steps_.end());
        return joined;
    }
    void Run(Builder& b) const {
        for (const auto& step : steps_) step(b);
    }

private:
    std::vector<std::function<void(Builder&)>> steps_;
};

// The words of the plain case tables, each one step.
inline Steps A(uint32_t at) { return [=](Builder& b) { b.Relocated(at); }; }
inline Steps O(uint32_t at) { return [=](Builder& b) { b.Optional(at); }; }
inline Steps Zero(uint32_t at) { return [=](Builder& b) { b.OptionalZero(at); }; }
inline Steps P(uint32_t at, uint32_t target) { return [=](Builder& b) { b.Always(at, target); }; }
inline Steps S(uint32_t at, uint32_t value, uint32_t width = 4) { return [=](Builder& b) { b.Set(at, value, width); }; }
inline Steps C(uint32_t at, uint32_t target) { return [=](Builder& b) { b.Computed(at, target); }; }
inline Steps N(uint32_t at) { return [=](Builder& b) { b.Cleared(at); }; }
inline Steps R(uint32_t at, uint32_t stored, uint32_t origin) { return [=](Builder& b) { b.Rebased(at, stored, origin); }; }
/// Words from `from` up to `to` that hold offsets inside the blob, each that of the next word, and
/// about which the case says nothing more (later steps may).
inline Steps Valid(uint32_t from, uint32_t to) {
    return [=](Builder& b) {
        for (uint32_t at = from; at + 4 <= to; at += 4) b.Set(at, at + 4);
    };
}
/// A type hash at `at`: the case's own, or that of the named type.
inline Steps B(uint32_t at = 8, const char* name = nullptr) {
    return [=](Builder& b) { b.BaseType(at, name ? Zozu::WmlTypeID(name) : b.TypeHash()); };
}

struct Case {
    const char* type;              ///< registry type name, or the dispatch key's name
    const char* what;              ///< what the case shows
    uint32_t size;                 ///< the record's size
    Steps steps;
    uint32_t bytes = 0;            ///< the blob's size at least (the record and its regions, else)
    uint32_t shift = 0;            ///< the record's address modulo 8
    const char* refusal = nullptr; ///< the fix must refuse, with this in its message
    uint32_t id = 0;               ///< a dispatch key known only by its id
};

} // namespace RecordCases

class RecordCaseTest : public FixupTestBase {
protected:
    using Case = RecordCases::Case;
    using Builder = RecordCases::Builder;
    using Fixup = Zozu::Fixup;

    static const Util::RTTID_Data* RegistryType(const char* name) {
        for (const Util::RTTID_Data& d : Util::g_rttidDataTable) {
            if (std::strcmp(d.tidName, name) == 0) return &d;
        }
        return nullptr;
    }
    static uint32_t DispatchKey(const Case& c) {
        const Util::RTTID_Data* type = RegistryType(c.type);
        return type ? type->wmlType : c.id ? c.id : Zozu::WmlTypeID(c.type);
    }
    static std::string Describe(const Case& c) { return std::string(c.type) + " (" + c.what + ")"; }
    /// The case's blob, built.
    static Builder Build(const Case& c) {
        Builder b(c.size, DispatchKey(c));
        if (c.bytes > c.size) b.Add(c.bytes - c.size);
        c.steps.Run(b);
        return b;
    }
    // Fixes the record at the start of `p` through the registry's callback of its type, or through
    // the dispatch when `dispatch` is set or the type is not in the registry.
    static bool Fix(const Case& c, unsigned char* p, uint32_t size, Fixup::Mode mode, bool dispatch, std::string& error) {
        const Util::RTTID_Data* type = RegistryType(c.type);
        Fixup f(p, size, c.type, mode);
        bool ok;
        if (type && !dispatch) ok = type->fixCB && type->fixCB(f, 0);
        else ok = Zozu::FixWmlType(f, static_cast<int>(DispatchKey(c)), 0);
        error = f.Error();
        return ok && f.Ok();
    }
    static std::string Differences(const unsigned char* got, const std::vector<unsigned char>& want) {
        std::string out;
        char line[64];
        for (size_t at = 0; at < want.size(); at += 4) {
            if (std::memcmp(got + at, &want[at], 4) == 0) continue;
            std::snprintf(line, sizeof line, " +%zu: 0x%08X, not 0x%08X;", at, Shared::LoadBE<uint32_t>(got + at), Shared::LoadBE<uint32_t>(&want[at]));
            out += line;
        }
        return out;
    }

    /// A case that fits: the check pass writes nothing, and the registry's callback and the dispatch
    /// (when it knows the type) change exactly the words the case names, also with its plain pointer
    /// words stored as 0.
    void ExpectExactlyItsWordsChange(const Case& c) {
        SCOPED_TRACE(Describe(c));
        const Util::RTTID_Data* type = RegistryType(c.type);
        const bool dispatched = Zozu::WmlTypeIsDispatched(static_cast<int>(DispatchKey(c)));
        if (type) {
            ASSERT_NE(type->fixCB, nullptr);
        } else {
            ASSERT_TRUE(dispatched);
        }
        const Builder b = Build(c);
        ASSERT_EQ(b.Repeats(), 0) << "a word described twice";
        for (const bool zeros : {false, true}) {
            if (zeros && !b.HasZeroRun()) continue;
            const std::vector<unsigned char> stored = b.Bytes(zeros);
            const auto size = static_cast<uint32_t>(stored.size());
            std::string error;
            unsigned char* p = Place(stored, size, c.shift);
            ASSERT_TRUE(Fix(c, p, size, Fixup::Mode::Check, false, error)) << error;
            EXPECT_EQ(std::memcmp(p, stored.data(), size), 0) << "the check pass wrote";
            for (const bool dispatch : {false, true}) {
                if (dispatch && (!type || !dispatched)) continue;
                p = Place(stored, size, c.shift);
                EXPECT_TRUE(Fix(c, p, size, Fixup::Mode::Apply, dispatch, error)) << error;
                EXPECT_EQ(Differences(p, b.Expected(Console::EngineAddressOf(p), zeros)), "")
                    << (dispatch ? "through the dispatch" : "") << (zeros ? ", pointers stored as 0" : "");
                EXPECT_TRUE(GuardIntact(p, size));
            }
        }
    }

    /// A refusal case is refused as it is; any other case cut inside the last word it names. Both
    /// passes refuse it with a message naming the type, write nothing past its end, and the check
    /// pass writes nothing at all.
    void ExpectRefusedWhenItDoesNotFit(const Case& c) {
        SCOPED_TRACE(Describe(c));
        const Builder b = Build(c);
        const std::vector<unsigned char> stored = b.Bytes(false);
        auto bytes = static_cast<uint32_t>(stored.size());
        if (!c.refusal) {
            if (b.LastWordEnd() == 0) return;
            bytes = b.LastWordEnd() - 1;
        }
        for (const Fixup::Mode mode : {Fixup::Mode::Check, Fixup::Mode::Apply}) {
            unsigned char* p = Place(stored.data(), bytes, c.shift);
            std::string error;
            EXPECT_FALSE(Fix(c, p, bytes, mode, false, error)) << "cut to " << bytes;
            EXPECT_EQ(error.rfind(std::string(c.type) + ": ", 0), 0u) << error;
            if (c.refusal) {
                EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            }
            EXPECT_TRUE(GuardIntact(p, bytes));
            if (mode == Fixup::Mode::Check) {
                EXPECT_EQ(std::memcmp(p, stored.data(), bytes), 0);
            }
        }
    }
};
