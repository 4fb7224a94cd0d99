#pragma once
// The event table: which parameter record an event, or a parameter record, carries, and the names
// of the events and records the table knows by name.

/// The type id of the parameter record of an event type id, or of the base record of a parameter
/// record's type id; 0 for any other id.
int xWMLTypesTIDToPayload(int tid);

/// The bytes the parameter record of an event or parameter record id holds, at least its first word;
/// 0 for any other id.
unsigned int xWMLTypesParamsBytes(int tid);

/// The name of an event or parameter record id as the table spells it, blanks removed; null when the
/// id has no known name.
const char* xWMLTypesEventName(unsigned int eventId);

/// The id of an event or parameter record by its name (blanks and letter case do not count): the
/// hash of the name, or the id the data gives it where that differs; 0 for a name the table does not
/// know.
unsigned int xWMLTypesEventID(const char* name);

/// The index-th named key of the table in id order, storing its id in `id`; null past the last.
const char* xWMLTypesEventNameAt(int index, unsigned int* id);
