// The serializer's cost per client: a scene's state written and read back bit by bit, and the
// lookup of a client by id.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zMain.h"

#include <benchmark/benchmark.h>

namespace {

void Start() {
    if (g_serinit == 0) {
        xMemInitAllocList();
        xSerialStartup(80, g_xser_sizeinfo);
    }
}

// A scene area filled with 256 ints (1,024 bytes), as the objects of a level leave it.
void BM_SerialWriteScene(benchmark::State& state) {
    Start();
    const uint32_t id = xSerialMakeId("JU01");
    for (auto _ : state) {
        xSerial s;
        s.setClient(id);
        for (int i = 0; i < 256; ++i) s.Write(i);
        benchmark::DoNotOptimize(s.bittally);
    }
    state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_SerialWriteScene);

void BM_SerialReadScene(benchmark::State& state) {
    Start();
    const uint32_t id = xSerialMakeId("JU01");
    for (auto _ : state) {
        xSerial s;
        s.setClient(id);
        int sum = 0;
        for (int i = 0; i < 256; ++i) {
            int v;
            s.Read(&v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_SerialReadScene);

// Binding a cursor: the lookup among the size table's rows and the given-out spare areas.
void BM_SerialSetClient(benchmark::State& state) {
    Start();
    for (uint32_t i = 0; i < 40; ++i) XSER_get_client(0x10000 + i);
    const uint32_t ids[] = {xSerialMakeId("PLYE"), xSerialMakeId("SKM3"), 0x10000 + 17, xSerialMakeId("GLBL")};
    int n = 0;
    for (auto _ : state) {
        xSerial s;
        s.setClient(ids[n++ & 3]);
        benchmark::DoNotOptimize(s.ctxtdata);
    }
}
BENCHMARK(BM_SerialSetClient);

} // namespace
