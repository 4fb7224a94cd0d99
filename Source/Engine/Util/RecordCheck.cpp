/*
 * Turns damaged content found by the record readers into console lines that are not repeated for
 * the same record and field. The checks either return a fault for the caller to pass on or report
 * it themselves, and both kinds of report go through ReportDamagedField, which asks
 * FirstReportOfField before it formats the text. The remembered faults are shared by all callers
 * and pile up until ForgetReportedFields is called.
 */
#include "Source/Engine/Util/RecordCheck.h"

#include "Platform/Console/OS/OS.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Util {
namespace {

// The faults reported in the current scene. Past the table's size a fault is still reported, only
// not remembered.
struct ReportedFieldEntry {
    uint64_t record;
    char kind[24];
    char field[40];
};
constexpr int kRememberedFieldCount = 256;
ReportedFieldEntry gReportedFields[kRememberedFieldCount];
int gReportedFieldCount = 0;

// Compares only the N - 1 characters an entry can hold, so a name that snprintf cut short still
// matches its full text the next time.
template <size_t N>
bool StoredFieldTextIs(const char (&stored)[N], const char* text) { return std::strncmp(stored, text, N - 1) == 0; }

} // namespace

// Asking also remembers: a second call with the same three values gives false, so a caller asks
// once and prints on true.
bool FirstReportOfField(const char* kind, uint64_t record, const char* field) {
    for (int i = 0; i < gReportedFieldCount; ++i) {
        const ReportedFieldEntry& r = gReportedFields[i];
        if (r.record == record && StoredFieldTextIs(r.kind, kind) && StoredFieldTextIs(r.field, field)) return false;
    }
    if (gReportedFieldCount == kRememberedFieldCount) return true;
    ReportedFieldEntry& r = gReportedFields[gReportedFieldCount++];
    r.record = record;
    std::snprintf(r.kind, sizeof r.kind, "%s", kind);
    std::snprintf(r.field, sizeof r.field, "%s", field);
    return true;
}

void ReportDamagedField(const char* kind, uint64_t record, const char* field, const char* fault, ...) {
    if (!FirstReportOfField(kind, record, field)) return;
    char text[160];
    va_list args;
    va_start(args, fault);
    std::vsnprintf(text, sizeof text, fault, args);
    va_end(args);
    if (record == 0) OSReport("%s: damaged field %s: %s\n", kind, field, text);
    else OSReport("%s 0x%016llX: damaged field %s: %s\n", kind, static_cast<unsigned long long>(record), field, text);
}

// The count is signed and 64 bits wide so that a negative one is caught as such. A count of 5 for
// a capacity of 4 is reported as "count 5 is not 0 to 4".
bool RecordCountFits(const char* kind, uint64_t record, const char* field, int64_t count, int64_t capacity) {
    if (count >= 0 && count <= capacity) return true;
    ReportDamagedField(kind, record, field, "count %lld is not 0 to %lld", static_cast<long long>(count), static_cast<long long>(capacity));
    return false;
}

RecordFault NotFinite(const char* field, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return {field, "a number that is not finite"};
    }
    return {};
}

RecordFault NotFinite(const char* field, const BE<float>* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i].Get())) return {field, "a number that is not finite"};
    }
    return {};
}

bool RecordFinite(const char* kind, uint64_t record, const char* field, const float* values, size_t count) {
    const RecordFault fault = NotFinite(field, values, count);
    if (fault) ReportDamagedField(kind, record, fault.field, "%s", fault.fault);
    return !fault;
}

void ReportRecordFault(const char* kind, uint64_t record, const RecordFault& fault, const char* consequence) {
    ReportDamagedField(kind, record, fault.field, "%s; %s", fault.fault, consequence);
}

// Resetting the counter is enough, since the search stops there and new entries overwrite the old
// ones.
void ForgetReportedFields() { gReportedFieldCount = 0; }

} // namespace Util
