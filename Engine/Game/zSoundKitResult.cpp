/*
 * Sorts an audio-kit result into success, disc trouble or plain absence; a failure not listed here
 * returns false without raising the disc-error screen.
 */
#include "Engine/Game/zSoundKitResult.h"

#include "Source/Engine/TRC/WiiDVDError.h"

bool zSoundKitResultOK(FMOD_RESULT result, int access, const char* file) {
    switch (result) {
    case FMOD_OK: return true;
    case FMOD_ERR_FILE_BAD:
    case FMOD_ERR_FILE_COULDNOTSEEK:
    case FMOD_ERR_FILE_EOF:
    case FMOD_ERR_FILE_NOTFOUND:
    case FMOD_ERR_FILE_UNWANTED: TRC::ShowDiscError(static_cast<IO::DiscAccessType>(access), file); return false;
    default: return false;
    }
}
