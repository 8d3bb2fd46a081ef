// A small stand-in for a built program: a PE32 file with the headers
// burnlet-embed reads, an .rdata section holding the given bytes (the
// blob, among stand-in code) and an .rsrc section holding version strings
// laid out as the resource compiler lays them out. It also records where
// each string's value lies and where the checksum and the certificate
// entry are, so that the tests read the result on their own terms.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace burnlet::testing {

struct PeFixture {
  std::vector<std::uint8_t> bytes;
  std::size_t rdataOffset = 0;  // where the given bytes begin
  std::size_t checksumField = 0;
  std::size_t certificateEntry = 0;
  // Each key's value: file offset and width in characters (no NUL).
  std::map<std::string, std::pair<std::size_t, std::size_t>> values;
};

inline void Put16(std::vector<std::uint8_t>& b, std::size_t at,
                  std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void Put32(std::vector<std::uint8_t>& b, std::size_t at,
                  std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

inline std::size_t Align(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

// strings: key and value (ASCII), each value reserved at its own length.
inline PeFixture MakePeFixture(
    const std::vector<std::uint8_t>& rdata,
    const std::vector<std::pair<std::string, std::string>>& strings) {
  PeFixture f;
  constexpr std::size_t kPe = 0x80, kOptional = kPe + 24;
  constexpr std::size_t kOptionalSize = 96 + 16 * 8;
  constexpr std::size_t kSections = kOptional + kOptionalSize;
  f.rdataOffset = 0x200;
  const std::size_t rsrcOffset = f.rdataOffset + Align(rdata.size(), 0x200);
  std::vector<std::uint8_t> rsrc;
  for (const auto& [key, value] : strings) {
    const std::size_t start = rsrc.size();
    const std::size_t keyEnd = start + 6 + 2 * (key.size() + 1);
    const std::size_t valueAt = start + Align(keyEnd - start, 4);
    const std::size_t end = valueAt + 2 * (value.size() + 1);
    rsrc.resize(Align(end, 4), 0);
    Put16(rsrc, start, static_cast<std::uint32_t>(end - start));
    Put16(rsrc, start + 2, static_cast<std::uint32_t>(value.size() + 1));
    Put16(rsrc, start + 4, 1);
    for (std::size_t k = 0; k < key.size(); ++k) {
      Put16(rsrc, start + 6 + 2 * k, static_cast<std::uint8_t>(key[k]));
    }
    for (std::size_t k = 0; k < value.size(); ++k) {
      Put16(rsrc, valueAt + 2 * k, static_cast<std::uint8_t>(value[k]));
    }
    f.values[key] = {rsrcOffset + valueAt, value.size()};
  }
  const std::size_t rsrcSize = Align(rsrc.size(), 0x200);
  f.bytes.assign(rsrcOffset + rsrcSize, 0);
  f.bytes[0] = 'M';
  f.bytes[1] = 'Z';
  Put32(f.bytes, 0x3C, kPe);
  f.bytes[kPe] = 'P';
  f.bytes[kPe + 1] = 'E';
  Put16(f.bytes, kPe + 4, 0x14C);  // i386
  Put16(f.bytes, kPe + 6, 2);      // sections
  Put16(f.bytes, kPe + 20, kOptionalSize);
  Put16(f.bytes, kOptional, 0x10B);
  Put32(f.bytes, kOptional + 92, 16);
  f.checksumField = kOptional + 64;
  f.certificateEntry = kOptional + 96 + 4 * 8;
  const auto section = [&](std::size_t at, const char* name, std::size_t offset,
                           std::size_t size) {
    for (std::size_t k = 0; name[k] != 0; ++k) {
      f.bytes[at + k] = static_cast<std::uint8_t>(name[k]);
    }
    Put32(f.bytes, at + 16, static_cast<std::uint32_t>(size));
    Put32(f.bytes, at + 20, static_cast<std::uint32_t>(offset));
  };
  section(kSections, ".rdata", f.rdataOffset, Align(rdata.size(), 0x200));
  section(kSections + 40, ".rsrc", rsrcOffset, rsrcSize);
  std::copy(rdata.begin(), rdata.end(), f.bytes.begin() + 0x200);
  std::copy(rsrc.begin(), rsrc.end(),
            f.bytes.begin() + static_cast<std::ptrdiff_t>(rsrcOffset));
  return f;
}

// The header checksum, restated from Windows' rule: every 16-bit word
// (the checksum field as zero, an odd last byte with a zero high byte)
// summed in full, the carries folded back in at the end, plus the length.
inline std::uint32_t ExpectedChecksum(const std::vector<std::uint8_t>& file,
                                      std::size_t checksumField) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < file.size(); at += 2) {
    std::uint32_t low = file[at];
    std::uint32_t high = at + 1 < file.size() ? file[at + 1] : 0;
    if (at >= checksumField && at < checksumField + 4) low = high = 0;
    sum += low | high << 8;
  }
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + file.size());
}

inline std::uint32_t Read32At(const std::vector<std::uint8_t>& b,
                              std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                    b[at + 3] << 24);
}

// A value's text, trailing spaces left in.
inline std::string ValueAt(const PeFixture& f,
                           const std::vector<std::uint8_t>& file,
                           const std::string& key) {
  const auto [offset, width] = f.values.at(key);
  std::string text;
  for (std::size_t k = 0; k < width; ++k) {
    text += static_cast<char>(file[offset + 2 * k]);
  }
  return text;
}

}  // namespace burnlet::testing
