/*
 * Turns the offsets in a record's big-endian words into engine addresses. Callbacks describe the
 * record's layout by calling the methods here, and each step is bounds-checked and charged to a
 * budget. Apply mode stores the results; Check mode instead marks, in two bit tables, the words to
 * be written and the counts that must stay unchanged. When the marks are plain relocations,
 * ApplyRelocations can replay them on a copy without another walk. Fail keeps the first fault and
 * makes later steps return false, and Finish must end a pass because it reports changed counts.
 */
#include "Source/Engine/World/Fixup.h"

#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace World {

namespace {
constinit const TypedRecordDispatch* gTypedDispatch = nullptr;
} // namespace

// Only the pointer is kept, so the dispatch must outlive its use; the returned one lets a caller
// put the earlier dispatch back.
const TypedRecordDispatch* Fixup::SetTypedDispatch(const TypedRecordDispatch* dispatch) {
    const TypedRecordDispatch* previous = gTypedDispatch;
    gTypedDispatch = dispatch;
    return previous;
}

// wordEnd_ is the first offset where a 4-byte word no longer fits: for 10 bytes it is 7, since a
// word at 6 ends exactly at the end. Under 4 bytes it is 0.
Fixup::Fixup(unsigned char* record, uint32_t bytes, const char* typeName, Mode mode)
    : record_(record), bytes_(bytes), wordEnd_(bytes >= 4 ? bytes - 3 : 0), base_(0), typeName_(typeName), mode_(mode) {
    error_[0] = '\0';
    if (mode == Mode::Apply) base_ = Console::EngineAddressOf(record);
    // A sound record writes each word once and visits each array element once.
    budget_ = 2ull * bytes + 64;
    if (mode == Mode::Check) {
        // One bit per 4-byte word, with one word to spare: 130 bytes give 33 + 1 = 34 words and so
        // 2 cells. The written and held tables share one allocation, here 4 cells.
        const uint64_t words = (static_cast<uint64_t>(bytes) + 3) / 4 + 1;
        const uint64_t cells = (words + 31) / 32;
        writtenCells_ = static_cast<uint32_t>(cells);
        if (2 * cells <= sizeof writtenInline_ / sizeof writtenInline_[0]) {
            written_ = writtenInline_;
        } else {
            written_ = static_cast<uint32_t*>(Memory::AllocGlobalHeap(2 * cells * 4, Memory::GlobalHeapMain, eMemMgrTag_AssetManager, false));
            writtenOnHeap_ = written_ != nullptr;
            if (!written_) {
                Fail("", 0, "no memory to check a blob of %u bytes", bytes);
                return;
            }
        }
        held_ = written_ + cells;
        std::memset(written_, 0, 2 * cells * 4);
    }
}

Fixup::~Fixup() {
    // The inline tables are part of the object, so only a heap allocation is given back.
    if (writtenOnHeap_) Memory::FreeGlobalHeap(written_, Memory::GlobalHeapMain);
}

void Fixup::WriteProvenInPlace() {
    if (mode_ != Mode::Check || !Ok() || !relocationsOnly_) return;
    base_ = Console::EngineAddressOf(record_);
    inPlace_ = true;
}

void Fixup::Revert() {
    if (!inPlace_) return;
    inPlace_ = false;
    // Adding 0 minus base_ subtracts it modulo 2^32: with base 0x80001000, the word 0x80001040
    // becomes 0x40.
    AddToWrittenWords(record_, 0u - base_);
}

bool Fixup::RelocatedInPlace(uint32_t at, uint32_t width) const {
    if (!inPlace_ || width == 0) return false;
    // The range covers each word the read overlaps: 4 bytes at offset 6 end at byte 9 and so touch
    // words 1 and 2.
    for (uint32_t w = at / 4; w <= (at + width - 1) / 4; ++w) {
        if (written_[w / 32] & (1u << (w % 32))) return true;
    }
    return false;
}

// The given record must still hold plain offsets in the marked words, so this may run only once on
// a copy.
void Fixup::ApplyRelocations(unsigned char* record) const { AddToWrittenWords(record, Console::EngineAddressOf(record)); }

