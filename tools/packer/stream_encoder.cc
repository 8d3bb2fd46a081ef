// Parses the whole input, then writes the symbols in blocks. The last block
// holds exactly the remaining symbols, so a decoder that stops at the
// decoded size ends with no block symbols left over.
#include "stream_encoder.h"

#include <algorithm>

#include "bit_writer.h"
#include "block_encoder.h"
#include "lz_parser.h"
#include "optimal_parser.h"

namespace burnlet::pack {

std::vector<std::uint8_t> EncodeStream(std::span<const std::uint8_t> input,
                                       const EncoderOptions& options) {
  const std::vector<Token> tokens =
      options.optimalPasses == 0
          ? ParseTokens(input, options.searchDepth)
          : ParseTokensOptimal(input, options.searchDepth,
                               options.optimalPasses);
  const std::size_t perBlock =
      std::clamp<std::size_t>(options.blockSymbols, 1, kMaxBlockSymbols);
  BitWriter out;
  for (std::size_t first = 0; first < tokens.size(); first += perBlock) {
    const std::size_t count = std::min(perBlock, tokens.size() - first);
    WriteBlock(std::span(tokens).subspan(first, count), out);
  }
  return out.Finish();
}

}  // namespace burnlet::pack
