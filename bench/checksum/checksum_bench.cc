// The checksum over the 0x19FFFC counted bytes should take no more than
// twice as long as copying those bytes with memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/firmware.h"

namespace {

std::vector<std::uint8_t> Image() {
  std::vector<std::uint8_t> image(burnlet::kMainImageSize);
  std::uint32_t seed = 12345;
  for (auto& byte : image) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(seed >> 24);
  }
  return image;
}

void BM_ImageChecksumRule(benchmark::State& state) {
  const auto image = Image();
  for (auto _ : state) {
    benchmark::DoNotOptimize(burnlet::ImageChecksumRule(image));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(burnlet::kChecksumRange));
}
BENCHMARK(BM_ImageChecksumRule);

void BM_MemcpySameBytes(benchmark::State& state) {
  const auto image = Image();
  std::vector<std::uint8_t> copy(image.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.data(), burnlet::kChecksumRange);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(burnlet::kChecksumRange));
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace

BENCHMARK_MAIN();
