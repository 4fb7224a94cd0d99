#pragma once
// Names on the disc and the host folder that holds it. A name given to the drive is either the
// content root followed by a disc name (as the engine qualifies its names) or a disc name alone.
// Disc names are relative, separated by '/' or '\\', and may not climb out of the disc with "..".

/// Writes the disc-relative name of `path` ('/' separated, no "." or empty components) into `out`.
/// False, with `out` empty, when the name is empty, absolute (outside the root), climbs with "..",
/// or the path or the result is longer than 255 characters.
bool DiscRelativeName(const char* root, const char* path, char* out, int outSize);

/// Finds a disc-relative name under the host folder `root`, matching each component without regard
/// to case (an exact match wins, else the smallest of the matches); writes the name as the host
/// spells it into `found`. False when no regular file is found or a component is a symbolic link.
bool DiscFindFile(const char* root, const char* relative, char* found, int foundSize);

/// Opens a file found by DiscFindFile for reading, following no symbolic link; -1 on failure.
int DiscOpenFile(const char* root, const char* found);
