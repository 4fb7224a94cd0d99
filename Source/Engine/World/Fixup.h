#pragma once
// The fixup of one blob's record: turns the record's stored offsets into engine addresses in place
// and its type hash into a type index. Every word is checked against the blob before it is touched:
// a word outside the blob, an offset past its end, a typed record longer than the bytes left, a word
// reached twice, a count or selector that a relocation would change, or typed records nested too deep
// refuse the record with a message naming its type and member. A check pass runs every rule without
// writing (and proves no word is reached twice); the apply pass then writes. A record of aligned
// relocations only, whose bytes stay where they are, needs no second pass: its check makes each
// relocation as it proves it, and takes them all back should the record turn out otherwise.
//
// All offsets here are byte offsets from the blob's top-level record, as stored pointers count
// them at every depth.

#include "Source/Shared/ByteOrder.h"

#include <cstdarg>
#include <cstdint>

namespace World {

class Fixup;

/// The fix of a record (or nested record, or array element) at an offset of the blob's record.
using RecordFix = bool (*)(Fixup& fixup, uint32_t at);

/// How the records behind typed pointers are fixed: the game registers its type-id dispatch at start.
struct TypedRecordDispatch {
    /// Whether the dispatch knows the type id; a record of an unknown id is left as stored.
    bool (*knows)(int type);
    /// Fixes the record at `at` as a record of type id `type`.
    bool (*fix)(Fixup& fixup, int type, uint32_t at);
    /// The bytes a record of type id `type` holds, whether or not it has a fix: readers take that
    /// many from where the pointer points (0 when nothing is known; null: nothing for any type).
    unsigned int (*bytes)(int type);
};

class Fixup {
public:
    enum class Mode { Check, Apply };
    /// Deepest chain of records reached through typed pointers.
    static constexpr int kMaxTypedDepth = 64;

    /// The record at `record` with `bytes` bytes from it to the blob's end, of the named type.
    Fixup(unsigned char* record, uint32_t bytes, const char* typeName, Mode mode);
    ~Fixup();
    Fixup(const Fixup&) = delete;
    Fixup& operator=(const Fixup&) = delete;

    /// Adds the record's address to the pointer word at `at`.
    bool Always(uint32_t at, const char* member) { return Relocate(at, member, false); }
    /// The same unless the stored word is 0, which stays 0.
    bool Optional(uint32_t at, const char* member) { return Relocate(at, member, true); }
    /// An array member {count, data} at `at`: relocates data, then fixes each element (when
    /// `element` is given) first to last.
    bool Array(uint32_t at, uint32_t elementSize, RecordFix element, const char* member);
    /// A pointer word at `at` to `count` elements whose count the record holds elsewhere: relocates
    /// it, then fixes each element (when `element` is given) first to last.
    bool List(uint32_t at, uint32_t count, uint32_t elementSize, RecordFix element, const char* member);
    /// Fixes `count` elements that lie one after the other from `first` (a table no stored pointer
    /// points to), first to last. An empty table may lie anywhere.
    bool Each(uint32_t first, uint32_t count, uint32_t elementSize, RecordFix element, const char* member);
    /// Adds the address of `origin` to the pointer word at `at`: for the few pointers that count
    /// from a nested record rather than from the top-level one.
    bool Rebase(uint32_t at, uint32_t origin, const char* member);
    /// Writes the address of `target` to the pointer word at `at`, whatever it held: a pointer that
    /// the record's counts give instead of a stored offset.
    bool Computed(uint32_t at, uint32_t target, const char* member);
    /// Writes 0 to the pointer word at `at`, whatever it held.
    bool Cleared(uint32_t at, const char* member);
    /// The first offset at or after `at` whose address is a multiple of `alignment` (a power of 2).
    uint32_t AlignUp(uint32_t at, uint32_t alignment) const;
    /// The same for an array whose count (`countWidth` bytes: 1, 2 or 4) lies at `countAt`, apart
    /// from its data word at `dataAt`.
    bool Elements(uint32_t countAt, uint32_t countWidth, uint32_t dataAt, uint32_t elementSize, RecordFix element, const char* member);
    /// A typed pointer {type, v} at `at`: relocates v, then fixes the record it points to by its type;
    /// the record must hold the bytes the dispatch gives its type before the blob's end.
    bool Typed(uint32_t at, const char* member);
    /// Replaces the type hash at `at` by its registry index (0 when not registered).
    bool BaseType(uint32_t at);
    /// Where the type word of a record's own header lies: a record that starts with the game
    /// objects' base header claims a type there.
    static constexpr uint32_t kHeaderTypeAt = 8;
    /// Whether the pass replaced the type word of the record's own header: the record claims a type.
    bool ClaimsType() const { return claimsType_; }
    /// Reads a big-endian unsigned value of 1, 2 or 4 bytes at `at` (a selector or a count): the
    /// value the record's readers will find there, so no relocation or write may change its word,
    /// before or after: one that does refuses the record when the pass finishes (the value read
    /// is the stored one).
    bool Read(uint32_t at, uint32_t width, const char* member, uint32_t& value);
    /// Reads the stored offset of the pointer word at `at`, which a relocation or write of the same
    /// member then changes.
    bool Peek(uint32_t at, const char* member, uint32_t& value);
    /// Fixes the record at `at` by its type id through the registered dispatch; counts the nesting.
    bool FixTyped(int type, uint32_t at, const char* member);
    /// Installs the dispatch of typed records (null: typed records are left as stored); returns the
    /// one it replaces.
    static const TypedRecordDispatch* SetTypedDispatch(const TypedRecordDispatch* dispatch);
    /// Ends a pass over the whole record: whether it passed (see Read).
    bool Finish();
    /// Refuses the record with a message (the first refusal is kept; returns false).
    bool Fail(const char* member, uint32_t at, const char* format, ...) __attribute__((format(printf, 4, 5)));

