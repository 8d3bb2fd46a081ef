// The demo image generator. A made-up 16-bit big-endian instruction set
// gives the code its repetitive-but-not-uniform texture; tables, message
// strings and erased-flash runs fill the rest. A fixed-seed xorshift
// generator and fixed-width arithmetic keep the bytes the same everywhere.
#include "demo_image.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "image/family_table.h"
#include "image/firmware.h"

namespace burnlet {
namespace {

constexpr std::uint8_t kErased = 0xFF;

class Random {
 public:
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t Below(std::uint32_t bound) { return Next() % bound; }

 private:
  std::uint32_t state_ = 0x2545F491u;
};

// Appends to the image up to a fixed end; writes past it are dropped.
class Writer {
 public:
  Writer(std::vector<std::uint8_t>& image, std::size_t end)
      : image_(image), end_(end) {}

  bool Full() const { return at_ >= end_; }
  std::size_t At() const { return at_; }
  void Byte(std::uint32_t value) {
    if (!Full()) image_[at_] = static_cast<std::uint8_t>(value);
    ++at_;
  }
  void Word(std::uint32_t value) {
    Byte(value >> 8);
    Byte(value);
  }
  void Long(std::uint32_t value) {
    Word(value >> 16);
    Word(value);
  }
  void Text(std::string_view text) {
    for (char c : text) Byte(static_cast<std::uint8_t>(c));
    Byte(0);
  }
  void SkipTo(std::size_t offset) { at_ = offset; }
  void AlignWith(std::size_t alignment, std::uint8_t fill) {
    while (at_ % alignment != 0) Byte(fill);
  }
  void Fill(std::size_t count, std::uint8_t fill) {
    for (std::size_t i = 0; i < count && !Full(); ++i) Byte(fill);
  }

 private:
  std::vector<std::uint8_t>& image_;
  std::size_t end_;
  std::size_t at_ = 0;
};

// Instruction words: opcode in the top four bits, then two register fields
// (mostly the low registers, as compiled code uses them) and a small operand.
std::uint32_t Register(Random& random) {
  return random.Below(4) == 0 ? 4 + random.Below(4) : random.Below(4);
}

void Instruction(Writer& out, Random& random) {
  const std::uint32_t kind = random.Below(16);
  const std::uint32_t rd = Register(random);
  const std::uint32_t rs = Register(random);
  if (kind < 4) {  // move
    out.Word(0x1000 | rd << 8 | rs << 4);
  } else if (kind < 7) {  // add small immediate
    out.Word(0x2000 | rd << 8 | (random.Below(4) * 4));
  } else if (kind < 10) {  // load from a small frame offset
    out.Word(0x3000 | rd << 8 | rs << 4 | random.Below(4) * 2);
  } else if (kind < 12) {  // store
    out.Word(0x4000 | rd << 8 | rs << 4 | random.Below(4) * 2);
  } else if (kind < 13) {  // compare and branch back a little
    out.Word(0x5000 | rd << 8 | rs << 4);
    out.Word(0x6000 | (0x100 - 2 * (2 + random.Below(12))));
  } else if (kind < 15) {  // call a routine near the start of the flash
    out.Word(0x7000);
    out.Word(0x0400 + random.Below(64) * 0x40);
  } else {  // load a 16-bit constant
    out.Word(0x8000 | rd << 8);
    out.Word(random.Below(8) == 0 ? random.Below(0x10000) : random.Below(16));
  }
}

void Routine(Writer& out, Random& random) {
  out.Word(0x90F0);  // save registers 4..7
  const std::uint32_t length = 6 + random.Below(40);
  for (std::uint32_t i = 0; i < length && !out.Full(); ++i) {
    Instruction(out, random);
  }
  out.Word(0xA0F0);  // restore them
  out.Word(0x0F00);  // return
  out.AlignWith(16, 0x00);
}

void CodeSection(Writer& out, Random& random, std::size_t end) {
  while (out.At() < end && !out.Full()) Routine(out, random);
}

// A jump table, a rising 16-bit table and a CRC-8 table, one of them.
void TableSection(Writer& out, Random& random) {
  switch (random.Below(3)) {
    case 0: {
      std::uint32_t address = 0x00010000 + random.Below(0x100) * 0x100;
      for (int i = 0; i < 64; ++i) {
        out.Long(address);
        address += 0x10 * (1 + random.Below(8));
      }
      break;
    }
    case 1: {
      const std::uint32_t step = 1 + random.Below(64);
      for (std::uint32_t i = 0; i < 256; ++i) out.Word(i * step);
      break;
    }
    default:
      for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) {
          crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) : (crc << 1);
        }
        out.Byte(crc);
      }
  }
  out.AlignWith(16, kErased);
}

void StringSection(Writer& out, Random& random) {
  constexpr std::string_view kMessages[] = {
      "Burnlet demo firmware - not for a real drive",
      "Loader ready",
      "Flash erase error",
      "Flash write error",
      "Servo calibration",
      "Laser power table",
      "Tray open",
      "Tray closed",
      "Medium not present",
      "Read buffer overrun",
      "Write strategy %02X",
      "Media id %s",
  };
  const std::uint32_t count = 4 + random.Below(12);
  for (std::uint32_t i = 0; i < count; ++i) {
    out.Text(kMessages[random.Below(std::size(kMessages))]);
  }
  out.AlignWith(16, 0x00);
}

// The reset and interrupt vectors, then the banner.
void Header(Writer& out) {
  for (std::uint32_t vector = 0; vector < 16; ++vector) {
    out.Long(0x00000400 + vector * 0x40);
  }
  out.Text(kDemoBanner);
  out.AlignWith(0x400, kErased);
}

void Body(Writer& out, Random& random) {
  while (!out.Full()) {
    const std::uint32_t kind = random.Below(20);
    if (kind < 11) {
      CodeSection(out, random, out.At() + 0x800 + random.Below(0x4000));
    } else if (kind < 14) {
      TableSection(out, random);
    } else if (kind < 16) {
      StringSection(out, random);
    } else {
      out.Fill(0x100 + random.Below(0x2000), kErased);
      out.AlignWith(16, kErased);
    }
  }
}

// Every byte an update compares with its reference byte holds it, so that a
// build of any family may carry the image.
void HoldReferenceBytes(std::vector<std::uint8_t>& image) {
  for (const FamilyRow& row : kFamilyTable) {
    for (const RegionPlan& region : row.regions) {
      const auto& check = region.reference;
      if (check && check->offset < image.size()) {
        image[check->offset] = kReferenceByte;
      }
    }
  }
}

}  // namespace

bool IsDemoImage(std::span<const std::uint8_t> image) {
  if (image.size() < kDemoBannerOffset + kDemoBanner.size()) return false;
  return std::equal(
      kDemoBanner.begin(), kDemoBanner.end(), image.begin() + kDemoBannerOffset,
      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

std::vector<std::uint8_t> MakeDemoImage(std::size_t length) {
  length = std::clamp(length, kDemoImageMinLength, kDemoImageMaxLength);
  std::vector<std::uint8_t> image(length, kErased);
  Writer out(image, kChecksumRange);
  Random random;
  Header(out);
  Body(out, random);
  if (length > kMainImageSize) {
    // The family C second region and whatever lies before it.
    Writer rest(image, length);
    rest.SkipTo(kMainImageSize);
    Body(rest, random);
  }
  HoldReferenceBytes(image);
  SealChecksum(image);
  return image;
}

}  // namespace burnlet
