#pragma once
// The front-end boot menu that the application runs until a scene is chosen.

/// Where the boot menu stands.
enum BootMenuEnum : int { BootMenu_Start = 0, BootMenu_Init = 1, BootMenu_Setup = 2, BootMenu_Loop = 3, BootMenu_Done = 4 };

/// Set while the menu scene runs.
extern int sInMenu;
/// The menu path the front end loads.
extern const char* const kBootMenuScenePath;

/// One step of the boot menu; true when a scene has been chosen (gameSceneID and gameScene hold it).
bool zMainLoopBodyFirst();
/// Where the boot menu stands now.
BootMenuEnum zMainBootMenuStatus();
/// Puts the boot menu back at its start, with the menu scene's id taken afresh from the INI file.
void zMainBootMenuShutdown();