void Fixup::AddToWrittenWords(unsigned char* record, uint32_t delta) const {
    for (uint32_t cell = 0; cell < writtenCells_; ++cell) {
        // Clearing the lowest set bit each round visits only marked words. Bit 3 of cell 1 is word
        // 35, at byte 140.
        for (uint32_t bits = written_[cell]; bits != 0; bits &= bits - 1) {
            unsigned char* word = record + 4 * (32 * cell + static_cast<uint32_t>(__builtin_ctz(bits)));
            Shared::StoreBE<uint32_t>(word, Shared::LoadBE<uint32_t>(word) + delta);
        }
    }
}

bool Fixup::Fail(const char* member, uint32_t at, const char* format, ...) {
    // The first fault wins; later ones are usually its consequences and must not overwrite its
    // text.
    if (!Ok()) return false;
    Revert();
    // No offset lies below 0, so a bounds test against wordEnd_ now fails for every word.
    wordEnd_ = 0;
    const int n = std::snprintf(error_, sizeof error_, "%s: %s (+%u) ", typeName_, member, at);
    va_list args;
    va_start(args, format);
    // snprintf returns the length it wanted, so a prefix that fills the buffer leaves no room and
    // the detail is dropped.
    if (n > 0 && static_cast<size_t>(n) < sizeof error_) std::vsnprintf(error_ + n, sizeof error_ - static_cast<size_t>(n), format, args);
    va_end(args);
    return false;
}

inline bool Fixup::Spend(uint32_t at, const char* member) {
    // The budget ends a walk over records that lead back to themselves or share elements many
    // times. A blob of 100 bytes gets 264 steps.
    if (budget_ == 0) return Fail(member, at, "takes more fixing than a blob of %u bytes can need", bytes_);
    --budget_;
    return true;
}

// Spends one step on the word at `at` (already known to lie in the blob) and, in the check pass,
// proves that nothing wrote it yet. Every pointer of every loaded record comes through here.
inline bool Fixup::Mark(uint32_t at, const char* member) {
    if (!Spend(at, member)) return false;
    if (mode_ != Mode::Check) return true;
    const uint32_t first = at / 4;
    // An unaligned word covers two 4-byte words; overlapping words meet in either.
    const uint32_t last = at % 4 == 0 ? first : first + 1;
    for (uint32_t w = first; w <= last; ++w) {
        const uint32_t bit = 1u << (w % 32);
        if (written_[w / 32] & bit) return Fail(member, at, "is reached twice");
        // Meeting a held count is only noted here and becomes a fault in Finish.
        if (held_[w / 32] & bit) CountChanged(at, member);
    }
    for (uint32_t w = first; w <= last; ++w) written_[w / 32] |= 1u << (w % 32);
    return true;
}

// Checks that the word at `at` lies in the blob and, in the check pass, that nothing wrote it yet.
bool Fixup::Touch(uint32_t at, const char* member) {
    if (!Ok()) return false;
    if (static_cast<uint64_t>(at) + 4 > bytes_) return Fail(member, at, "lies past the blob's end (%u bytes)", bytes_);
    return Mark(at, member);
}

bool Fixup::RelocateChecked(uint32_t at, const char* member, bool optional) {
    if (!Ok()) return false;
    // Revert works through the written marks, so it runs before Mark adds this word to them.
    Revert();
    // An unaligned word's bits name two words: the apply pass must make it.
    if (at % 4 != 0) relocationsOnly_ = false;
    if (static_cast<uint64_t>(at) + 4 > bytes_) return Fail(member, at, "lies past the blob's end (%u bytes)", bytes_);
    unsigned char* word = record_ + at;
    const uint32_t offset = Shared::LoadBE<uint32_t>(word);
    // A null optional pointer returns before Mark, so ApplyRelocations will not add an address to
    // it and it stays null.
    if (optional && offset == 0) return true;
    // An offset equal to the size is accepted, since an empty array may sit at the very end.
    if (offset > bytes_) return Fail(member, at, "holds offset 0x%X, past the blob's end (%u bytes)", offset, bytes_);
    if (!Mark(at, member)) return false;
    if (mode_ == Mode::Apply) Shared::StoreBE<uint32_t>(word, offset + base_);
    return true;
}

