#pragma once
// The console's system settings, as the settings file (--settings=FILE) or the harness gives them.

#include <cstdint>

enum SCStatus : int32_t { SC_STATUS_READY = 0, SC_STATUS_BUSY = 1, SC_STATUS_FATAL = 2 };
enum SCLanguage : uint8_t {
    SC_LANG_JAPANESE = 0, SC_LANG_ENGLISH = 1, SC_LANG_GERMAN = 2, SC_LANG_FRENCH = 3, SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5, SC_LANG_DUTCH = 6, SC_LANG_SIMP_CHINESE = 7, SC_LANG_TRAD_CHINESE = 8, SC_LANG_KOREAN = 9,
};
enum SCAspectRatio : uint8_t { SC_ASPECT_RATIO_4x3 = 0, SC_ASPECT_RATIO_16x9 = 1 };
enum SCSoundMode : uint8_t { SC_SOUND_MODE_MONO = 0, SC_SOUND_MODE_STEREO = 1, SC_SOUND_MODE_SURROUND = 2 };

/// Starts reading the settings.
void SCInit();
/// Busy while the settings are still being read (as many polls as the settings' busy count), then ready.
SCStatus SCCheckStatus();
uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
uint8_t SCGetProgressiveMode();
uint8_t SCGetSoundMode();
