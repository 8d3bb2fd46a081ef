// Decode throughput of a 0x1A0000-byte firmware image: our decoder against
// lhasa's "-lh4-" decoder on the same stream, in the same run. The stream is
// made by our packer from the demo firmware image that the default build
// carries; the compression ratio is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <span>
#include <vector>

#include "container_writer.h"
#include "demo_image.h"
#include "image/firmware.h"
#include "image/packed_container.h"
#include "image/packed_decoder.h"
#include "lhasa_reference.h"
#include "stream_encoder.h"

namespace {

struct Fixture {
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> slot;
};

const Fixture& Sample() {
  static const Fixture fixture = [] {
    Fixture f;
    f.image = burnlet::MakeDemoImage(burnlet::kMainImageSize);
    burnlet::pack::PackedEntryInput entry;
    entry.decodedSize = static_cast<std::uint32_t>(f.image.size());
    entry.stream = burnlet::pack::EncodeStream(f.image);
    f.stream = entry.stream;
    f.slot = burnlet::pack::LayOutPackedImage({&entry, 1});
    f.slot.resize(burnlet::kImageSlotSize, 0);
    return f;
  }();
  return fixture;
}

void SetCounters(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(f.image.size()));
  state.counters["ratio_percent"] = 100.0 *
                                    static_cast<double>(f.stream.size()) /
                                    static_cast<double>(f.image.size());
}

void BM_DecodePackedImage(benchmark::State& state) {
  const Fixture& f = Sample();
  burnlet::PackedSelection selection;
  burnlet::SelectPackedEntry(f.slot, selection, 1, burnlet::HardwareId{});
  std::vector<std::uint8_t> decoded(burnlet::kDecodedImageSize);
  std::ostream discard(nullptr);
  burnlet::PackedDecoder decoder;
  for (auto _ : state) {
    const bool ok =
        decoder.DecodePackedImage(f.slot, selection, decoded, discard, discard);
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  if (!std::equal(f.image.begin(), f.image.end(), decoded.begin())) {
    state.SkipWithError("decoded image differs");
  }
  SetCounters(state, f);
}
BENCHMARK(BM_DecodePackedImage)->Unit(benchmark::kMillisecond);

void BM_DecodeLhasaLh4(benchmark::State& state) {
  const Fixture& f = Sample();
  std::vector<std::uint8_t> decoded(f.image.size());
  std::size_t got = 0;
  for (auto _ : state) {
    got = burnlet::testing::DecodeWithLhasa(f.stream, decoded);
    benchmark::ClobberMemory();
  }
  if (got != decoded.size() || decoded != f.image) {
    state.SkipWithError("decoded image differs");
  }
  SetCounters(state, f);
}
BENCHMARK(BM_DecodeLhasaLh4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