// A count or selector read from a word that a relocation or write changed is not the value the
// record's readers find there; holding the word keeps any later one from changing it.
bool Fixup::Hold(uint32_t at, uint32_t width, const char* member) {
    if (mode_ != Mode::Check || width == 0) return true;
    for (uint32_t w = at / 4; w <= (at + width - 1) / 4; ++w) {
        const uint32_t bit = 1u << (w % 32);
        // Mark catches a held word being written and this catches a written word being held, so
        // the order of the two does not matter.
        if (written_[w / 32] & bit) CountChanged(at, member);
        held_[w / 32] |= bit;
    }
    return true;
}

// Kept for the end of the pass, so that the pass's other faults are found as before.
void Fixup::CountChanged(uint32_t at, const char* member) {
    // Only the first such meeting is kept for the report.
    if (changedCount_) return;
    changedCount_ = member;
    changedCountAt_ = at;
}

bool Fixup::Finish() {
    if (changedCount_ && Ok()) Fail(changedCount_, changedCountAt_, "meets a count or selector of the record that a pointer changes");
    return Ok();
}

bool Fixup::Read(uint32_t at, uint32_t width, const char* member, uint32_t& value) {
    return Load(at, width, member, value) && Hold(at, width, member);
}

// Unlike Read, this does not hold the word, because the words peeked at are mostly pointers about
// to be changed.
bool Fixup::Peek(uint32_t at, const char* member, uint32_t& value) { return Load(at, 4, member, value); }

bool Fixup::Load(uint32_t at, uint32_t width, const char* member, uint32_t& value) {
    value = 0;
    if (!Ok()) return false;
    if (static_cast<uint64_t>(at) + width > bytes_) return Fail(member, at, "lies past the blob's end (%u bytes)", bytes_);
    if (RelocatedInPlace(at, width)) Revert();
    const unsigned char* p = record_ + at;
    switch (width) {
    case 1: value = p[0]; break;
    case 2: value = Shared::LoadBE<uint16_t>(p); break;
    // Any width other than 1 or 2 loads 4 bytes, while the bounds test uses the width given, so
    // callers must pass 1, 2 or 4.
    default: value = Shared::LoadBE<uint32_t>(p); break;
    }
    return true;
}

bool Fixup::Array(uint32_t at, uint32_t elementSize, RecordFix element, const char* member) {
    // The count sits at the given offset and the pointer right behind it: for 8, the count is at 8
    // and the pointer at 12.
    return Elements(at, 4, at + 4, elementSize, element, member);
}

bool Fixup::Elements(uint32_t countAt, uint32_t countWidth, uint32_t dataAt, uint32_t elementSize, RecordFix element, const char* member) {
    uint32_t count = 0, data = 0;
    // The data offset is taken before the pointer is relocated; in Apply mode the word afterwards
    // holds an engine address, which Walk could not use.
    if (!Read(countAt, countWidth, member, count) || !Peek(dataAt, member, data)) return false;
    if (!Always(dataAt, member)) return false;
    return Walk(countAt, data, count, elementSize, element, member);
}

bool Fixup::List(uint32_t at, uint32_t count, uint32_t elementSize, RecordFix element, const char* member) {
    uint32_t data = 0;
    if (!Peek(at, member, data) || !Always(at, member)) return false;
    return Walk(at, data, count, elementSize, element, member);
}

bool Fixup::Each(uint32_t first, uint32_t count, uint32_t elementSize, RecordFix element, const char* member) {
    if (!Ok()) return false;
    if (count == 0) return true;
    // Walk subtracts first from the size, which would wrap if first were larger. No pointer word
    // vouches for it here, so it is tested directly.
    if (first > bytes_) return Fail(member, first, "lies past the blob's end (%u bytes)", bytes_);
    return Walk(first, first, count, elementSize, element, member);
}

// The elements must lie inside the blob even when none of them is visited.
bool Fixup::Walk(uint32_t reportAt, uint32_t first, uint32_t count, uint32_t elementSize, RecordFix element, const char* member) {
    // The 64-bit product keeps a huge count from wrapping: 0x40000000 elements of 4 bytes would be
    // 0 in 32 bits. With 100 bytes and first at 80, one element of 12 bytes fits and two do not.
    if (static_cast<uint64_t>(count) * elementSize > bytes_ - first) {
        return Fail(member, reportAt, "holds %u elements of %u bytes at 0x%X, past the blob's end (%u bytes)", count, elementSize, first, bytes_);
    }
    if (!element || elementSize == 0) return true;
    for (uint32_t i = 0; i < count; ++i) {
        // Each element costs a step even if its callback writes nothing, so empty visits are
        // bounded too.
        if (!Spend(reportAt, member) || !element(*this, first + i * elementSize)) return false;
    }
    return true;
}

