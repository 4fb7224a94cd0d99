/*
 * Checks the raw bytes of a pack's header, section tables, meta records, slice lists and tables of
 * contents, and turns the offsets of a checked section table into addresses. The order matters:
 * SectionTable::Check works on plain offsets, FixUpPointers then re-bases them once, and only
 * after that do Name and MetaRecords give usable pointers. Failures go into a PackFault that keeps
 * the first reason. Sizes are added and multiplied in 64 bits, so a huge count read from a file
 * cannot wrap round and pass a bounds test.
 */
#include "Source/Engine/AssetManager/Loader/PackFormat.h"

#include "Platform/Console/Memory/EngineAddress.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace Loader {

namespace {

// Adds 3 and clears the low two bits: 13 becomes 16, and 12 stays 12.
int64_t RoundUp4(int64_t v) { return (v + 3) & ~int64_t(3); }

// A re-based offset's host pointer.
const void* AddressOf(int32_t rebased) { return Console::HostPointerOf(static_cast<uint32_t>(rebased)); }

} // namespace

// The search for the zero byte is limited to what is left: with size 10 and at 7 it looks at three
// bytes. An empty buffer fails the first test for every position.
bool StringInside(const unsigned char* bytes, int size, int64_t at) {
    if (at < 0 || at >= size) return false;
    return std::memchr(bytes + at, 0, static_cast<size_t>(size - at)) != nullptr;
}

// The constant false lets a bool check end with "return fault.Set(...)"; functions that return a
// pointer or a number put their own failure value after a comma. Text longer than the buffer is
// cut and still terminated.
bool PackFault::Set(const char* format, ...) {
    if (Any()) return false;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return false;
}

bool CheckSectorSize(int64_t sectorSize, PackFault& fault) {
    // 2048 passes; 48 is refused because it leaves 16 over after division by 32.
    if (sectorSize < 32 || sectorSize > kMaxSectorSize || sectorSize % 32 != 0) {
        return fault.Set("sector size %lld is not a multiple of 32 between 32 and %d", static_cast<long long>(sectorSize), kMaxSectorSize);
    }
    return true;
}

bool ReadPackHeader(const PackHeader& header, int64_t fileSize, int32_t& sectorSize, int32_t& tableStart, int32_t& tableSize, PackFault& fault) {
    const int64_t sector = header.sectorSize.Get();
    const int64_t start = header.masterTableStart.Get();
    const int64_t size = header.masterTableSize.Get();
    // Comes before the multiplication below: with the sector size at most 2^20 and a 32-bit start,
    // the product stays far inside 64 bits.
    if (!CheckSectorSize(sector, fault)) return false;
    // With 2048-byte sectors, a table of 4096 bytes at sector 1 needs a file of at least 6144
    // bytes.
    if (size < static_cast<int64_t>(sizeof(SectionTableHeader)) || start * sector + size > fileSize) {
        return fault.Set("master table of %lld bytes at sector %lld does not lie inside its %lld bytes", static_cast<long long>(size),
                         static_cast<long long>(start), static_cast<long long>(fileSize));
    }
    // The outputs are written only once everything has passed, so a refused header leaves the
    // caller's values as they were.
    sectorSize = static_cast<int32_t>(sector);
    tableStart = static_cast<int32_t>(start);
    tableSize = static_cast<int32_t>(size);
    return true;
}

bool SpanInside(int64_t offset, int64_t size, int64_t fileSize, PackFault& fault) {
    // A span may end exactly at the end of the file, so 0 bytes at offset 100 of a 100-byte file
    // are accepted.
    if (offset < 0 || size < 0 || offset + size > fileSize) {
        return fault.Set("%lld bytes at %lld lie past the pack's %lld bytes", static_cast<long long>(size), static_cast<long long>(offset),
                         static_cast<long long>(fileSize));
    }
    return true;
}

// Must not be called before FixUpPointers, since until then the word is an offset from the table
// start and not an address.
const char* TableEntry::Name() const { return namePtr.Get() == -1 ? nullptr : static_cast<const char*>(AddressOf(namePtr.Get())); }

const unsigned char* TableEntry::MetaRecords() const {
    return metaRecord.Get() == -1 ? nullptr : static_cast<const unsigned char*>(AddressOf(metaRecord.Get()));
}