    /// Check pass over a record whose bytes stay where they are: each relocation it proves is made
    /// at once, while the record holds nothing but relocations of aligned words, and none of them
    /// is read back. Anything else (a refusal, another kind of write, reading a relocated word)
    /// first takes every write back, so the check goes on over the stored bytes as before.
    void WriteProvenInPlace();
    /// Takes back the writes made in place (nothing when none were made).
    void Revert();
    /// After a passed check pass: whether ApplyRelocations makes every write of the apply pass.
    bool RelocationsOnly() const { return mode_ == Mode::Check && Ok() && relocationsOnly_; }
    /// After a passed check pass: whether it made every write of the apply pass in place already.
    bool WroteInPlace() const { return RelocationsOnly() && inPlace_; }
    /// Makes the writes of a passed check pass whose writes were relocations only, on `record`: the
    /// checked record's bytes, where they are now (a copy may have moved them).
    void ApplyRelocations(unsigned char* record) const;

    bool Ok() const { return error_[0] == '\0'; }
    /// Why the record was refused ("" while it is not).
    const char* Error() const { return error_; }
    unsigned char* Record() const { return record_; }
    uint32_t Bytes() const { return bytes_; }
    /// The engine address that the fix adds.
    uint32_t Base() const { return base_; }

private:
    inline bool Relocate(uint32_t at, const char* member, bool optional);
    bool RelocateChecked(uint32_t at, const char* member, bool optional);
    bool Walk(uint32_t reportAt, uint32_t first, uint32_t count, uint32_t elementSize, RecordFix element, const char* member);
    bool Write(uint32_t at, uint32_t value, const char* member);
    bool Touch(uint32_t at, const char* member);
    bool Mark(uint32_t at, const char* member);
    bool Hold(uint32_t at, uint32_t width, const char* member);
    void CountChanged(uint32_t at, const char* member);
    bool Load(uint32_t at, uint32_t width, const char* member, uint32_t& value);
    bool Spend(uint32_t at, const char* member);
    /// Whether a word of [at, at + width) was relocated in place.
    bool RelocatedInPlace(uint32_t at, uint32_t width) const;
    /// Adds `delta` (modulo 2^32) to each word the check pass marked written, in `record`.
    void AddToWrittenWords(unsigned char* record, uint32_t delta) const;

    unsigned char* record_;
    uint32_t bytes_;
    /// Word offsets below this take the common path: bytes_ - 3 while the record is not refused
    /// (the words that lie in the blob), 0 once it is.
    uint32_t wordEnd_;
    uint32_t base_;
    const char* typeName_;
    Mode mode_;
    int depth_ = 0;
    uint64_t budget_;
    uint32_t* written_ = nullptr; ///< check pass: one bit per 4-byte word written (none in the apply pass)
    uint32_t* held_ = nullptr;    ///< check pass: one bit per 4-byte word read as a count or selector
    const char* changedCount_ = nullptr; ///< the first count or selector a write changes, before or after it is read
    uint32_t changedCountAt_ = 0;
    uint32_t writtenCells_ = 0;
    bool relocationsOnly_ = true; ///< check pass: no write but relocations of aligned words
    bool inPlace_ = false;        ///< check pass: every marked word holds its relocated value
    bool claimsType_ = false;
    uint32_t writtenInline_[128]; ///< the written bits, then the held bits, of a small record
    bool writtenOnHeap_ = false;
    char error_[192];
};

// Inline: every pointer of every loaded record comes through here, twice. The common word is
// aligned, in the blob, holds an offset into it, finds steps left and, in the check pass, was not
// reached before; anything else takes the full path, which reports it.
inline bool Fixup::Relocate(uint32_t at, const char* member, bool optional) {
    if (at < wordEnd_ && at % 4 == 0 && budget_ != 0) {
        unsigned char* word = record_ + at;
        const uint32_t offset = Shared::LoadBE<uint32_t>(word);
        if (optional && offset == 0) return true;
        if (offset <= bytes_) {
            // Only the check pass keeps the bits (the apply pass has none).
            if (uint32_t* cells = written_) {
                uint32_t& cell = cells[at / 128];
                const uint32_t bit = 1u << (at / 4 % 32);
                if ((cell | held_[at / 128]) & bit) return RelocateChecked(at, member, optional);
                cell |= bit;
                if (!inPlace_) {
                    --budget_;
                    return true;
                }
            }
            --budget_;
            Shared::StoreBE<uint32_t>(word, offset + base_);
            return true;
        }
    }
    return RelocateChecked(at, member, optional);
}

} // namespace World
