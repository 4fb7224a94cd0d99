#pragma once
// The scene asset service's lookups by type, as the game interface finds its movie object.

/// Type index of UID reference records in the type registry.
constexpr unsigned int kUIDReferenceTypeIndex = 82;

/// Number of loaded assets of a type index over all loaded scenes.
int xSTAssetCountByType(unsigned int type);
/// The blob data of the index-th asset of a type, or null; its size into `size` (may be null) when found.
void* xSTFindAssetByType(unsigned int type, int index, unsigned int* size);

/// The current language id (`LanguageID`, 0 neutral; 0xFFFF when the last locale code matched none).
extern unsigned short g_localEnum;
