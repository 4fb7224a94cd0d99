#pragma once
// The game's bit-level state store. One main buffer, kept for the whole run and saved whole, is cut
// into client areas keyed by 32-bit ids ('PLYE', 'GLBL', a scene id): the rows of a size table first,
// then spare areas of 1,024 bytes for ids without a row. Objects write their state into their
// client's area bit by bit through an xSerial cursor and read it back in the same order.
//
// Bits fill 32-bit words from the least significant bit up; words are stored big-endian. Numbers
// of 2, 4 or 8 bytes go most significant byte first, each byte from its bit 0 to its bit 7, so the
// buffer reads the same on every host.
//
// A spare area keeps the id it was given in its last word, inside the main buffer: the assignment
// is saved and loaded with the buffer, so a client finds its own state again in a later run
// whatever order ids are first used in. A spare client therefore has 1,020 bytes.

#include "Engine/Core/x/xordarray.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/FourCC.h"

#include <cstdint>

/// One row of a size table: a client id and the bytes its area needs. A table ends at id 0.
struct st_SERIAL_PERCID_SIZE {
    uint32_t idtag;
    int needsize;
};

/// One client: its id (0 for a spare area not given out) and its area in the main buffer.
struct st_SERIAL_CLIENTINFO {
    uint32_t idtag;
    BE<uint32_t>* membuf; ///< first word of the area
    int trueoff;          ///< byte offset of the area in the main buffer
    int actsize;          ///< bytes of the area the client may use
};

/// The serializer's state.
struct st_XSERIAL_DATA_PRIV {
    int flg_info;
    BE<uint32_t>* bitbuf; ///< the main buffer
    int buf_bytcnt;       ///< its size in bytes
    st_SERIAL_CLIENTINFO* cltbuf;  ///< every client record, the size table's rows first
    st_SERIAL_CLIENTINFO* cltnext; ///< the spare record the next new id gets; cltbuf + cltcnt when none is left
    st_XORDEREDARRAY cltlist;      ///< the records given out, by id ascending
    int cltcnt;                    ///< client records (the client limit)
    int rowcnt;                    ///< records of size-table rows
};

/// Bytes of a spare area, with its id word.
constexpr int kSerialSpareBytes = 1024;
/// Offset of the id word in a spare area; the client may use the bytes before it.
constexpr int kSerialSpareIdOffset = kSerialSpareBytes - 4;

/// A client id from four characters, packed big-endian ("PLYE" -> 0x504C5945).
constexpr uint32_t xSerialMakeId(const char (&chars)[5]) {
    return Shared::FourCC(chars);
}

extern st_XSERIAL_DATA_PRIV g_xserdata;
/// The backup copy of the main buffer, of the same size.
extern BE<uint32_t>* g_initbitbuf;
/// Entry n: 1 << n, and its complement.
extern uint32_t g_tbl_onbit[32];
extern uint32_t g_tbl_clear[32];
/// Starts counted; only the first builds anything.
extern int g_serinit;
/// The size table last passed to xSerialStartup.
extern const st_SERIAL_PERCID_SIZE* gp_xser_sizeinfo;

/// A cursor over one client's area; made on the stack and bound with setClient.
class xSerial {
public:
    /// Binds the cursor to the client of `id` (giving the id a spare area on its first use) and
    /// rewinds it. An id that gets no area leaves the cursor unbound: writes are dropped, reads
    /// give 0, and `warned` is set.
    void setClient(uint32_t id);

    /// Writes `count` elements of `elemSize` bytes; a negative count writes -count bits taken from
    /// consecutive 32-bit words, from bit 0 of the first up. Returns the bits of the request.
    int Write(const void* data, int elemSize, int count);
    /// Writes bit 0 of the value.
    int Write_b1(int bit);
    int Write(char value);
    int Write(short value);
    int Write(int value);
    int Write(long long value);
    /// The IEEE bits of the value.
    int Write(float value);
    int Write(const char* data, int count);
    int Write(const unsigned long long* data, int count);

    /// The mirror of the general Write.
    int Read(void* data, int elemSize, int count);
    /// Changes only bit 0 of the target.
    int Read_b1(int* bit);
    int Read(char* value);
    int Read(short* value);
    int Read(int* value);
    int Read(long long* value);
    int Read(char* data, int count);
    int Read(unsigned long long* data, int count);

    /// Writes one bit; past the end of the area the bit is dropped and `warned` set.
    void wrbit(int bit);
    /// Reads one bit; past the end of the area 0, and `warned` set.
    int rdbit();

    uint32_t idtag = 0;
    int baseoff = 0;
    st_SERIAL_CLIENTINFO* ctxtdata = nullptr;
    int warned = 0;
    int curele = 0;   ///< current word of the area
    int bitidx = 0;   ///< bit of that word, 0 to 31
    int bittally = 0; ///< bits moved since binding
};

/// Counts a start; the first builds the buffers for `clientLimit` clients over the size table.
/// Returns the new count.
int xSerialStartup(int clientLimit, const st_SERIAL_PERCID_SIZE* sizeinfo);
/// Counts a start down; frees nothing.
void xSerialShutdown();
/// The client of `id`, given the next spare area on its first request; null (with a message) when
/// no spare area is left or the id is 0.
st_SERIAL_CLIENTINFO* XSER_get_client(uint32_t id);
/// Binds a fresh cursor to each client in ascending id order and calls the visitor; stops when it
/// returns 0.
void xSerialTraverse(int (*visitor)(uint32_t id, xSerial* cursor));
/// Zero-fills the main buffer (every spare area becomes free again).
void xSerialWipeMainBuffer();
/// Copies the main buffer into the backup buffer, and back.
void xSerialSetBackUpBuffer();
void xSerialLoadBackUpBuffer();
