// Lazy LZ77 parsing over the match finder.
#include "lz_parser.h"

#include "match_finder.h"

namespace burnlet::pack {

std::vector<Token> ParseTokens(std::span<const std::uint8_t> input,
                               unsigned searchDepth) {
  std::vector<Token> tokens;
  if (input.empty()) return tokens;
  MatchFinder finder(input, searchDepth);
  const std::size_t n = input.size();
  std::size_t pos = 0;
  Match current = finder.Find(0);
  finder.Insert(0);
  // At the top of the loop, current is the match at pos and pos is inserted.
  while (pos < n) {
    if (current.length >= kMinMatch && pos + 1 < n) {
      const Match next = finder.Find(pos + 1);
      finder.Insert(pos + 1);
      if (next.length > current.length) {
        tokens.push_back(Token::Literal(input[pos]));
        ++pos;
        current = next;
        continue;
      }
    }
    std::size_t advance = 1;
    if (current.length >= kMinMatch) {
      tokens.push_back(Token::Copy(current.length, current.distance));
      advance = current.length;
      for (std::size_t p = pos + 2; p < pos + advance; ++p) finder.Insert(p);
    } else {
      tokens.push_back(Token::Literal(input[pos]));
    }
    pos += advance;
    if (pos < n) {
      current = finder.Find(pos);
      finder.Insert(pos);
    }
  }
  return tokens;
}

}  // namespace burnlet::pack
