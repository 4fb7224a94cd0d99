#pragma once
// The file callbacks the audio kit reads through: the disc layer in whole 32-byte blocks into aligned
// buffers, the last partial block (and any unaligned position) through a scratch block.

#include "Platform/Sound/SoundKit.h"

/// Opens a disc file; the size reported is its length rounded up to 32 bytes.
FMOD_RESULT zSoundFile_Open(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
FMOD_RESULT zSoundFile_Close(void* handle, void* userdata);
/// Reads into a 32-byte aligned buffer; 0 bytes and FMOD_ERR_FILE_EOF at the end, 0 bytes and
/// FMOD_ERR_FILE_BAD for an unaligned buffer or a failed read.
FMOD_RESULT zSoundFile_Read(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
/// Moves the read position without touching the disc.
FMOD_RESULT zSoundFile_Seek(void* handle, unsigned int pos, void* userdata);
