// Decodes a "-lh4-" stream with lhasa, an independent decoder of the format
// our packer writes and our program decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace burnlet::testing {

// Decodes the stream into `out`, at most out.size() bytes; returns how many
// bytes lhasa gave (fewer when the stream ends or is damaged, 0 when lhasa
// has no decoder for the format).
std::size_t DecodeWithLhasa(std::span<const std::uint8_t> stream,
                            std::span<std::uint8_t> out);

}  // namespace burnlet::testing
