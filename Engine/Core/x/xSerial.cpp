// Waits for the save-state serializer: starts are counted and the size table kept, but no buffer is
// built, so there is nothing to wipe.
#include "Engine/Core/x/xSerial.h"

int g_serinit = 0;
const st_SERIAL_PERCID_SIZE* gp_xser_sizeinfo = nullptr;

int xSerialStartup(int, const st_SERIAL_PERCID_SIZE* sizeinfo) {
    gp_xser_sizeinfo = sizeinfo;
    return ++g_serinit;
}

void xSerialShutdown() {
    if (g_serinit > 0) --g_serinit;
}

void xSerialWipeMainBuffer() {}
