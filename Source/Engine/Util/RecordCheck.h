#pragma once
// Damaged content, reported the same way by every reader: one line naming the kind of record, its id
// and the field, "KIND 0xID: damaged field FIELD: FAULT" ("KIND: ..." for a record without an id,
// such as a file), once per record and field until the scene that loaded them ends. The reader then
// goes on without the value: an id names nothing, a count or a number is not used.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace Util {

/// Why a record cannot be taken as it is: the damaged field and its fault; no field when it holds.
struct RecordFault {
    const char* field = nullptr;
    const char* fault = nullptr;
    explicit operator bool() const { return field != nullptr; }
};
/// The fault of `field` when one of its `count` values is not finite; no fault when all are.
RecordFault NotFinite(const char* field, const float* values, size_t count);
/// The same for values stored big-endian, as records hold them.
RecordFault NotFinite(const char* field, const BE<float>* values, size_t count);
inline RecordFault NotFinite(const char* field, std::initializer_list<float> values) { return NotFinite(field, values.begin(), values.size()); }

/// True the first time the `kind` record `record`'s `field` is seen in this scene; a reader whose
/// report has a wording of its own asks this before it prints.
bool FirstReportOfField(const char* kind, uint64_t record, const char* field);
/// Reports the fault of `field` in the `kind` record `record`, unless it was reported already.
void ReportDamagedField(const char* kind, uint64_t record, const char* field, const char* fault, ...) __attribute__((format(printf, 4, 5)));
/// True when `count` entries fit a list of `capacity`; otherwise the field is reported and false.
bool RecordCountFits(const char* kind, uint64_t record, const char* field, int64_t count, int64_t capacity);
/// True when each of the `count` values is finite; otherwise the field is reported and false.
bool RecordFinite(const char* kind, uint64_t record, const char* field, const float* values, size_t count);
inline bool RecordFinite(const char* kind, uint64_t record, const char* field, std::initializer_list<float> values) {
    return RecordFinite(kind, record, field, values.begin(), values.size());
}
/// Reports `fault` of the `kind` record `record` and what the reader does instead ("not made", "it
/// keeps its record"), unless that field was reported already.
void ReportRecordFault(const char* kind, uint64_t record, const RecordFault& fault, const char* consequence);
/// Forgets what was reported, so the next scene's records are reported afresh (a scene's exit).
void ForgetReportedFields();

} // namespace Util
