// The readers of the drives' replies.
#include "commands/replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace burnlet::testing {
namespace {

TEST(DriveItemText, TakesVendorProductAndRevisionUpToAZeroByte) {
  std::vector<std::uint8_t> inquiry(36, 0);
  const std::string full = "LUMETRA DVD-RW PRB644   TB10";
  std::copy(full.begin(), full.end(), inquiry.begin() + 8);
  EXPECT_EQ(DriveItemText(inquiry), full);
  inquiry[8 + 14] = 0;
  EXPECT_EQ(DriveItemText(inquiry), "LUMETRA DVD-RW");
  inquiry[8] = 0;
  EXPECT_EQ(DriveItemText(inquiry), "");
}

// Bytes 8 to 35 of a whole reply are printable ASCII, blank-padded: every
// one of them at byte 35 shows the revision whole, and only a zero, which
// is what a reply cut before its end leaves there, does not. Byte 4, the
// additional length, plays no part.
TEST(InquiryRevisionArrived, EveryPrintableLastByteAndNotZero) {
  std::vector<std::uint8_t> inquiry(36, 0);
  for (int c = 0x20; c <= 0x7E; ++c) {
    inquiry[35] = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(InquiryRevisionArrived(inquiry)) << c;
  }
  const std::string cutShort = "LUMETRA DVD-RW PRB644   TB1";
  std::copy(cutShort.begin(), cutShort.end(), inquiry.begin() + 8);
  inquiry[35] = 0;
  inquiry[4] = 31;
  EXPECT_FALSE(InquiryRevisionArrived(inquiry));
  inquiry[35] = '0';
  inquiry[4] = 0;
  EXPECT_TRUE(InquiryRevisionArrived(inquiry));
}

std::vector<std::uint8_t> VendorRead(std::uint8_t b122, std::uint8_t b124,
                                     std::uint8_t b126, std::uint8_t b127) {
  std::vector<std::uint8_t> reply(128, 0);
  reply[122] = b122;
  reply[124] = b124;
  reply[126] = b126;
  reply[127] = b127;
  return reply;
}

// Read into a cleared area the id counts when byte 126 or 127 is not zero;
// read into an area filled with 0xFF, when byte 126 reads zero.
TEST(HardwareIdReaders, CountOnlyAnIdThatArrived) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> reply;
    std::optional<HardwareId> cleared;
    std::optional<HardwareId> filled;
  };
  const HardwareId id = {0x11, 0x22, 0x33};
  const HardwareId zeroLast = {0x11, 0x22, 0x00};
  const std::vector<Case> cases = {
      {"id with byte 126 set", VendorRead(0x11, 0x22, 0x33, 0), id,
       std::nullopt},
      {"byte 126 zero, byte 127 set", VendorRead(0x11, 0x22, 0, 0x01), zeroLast,
       zeroLast},
      {"bytes 126 and 127 zero", VendorRead(0x11, 0x22, 0, 0), std::nullopt,
       zeroLast},
      {"all zero", VendorRead(0, 0, 0, 0), std::nullopt, HardwareId{0, 0, 0}},
      {"byte 126 left at the fill", VendorRead(0x11, 0x22, 0xFF, 0xFF),
       HardwareId{0x11, 0x22, 0xFF}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HardwareIdIfArrived(c.reply), c.cleared);
    EXPECT_EQ(HardwareIdInFilledReply(c.reply), c.filled);
  }
}

}  // namespace
}  // namespace burnlet::testing
