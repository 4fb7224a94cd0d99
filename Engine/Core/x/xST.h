#pragma once
// The scene asset service, as the game finds its assets, loads and unloads scene packs and sets the
// localisation.

#include <cstdint>

/// Type index of UID reference records in the type registry.
constexpr unsigned int kUIDReferenceTypeIndex = 82;

/// Starts and stops the service.
void xSTStartup();
void xSTShutdown();

/// Number of loaded assets of a type index over all loaded scenes.
int xSTAssetCountByType(unsigned int type);
/// The blob data of the index-th asset of a type, or null; its size into `size` (may be null) when found.
void* xSTFindAssetByType(unsigned int type, int index, unsigned int* size);

/// Prepares a scene's load (the second argument is passed as null); non-zero on success.
int xSTPreLoadScene(uint32_t sceneId, void* unused, int options, const char* layer);
/// Queues the preloaded scene's assets.
void xSTQueueSceneAssets(uint32_t sceneId, int options);
/// The load's progress; 1.0 or more when done.
float xSTLoadStep(uint32_t sceneId);
/// Ends the load.
void xSTDisconnect(uint32_t sceneId, int options);
/// Unloads the packs of a scene id.
void xSTUnLoadSceneMany(uint32_t sceneId, int type);

/// Sets the current five-character localisation code (longer codes are cut).
void xSTSetLocalizationCode(const char* code);
/// The current localisation code.
const char* xSTGetLocalizationCode();
/// The current language id (primary language in the low 10 bits).
uint16_t xSTGetLocalizationEnum();
/// The current language id (`LanguageID`, 0 neutral; 0xFFFF when the last locale code matched none).
extern unsigned short g_localEnum;
