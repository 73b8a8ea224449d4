// Reading a deflated member, with its look-up and its checksum, against zlib's bare inflate of the same bytes.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>

#include "base/math/random.h"
#include "engine/common/files/files.h"
#include "tests/support/core/test_core.h"

namespace {

/// The member's data follows the local header and the one-letter name.
constexpr size_t kDataOffset = 31;

/// Noisy gradients, which pack about as well as a texture does.
std::string TextureLikeBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i / 300 + i % 3 * 40 + BG_Rand15() % 6);
    return bytes;
}

void Inflate(std::string& pak, std::string& out) {
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(pak.data() + kDataOffset);
    stream.avail_in = static_cast<uInt>(pak.size() - kDataOffset);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
}

/// The shortest time is the one least disturbed by whatever else the machine does.
template <typename Work>
void KeepShortest(double& shortest, Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    shortest = std::min(shortest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void ReadDeflatedMember(benchmark::State& state) {
    TestCore core;
    std::string contents = TextureLikeBytes(static_cast<size_t>(state.range(0)));
    std::string pak = MakePak({{"f", contents}});
    core.AddPak("a.pk3", {{"f", contents}});

    double engine = 1e9;
    double zlib = 1e9;
    for (auto _ : state) {
        KeepShortest(engine, [] { benchmark::DoNotOptimize(FileContents("f").Bytes().size()); });
        KeepShortest(zlib, [&] { Inflate(pak, contents); });
    }
    state.counters["MB_per_second"] = static_cast<double>(contents.size()) / engine / 1e6;
    state.counters["times_inflate"] = engine / zlib;
}
BENCHMARK(ReadDeflatedMember)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
