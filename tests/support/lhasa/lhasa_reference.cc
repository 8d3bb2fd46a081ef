// Feeds a stream held in memory to lhasa's decoder and reads it out whole.
#include "lhasa_reference.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <lha_decoder.h>
}

namespace burnlet::testing {
namespace {

struct Feed {
  std::span<const std::uint8_t> stream;
  std::size_t pos = 0;
};

std::size_t ReadFeed(void* buf, std::size_t len, void* data) {
  auto* feed = static_cast<Feed*>(data);
  const std::size_t n = std::min(len, feed->stream.size() - feed->pos);
  std::memcpy(buf, feed->stream.data() + feed->pos, n);
  feed->pos += n;
  return n;
}

}  // namespace

std::size_t DecodeWithLhasa(std::span<const std::uint8_t> stream,
                            std::span<std::uint8_t> out) {
  char name[] = "-lh4-";
  LHADecoderType* type = lha_decoder_for_name(name);
  if (type == nullptr) return 0;
  Feed feed{stream};
  LHADecoder* decoder = lha_decoder_new(type, ReadFeed, &feed, out.size());
  if (decoder == nullptr) return 0;
  std::size_t got = 0;
  while (got < out.size()) {
    const std::size_t n =
        lha_decoder_read(decoder, out.data() + got, out.size() - got);
    if (n == 0) break;
    got += n;
  }
  lha_decoder_free(decoder);
  return got;
}

}  // namespace burnlet::testing