bool SectionTable::Check(const void* image, int bytes, PackFault& fault) {
    const auto* table = static_cast<const unsigned char*>(image);
    if (bytes < static_cast<int>(sizeof(SectionTableHeader))) return fault.Set("table of %d bytes has no room for its header", bytes);
    const auto* self = static_cast<const SectionTable*>(image);
    const int32_t count = self->header.entryCount.Get();
    // This test is what makes the Entry calls below stay in bounds: 100 entries need 32 + 100 * 64
    // = 6432 bytes.
    if (count < 0 || static_cast<int64_t>(sizeof(SectionTableHeader)) + int64_t(count) * int64_t(sizeof(TableEntry)) > bytes) {
        return fault.Set("%d entries do not fit its %d bytes", count, bytes);
    }
    for (int32_t word : {self->header.offset0C.Get(), self->header.offset14.Get()}) {
        if (word != -1 && (word < 0 || word >= bytes)) return fault.Set("header offset %d lies outside its %d bytes", word, bytes);
    }
    for (int32_t i = 0; i < count; ++i) {
        const TableEntry& e = self->Entry(i);
        if (e.namePtr.Get() != -1 && !StringInside(table, bytes, e.namePtr.Get())) {
            return fault.Set("entry %d: name at %d is not a string inside its %d bytes", i, e.namePtr.Get(), bytes);
        }
        const int32_t extern_ = e.externName.Get();
        if (extern_ != -1 && (extern_ < 0 || extern_ >= bytes)) return fault.Set("entry %d: extern name at %d lies outside its %d bytes", i, extern_, bytes);
        const int32_t meta = e.metaRecord.Get();
        const int32_t metaCount = e.metaBlockCount.Get();
        if (metaCount < 0) return fault.Set("entry %d: %d meta records", i, metaCount);
        // With no offset the count must be 0, otherwise later code would be told of records while
        // MetaRecords returns null.
        if (meta == -1) {
            if (metaCount != 0) return fault.Set("entry %d: %d meta records but no offset", i, metaCount);
            continue;
        }
        if (meta < 0 || meta >= bytes) return fault.Set("entry %d: meta records at %d lie outside its %d bytes", i, meta, bytes);
        // A separate fault collects the record's reason so that it can be wrapped with the entry
        // number; had it gone into the caller's fault, Set would keep it and drop the wrapped
        // text.
        PackFault inner;
        if (MetaRecordSpan(table + meta, metaCount, bytes - meta, inner) < 0) return fault.Set("entry %d: %s", i, inner.text);
    }
    return true;
}

// A second call would add delta again and ruin the addresses. Words of -1 are left alone because
// they mean "none" both before and after.
void SectionTable::FixUpPointers(long delta) {
    auto rebase = [delta](BE<int32_t>& word) {
        // Unsigned addition keeps wrap-round defined: offset 0x120 with delta 0x80001000 becomes
        // 0x80001120, which is negative as an int32_t but is cast back to unsigned in AddressOf.
        if (word.Get() != -1) word = static_cast<int32_t>(static_cast<uint32_t>(word.Get()) + static_cast<uint32_t>(delta));
    };
    rebase(header.offset0C);
    rebase(header.offset14);
    for (int i = 0; i < Count(); ++i) {
        TableEntry& e = Entry(i);
        rebase(e.namePtr);
        rebase(e.externName);
        rebase(e.metaRecord);
    }
}

// Tracks two positions: `end` is where the last record stops, `at` is where the next one starts
// after rounding up to 4. Records of 13 and 8 bytes occupy 0-13 and 16-24, giving 24; the first
// alone gives 13, since filler after the last record is not counted. A count of 0 gives 0.
int MetaRecordSpan(const unsigned char* meta, int count, int available, PackFault& fault) {
    int64_t at = 0, end = 0;
    for (int i = 0; i < count; ++i) {
        if (at + static_cast<int64_t>(sizeof(MetaRecordHeader)) > available) return fault.Set("meta record %d lies past the table", i), -1;
        const auto* h = reinterpret_cast<const MetaRecordHeader*>(meta + at);
        const int32_t size = h->metaSize.Get();
        // The minimum size also guarantees that each pass moves forward.
        if (size < static_cast<int32_t>(sizeof(MetaRecordHeader))) return fault.Set("meta record %d of %d bytes is shorter than its header", i, size), -1;
        if (at + size > available) return fault.Set("meta record %d of %d bytes runs past the table", i, size), -1;
        end = at + size;
        at = RoundUp4(end);
    }
    return static_cast<int>(end);
}

