// Hash-chain match search. Every position is linked to the previous one
// with the same 3-byte hash; a chain is followed from the newest entry
// until it leaves the window or the search depth is spent.
#include "match_finder.h"

#include <algorithm>

namespace burnlet::pack {

MatchFinder::MatchFinder(std::span<const std::uint8_t> input,
                         unsigned searchDepth)
    : input_(input),
      searchDepth_(searchDepth),
      head_(std::size_t{1} << kHashBits, -1),
      prev_(kWindowSize, -1) {}

std::uint32_t MatchFinder::Hash(std::size_t pos) const {
  const std::uint32_t key = (std::uint32_t{input_[pos]} << 16) |
                            (std::uint32_t{input_[pos + 1]} << 8) |
                            input_[pos + 2];
  return (key * 2654435761u) >> (32 - kHashBits);
}

template <typename Found>
void MatchFinder::Walk(std::size_t pos, Found found) const {
  if (pos + kMinMatch > input_.size()) return;
  const std::size_t limit =
      std::min<std::size_t>(kMaxMatch, input_.size() - pos);
  const std::uint8_t* here = input_.data() + pos;
  unsigned best = 0;
  std::int64_t candidate = head_[Hash(pos)];
  for (unsigned depth = 0; depth < searchDepth_ && candidate >= 0; ++depth) {
    const auto from = static_cast<std::size_t>(candidate);
    if (pos - from > kWindowSize) break;
    const std::uint8_t* there = input_.data() + from;
    // Only a candidate that beats the best so far at its last byte can win.
    if (best == 0 || there[best] == here[best]) {
      unsigned length = 0;
      while (length < limit && there[length] == here[length]) ++length;
      if (length > best && length >= kMinMatch) {
        best = length;
        found(Match{length, static_cast<unsigned>(pos - from)});
        if (length == limit) break;
      }
    }
    const std::int64_t next = prev_[from % kWindowSize];
    if (next >= candidate) break;
    candidate = next;
  }
}

Match MatchFinder::Find(std::size_t pos) const {
  Match best;
  Walk(pos, [&](const Match& m) { best = m; });
  return best;
}

void MatchFinder::FindAll(std::size_t pos, std::vector<Match>& matches) const {
  matches.clear();
  Walk(pos, [&](const Match& m) { matches.push_back(m); });
}

void MatchFinder::Insert(std::size_t pos) {
  if (pos + kMinMatch > input_.size()) return;
  const std::uint32_t h = Hash(pos);
  prev_[pos % kWindowSize] = head_[h];
  head_[h] = static_cast<std::int64_t>(pos);
}

}  // namespace burnlet::pack
