#pragma once
// The checkout the program was built from, where the demo's descriptions and the golden pictures are.
// One small file knows it: the compiler cache keys a file by its defines, so only that file's object
// differs between clones, and every other test object is shared.

/// The checkout's top folder, without a trailing separator.
const char* SourceTreeDir();
