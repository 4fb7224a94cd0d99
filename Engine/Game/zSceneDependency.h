#pragma once
// Scene dependencies, as the INI reader hands them the game's INI file.

struct xIniFile;

namespace zSceneDependency {
/// Reads the section "Scene Dependencies".
void ParseSceneDependencies(xIniFile* ini);
}
