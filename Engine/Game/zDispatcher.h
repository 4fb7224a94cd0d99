#pragma once
// The dispatchers' level progression, as the INI reader hands it the game's INI file.

struct xIniFile;

/// Reads the level progression from the parsed INI file.
void zDispatcherParseINI(xIniFile* ini);
