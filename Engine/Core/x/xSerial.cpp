#include "Engine/Core/x/xSerial.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"

#include <bit>
#include <climits>
#include <cstring>

st_XSERIAL_DATA_PRIV g_xserdata;
BE<uint32_t>* g_initbitbuf = nullptr;
uint32_t g_tbl_onbit[32];
uint32_t g_tbl_clear[32];
int g_serinit = 0;
const st_SERIAL_PERCID_SIZE* gp_xser_sizeinfo = nullptr;

namespace {

st_XSERIAL_DATA_PRIV& S() { return g_xserdata; }

int CompareClients(void* a, void* b) {
    const uint32_t x = static_cast<st_SERIAL_CLIENTINFO*>(a)->idtag;
    const uint32_t y = static_cast<st_SERIAL_CLIENTINFO*>(b)->idtag;
    return x < y ? -1 : x > y ? 1 : 0;
}

int TestClient(const void* key, void* element) {
    const uint32_t x = *static_cast<const uint32_t*>(key);
    const uint32_t y = static_cast<st_SERIAL_CLIENTINFO*>(element)->idtag;
    return x < y ? -1 : x > y ? 1 : 0;
}

st_SERIAL_CLIENTINFO* SparesBegin() { return S().cltbuf + S().rowcnt; }
st_SERIAL_CLIENTINFO* SparesEnd() { return S().cltbuf + S().cltcnt; }
BE<uint32_t>& SpareIdWord(const st_SERIAL_CLIENTINFO& c) { return c.membuf[kSerialSpareIdOffset / 4]; }

bool IsRowId(uint32_t id) {
    for (int i = 0; i < S().rowcnt; ++i)
        if (S().cltbuf[i].idtag == id) return true;
    return false;
}

void AdvanceNext() {
    st_SERIAL_CLIENTINFO* c = S().cltnext;
    while (c != SparesEnd() && c->idtag != 0) ++c;
    S().cltnext = c;
}

// Brings the spare records in line with the ids their areas hold, after the main buffer was loaded,
// wiped or restored. An id that a row or an earlier spare already has frees the later area.
void SyncSpares() {
    bool changed = false;
    for (st_SERIAL_CLIENTINFO* c = SparesBegin(); c != SparesEnd(); ++c) changed = changed || c->idtag != SpareIdWord(*c);
    if (!changed) return;
    for (st_SERIAL_CLIENTINFO* c = SparesBegin(); c != SparesEnd(); ++c) {
        uint32_t id = SpareIdWord(*c);
        bool taken = id != 0 && IsRowId(id);
        for (const st_SERIAL_CLIENTINFO* e = SparesBegin(); id != 0 && !taken && e != c; ++e) taken = e->idtag == id;
        if (taken) {
            SpareIdWord(*c) = 0;
            id = 0;
        }
        c->idtag = id;
    }
    st_XORDEREDARRAY& list = S().cltlist;
    list.cnt = 0;
    for (st_SERIAL_CLIENTINFO* c = S().cltbuf; c != SparesEnd(); ++c)
        if (c->idtag != 0) XOrdAppend(&list, c);
    XOrdSort(&list, CompareClients);
    S().cltnext = SparesBegin();
    AdvanceNext();
}

void BuildBuffers(int clientLimit, const st_SERIAL_PERCID_SIZE* sizeinfo) {
    const int n = clientLimit > 0 ? clientLimit : 0;
    int rows = 0;
    while (sizeinfo && sizeinfo[rows].idtag != 0) ++rows;
    if (rows > n) {
        OSReport("xSerialStartup: %d size-table rows but only %d clients; the last %d rows get no area\n", rows, n, rows - n);
        rows = n;
    }
    long long bytes = static_cast<long long>(n - rows) * kSerialSpareBytes;
    for (int i = 0; i < rows; ++i) bytes += (static_cast<long long>(sizeinfo[i].needsize > 0 ? sizeinfo[i].needsize : 0) + 3) & ~3ll;
    if (bytes > INT_MAX) {
        OSReport("xSerialStartup: the client areas need %lld bytes\n", bytes);
        return;
    }

    st_XSERIAL_DATA_PRIV& s = S();
    XOrdInit(&s.cltlist, n, eMemMgrTag_Serializer, 0);
    s.cltbuf = static_cast<st_SERIAL_CLIENTINFO*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(n * sizeof(st_SERIAL_CLIENTINFO)), 0, eMemMgrTag_Serializer));
    s.bitbuf = static_cast<BE<uint32_t>*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(bytes), 0, eMemMgrTag_Serializer));
    g_initbitbuf = static_cast<BE<uint32_t>*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(bytes), 0, eMemMgrTag_Serializer));
    if (!s.cltbuf || !s.bitbuf || !g_initbitbuf) {
        OSReport("xSerialStartup: no memory for %d clients and %lld bytes of client areas\n", n, bytes);
        s.cltbuf = s.cltnext = nullptr;
        s.bitbuf = g_initbitbuf = nullptr;
        return;
    }
    s.buf_bytcnt = static_cast<int>(bytes);
    s.cltcnt = n;
    s.rowcnt = rows;

    int offset = 0;
    for (int i = 0; i < rows; ++i) {
        st_SERIAL_CLIENTINFO& c = s.cltbuf[i];
        c.idtag = sizeinfo[i].idtag;
        c.trueoff = offset;
        c.actsize = ((sizeinfo[i].needsize > 0 ? sizeinfo[i].needsize : 0) + 3) & ~3;
        c.membuf = s.bitbuf + offset / 4;
        XOrdAppend(&s.cltlist, &c);
        offset += c.actsize;
    }
    XOrdSort(&s.cltlist, CompareClients);
    for (st_SERIAL_CLIENTINFO* c = SparesBegin(); c != SparesEnd(); ++c) {
        c->idtag = 0;
        c->trueoff = offset;
        c->actsize = kSerialSpareIdOffset;
        c->membuf = s.bitbuf + offset / 4;
        offset += kSerialSpareBytes;
    }
    s.cltnext = SparesBegin();
}

