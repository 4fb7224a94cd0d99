#pragma once
// The maximum health a save holds, checked before a character or the party takes it.

/// True when `maximum` is a health (finite, 0 or more). Otherwise it is reported once as damaged
/// content of the save of character `character` (the party's save for -1), which keeps its maximum.
bool zSavedHealthHolds(int character, float maximum);