bool Fixup::Rebase(uint32_t at, uint32_t origin, const char* member) {
    uint32_t offset = 0;
    if (!Peek(at, member, offset)) return false;
    if (static_cast<uint64_t>(origin) + offset > bytes_) {
        return Fail(member, at, "holds offset 0x%X from +%u, past the blob's end (%u bytes)", offset, origin, bytes_);
    }
    // The stored offset counts from origin, not from the record: 0x10 with origin 0x40 means
    // record offset 0x50, to which the base is added.
    return Write(at, offset + origin + base_, member);
}

bool Fixup::Computed(uint32_t at, uint32_t target, const char* member) {
    if (!Ok()) return false;
    if (target > bytes_) return Fail(member, at, "would point to +%u, past the blob's end (%u bytes)", target, bytes_);
    // The word's old value is ignored; the target comes from the caller.
    return Write(at, target + base_, member);
}

bool Fixup::Cleared(uint32_t at, const char* member) { return Write(at, 0, member); }

bool Fixup::Write(uint32_t at, uint32_t value, const char* member) {
    if (!Ok()) return false;
    Revert();
    // ApplyRelocations adds an address to each marked word, which would be wrong for a word given
    // a set value, so the record needs a full Apply pass.
    relocationsOnly_ = false;
    if (static_cast<uint64_t>(at) + 4 > bytes_) return Fail(member, at, "lies past the blob's end (%u bytes)", bytes_);
    if (!Touch(at, member)) return false;
    if (mode_ == Mode::Apply) Shared::StoreBE<uint32_t>(record_ + at, value);
    return true;
}

uint32_t Fixup::AlignUp(uint32_t at, uint32_t alignment) const {
    // The console region starts on a page boundary, so host and engine addresses agree modulo any
    // smaller power of 2; the check pass, which has no engine address, finds the same place.
    const uintptr_t address = reinterpret_cast<uintptr_t>(record_) + at;
    // The outer remainder makes an aligned address move by 0 instead of a whole alignment; with
    // 16, a remainder of 6 moves it by 10.
    return at + static_cast<uint32_t>((alignment - address % alignment) % alignment);
}

bool Fixup::Typed(uint32_t at, const char* member) {
    uint32_t type = 0, target = 0;
    if (!Read(at, 4, member, type) || !Peek(at + 4, member, target)) return false;
    if (!Always(at + 4, member) || !FixTyped(static_cast<int>(type), target, member)) return false;
    const uint32_t holds = gTypedDispatch && gTypedDispatch->bytes ? gTypedDispatch->bytes(static_cast<int>(type)) : 0;
    // The callback checks only the words it fixes, so the whole record's size is tested as well.
    if (static_cast<uint64_t>(target) + holds > bytes_) {
        return Fail(member, at + 4, "holds a record of %u bytes at 0x%X, past the blob's end (%u bytes)", holds, target, bytes_);
    }
    return true;
}

bool Fixup::FixTyped(int type, uint32_t at, const char* member) {
    if (!Ok()) return false;
    // A type the dispatch does not know has no pointers fixed and is not a fault.
    if (!gTypedDispatch || !gTypedDispatch->knows(type)) return true;
    if (depth_ == kMaxTypedDepth) return Fail(member, at, "nests typed records deeper than %d", kMaxTypedDepth);
    ++depth_;
    const bool ok = gTypedDispatch->fix(*this, type, at);
    --depth_;
    // A callback may return true although a step inside it failed, so the recorded fault is
    // consulted too.
    return ok && Ok();
}

bool Fixup::BaseType(uint32_t at) {
    uint32_t hash = 0;
    // The hash is read before the word is replaced by its type index.
    if (!Peek(at, "baseType", hash)) return false;
    Revert();
    if (!Touch(at, "baseType")) return false;
    relocationsOnly_ = false;
    // Only the type word in the record's header makes a claim about the blob's type; one found
    // elsewhere is just converted.
    if (at == kHeaderTypeAt) claimsType_ = true;
    if (mode_ == Mode::Apply) Shared::StoreBE<uint32_t>(record_ + at, Util::RTTID_TypeIndex(hash));
    return true;
}

} // namespace World