// Numbers of 2, 4 or 8 bytes go most significant byte first; other elements in memory order.
int MemoryIndex(int byte, int elemSize) {
    const bool number = elemSize == 2 || elemSize == 4 || elemSize == 8;
    return number && std::endian::native == std::endian::little ? elemSize - 1 - byte : byte;
}

int BitCount(long long bits) { return bits > INT_MAX ? INT_MAX : static_cast<int>(bits); }

// Bit n of a big-endian word lies in byte 3 - n / 8 of it, as bit n % 8 of that byte.
unsigned char& BitByte(const st_SERIAL_CLIENTINFO* c, int word, int bit) {
    return reinterpret_cast<unsigned char*>(c->membuf)[word * 4 + 3 - (bit >> 3)];
}

} // namespace

int xSerialStartup(int clientLimit, const st_SERIAL_PERCID_SIZE* sizeinfo) {
    gp_xser_sizeinfo = sizeinfo;
    if (g_serinit++ == 0) {
        std::memset(static_cast<void*>(&g_xserdata), 0, sizeof g_xserdata);
        for (int i = 0; i < 32; ++i) {
            g_tbl_onbit[i] = 1u << i;
            g_tbl_clear[i] = ~(1u << i);
        }
        BuildBuffers(clientLimit, sizeinfo);
    }
    return g_serinit;
}

void xSerialShutdown() { --g_serinit; }

st_SERIAL_CLIENTINFO* XSER_get_client(uint32_t id) {
    SyncSpares();
    st_XSERIAL_DATA_PRIV& s = S();
    const int found = XOrdLookup(&s.cltlist, &id, TestClient);
    if (found >= 0) return static_cast<st_SERIAL_CLIENTINFO*>(s.cltlist.list[found]);
    if (id == 0) {
        OSReport("xSerial: id 0 names no client\n");
        return nullptr;
    }
    st_SERIAL_CLIENTINFO* c = s.cltnext;
    if (!c || c == SparesEnd()) {
        OSReport("xSerial: no client area left for id 0x%08X (%d clients)\n", id, s.cltcnt);
        return nullptr;
    }
    c->idtag = id;
    SpareIdWord(*c) = id;
    XOrdInsert(&s.cltlist, c, CompareClients);
    AdvanceNext();
    return c;
}

void xSerial::setClient(uint32_t id) {
    ctxtdata = XSER_get_client(id);
    idtag = id;
    baseoff = ctxtdata ? ctxtdata->trueoff : 0;
    warned = 0;
    curele = 0;
    bitidx = 0;
    bittally = 0;
}

void xSerial::wrbit(int bit) {
    if (!ctxtdata || ctxtdata->actsize * 8 < bittally + 1) {
        warned = 1;
        return;
    }
    unsigned char& byte = BitByte(ctxtdata, curele, bitidx);
    byte = static_cast<unsigned char>(bit ? byte | g_tbl_onbit[bitidx & 7] : byte & g_tbl_clear[bitidx & 7]);
    if (++bitidx == 32) {
        bitidx = 0;
        ++curele;
    }
    ++bittally;
}

int xSerial::rdbit() {
    if (!ctxtdata || ctxtdata->actsize * 8 < bittally + 1) {
        warned = 1;
        return 0;
    }
    const int bit = (BitByte(ctxtdata, curele, bitidx) & g_tbl_onbit[bitidx & 7]) != 0;
    if (++bitidx == 32) {
        bitidx = 0;
        ++curele;
    }
    ++bittally;
    return bit;
}