const MetaRecordHeader* FindMetaRecord(const unsigned char* meta, int span, uint32_t type) {
    // Needs no count, because the span ends with the last record: in a span of 24 holding records
    // of 13 and 8 bytes it visits 0 and 16, then stops at 24.
    for (int64_t at = 0; at + static_cast<int64_t>(sizeof(MetaRecordHeader)) <= span;) {
        const auto* h = reinterpret_cast<const MetaRecordHeader*>(meta + at);
        if (h->metaType.Get() == type) return h;
        // A size of 0 would leave `at` where it is and repeat the same record for ever.
        if (h->metaSize.Get() < static_cast<int32_t>(sizeof(MetaRecordHeader))) return nullptr;
        at = RoundUp4(at + h->metaSize.Get());
    }
    return nullptr;
}

// The record must already have been measured by MetaRecordSpan, since its metaSize is taken here
// as the number of bytes present. Its type is not tested, so the caller picks the "PSL" record
// first.
const MetaParcelSlicesHeader* CheckSliceList(const MetaRecordHeader* record, int64_t parcelBytes, PackFault& fault) {
    const int32_t size = record->metaSize.Get();
    if (size < static_cast<int32_t>(sizeof(MetaParcelSlicesHeader))) return fault.Set("its \"PSL\" record of %d bytes has no room for a slice count", size), nullptr;
    const auto* psl = reinterpret_cast<const MetaParcelSlicesHeader*>(record);
    const int32_t count = psl->sliceCount.Get();
    // A record of 48 bytes holds two slices, 16 + 2 * 16; a count of 3 would need 64 and is
    // refused.
    if (count < 0 || static_cast<int64_t>(sizeof(MetaParcelSlicesHeader)) + int64_t(count) * int64_t(sizeof(MetaParcelSlicesEntry)) > size) {
        return fault.Set("%d slices do not fit its \"PSL\" record of %d bytes", count, size), nullptr;
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t s = Slices(psl)[i].sliceSize.Get();
        // Leaving negative sizes out stops them from hiding an excess: 600, -500 and 500 count as
        // 1100 and fail for a parcel of 1000 bytes, though the plain sum is 600.
        if (s > 0) sum += s;
    }
    if (sum > parcelBytes) return fault.Set("its slices add up to %lld bytes, past the parcel's %lld", static_cast<long long>(sum), static_cast<long long>(parcelBytes)), nullptr;
    return psl;
}

bool CheckTOC(const unsigned char* toc, int tocBytes, int64_t dataBytes, PackFault& fault) {
    if (tocBytes < static_cast<int>(sizeof(TOCHeader))) return fault.Set("table of contents of %d bytes has no room for its header", tocBytes);
    const int32_t count = reinterpret_cast<const TOCHeader*>(toc)->elementCount.Get();
    // Header and rows are 32 bytes each, so 96 bytes have room for two elements. The rows are read
    // only after this has passed.
    if (count < 0 || static_cast<int64_t>(sizeof(TOCHeader)) + int64_t(count) * int64_t(sizeof(TOCEntry)) > tocBytes) {
        return fault.Set("%d elements do not fit a table of contents of %d bytes", count, tocBytes);
    }
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t s = TOCRows(toc)[i].elementSize.Get();
        if (s > 0) sum += s;
    }
    if (sum > dataBytes) {
        return fault.Set("its elements add up to %lld bytes, past the data slice's %lld", static_cast<long long>(sum), static_cast<long long>(dataBytes));
    }
    return true;
}

void FourCCText(uint32_t kind, char (&out)[5]) {
    for (int i = 0; i < 4; ++i) {
        // Takes the highest byte first, so kMetaPSL, 0x50534C00, reads "PSL?" with its zero byte
        // replaced, while the spaces of "P   " are kept.
        const auto c = static_cast<unsigned char>(kind >> (24 - 8 * i));
        out[i] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    out[4] = '\0';
}

} // namespace Loader
