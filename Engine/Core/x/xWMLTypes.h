#pragma once
// The parameter records of events: which parameter record an event, or a parameter record, carries.

/// The type id of the parameter record of an event type id, or of the base record of a parameter
/// record's type id; 0 for any other id.
int xWMLTypesTIDToPayload(int tid);

/// The name of an event id as the event table spells it, blanks removed; null when the id has no
/// known name.
const char* xWMLTypesEventName(unsigned int eventId);