int xSerial::Write(const void* data, int elemSize, int count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (count < 0) {
        const long long bits = -static_cast<long long>(count);
        for (long long i = 0; i < bits; ++i) {
            uint32_t word;
            std::memcpy(&word, bytes + (i / 32) * 4, 4);
            wrbit((word >> (i % 32)) & 1);
        }
        return BitCount(bits);
    }
    if (count == 0 || elemSize <= 0) return 0;
    for (int e = 0; e < count; ++e) {
        const unsigned char* element = bytes + static_cast<long long>(e) * elemSize;
        for (int b = 0; b < elemSize; ++b) {
            const unsigned char byte = element[MemoryIndex(b, elemSize)];
            for (int bit = 0; bit < 8; ++bit) wrbit((byte >> bit) & 1);
        }
    }
    return BitCount(static_cast<long long>(elemSize) * count * 8);
}

int xSerial::Read(void* data, int elemSize, int count) {
    auto* bytes = static_cast<unsigned char*>(data);
    if (count < 0) {
        const long long bits = -static_cast<long long>(count);
        for (long long i = 0; i < bits; ++i) {
            unsigned char* at = bytes + (i / 32) * 4;
            uint32_t word;
            std::memcpy(&word, at, 4);
            const uint32_t mask = 1u << (i % 32);
            word = rdbit() ? word | mask : word & ~mask;
            std::memcpy(at, &word, 4);
        }
        return BitCount(bits);
    }
    if (count == 0 || elemSize <= 0) return 0;
    for (int e = 0; e < count; ++e) {
        unsigned char* element = bytes + static_cast<long long>(e) * elemSize;
        for (int b = 0; b < elemSize; ++b) {
            unsigned char& byte = element[MemoryIndex(b, elemSize)];
            for (int bit = 0; bit < 8; ++bit) byte = static_cast<unsigned char>(rdbit() ? byte | (1u << bit) : byte & ~(1u << bit));
        }
    }
    return BitCount(static_cast<long long>(elemSize) * count * 8);
}

int xSerial::Write_b1(int bit) {
    wrbit(bit & 1);
    return 1;
}
int xSerial::Write(char value) { return Write(&value, 1, 1); }
int xSerial::Write(short value) { return Write(&value, 2, 1); }
int xSerial::Write(int value) { return Write(&value, 4, 1); }
int xSerial::Write(long long value) { return Write(&value, 8, 1); }
int xSerial::Write(float value) { return Write(&value, 4, 1); }
int xSerial::Write(const char* data, int count) { return Write(static_cast<const void*>(data), 1, count); }
int xSerial::Write(const unsigned long long* data, int count) { return Write(static_cast<const void*>(data), 8, count); }

int xSerial::Read_b1(int* bit) {
    *bit = (*bit & ~1) | rdbit();
    return 1;
}
int xSerial::Read(char* value) { return Read(value, 1, 1); }
int xSerial::Read(short* value) { return Read(value, 2, 1); }
int xSerial::Read(int* value) { return Read(value, 4, 1); }
int xSerial::Read(long long* value) { return Read(value, 8, 1); }
int xSerial::Read(char* data, int count) { return Read(static_cast<void*>(data), 1, count); }
int xSerial::Read(unsigned long long* data, int count) { return Read(static_cast<void*>(data), 8, count); }

void xSerialTraverse(int (*visitor)(uint32_t id, xSerial* cursor)) {
    SyncSpares();
    st_XORDEREDARRAY& list = g_xserdata.cltlist;
    for (int i = 0; i < list.cnt; ++i) {
        const uint32_t id = static_cast<st_SERIAL_CLIENTINFO*>(list.list[i])->idtag;
        xSerial cursor;
        cursor.setClient(id);
        if (visitor(id, &cursor) == 0) return;
        // The visitor may have brought in new ids: go on after this one wherever it now stands.
        SyncSpares();
        const int at = XOrdLookup(&list, &id, TestClient);
        if (at >= 0) i = at;
    }
}

void xSerialWipeMainBuffer() {
    if (g_xserdata.bitbuf) std::memset(static_cast<void*>(g_xserdata.bitbuf), 0, static_cast<size_t>(g_xserdata.buf_bytcnt));
}

void xSerialSetBackUpBuffer() {
    if (g_initbitbuf) std::memcpy(static_cast<void*>(g_initbitbuf), g_xserdata.bitbuf, static_cast<size_t>(g_xserdata.buf_bytcnt));
}

void xSerialLoadBackUpBuffer() {
    if (g_initbitbuf) std::memcpy(static_cast<void*>(g_xserdata.bitbuf), g_initbitbuf, static_cast<size_t>(g_xserdata.buf_bytcnt));
}
