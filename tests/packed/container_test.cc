// Entry selection in a packed slot: which entry a drive gets, where its data
// starts, where its revision digits are read, and entries that would reach
// past the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "container_writer.h"
#include "image/firmware.h"
#include "image/packed_container.h"

namespace burnlet {
namespace {

using pack::PackedEntryInput;

PackedEntryInput Entry(HardwareId id, std::size_t streamSize,
                       std::array<char, 2> digits = {'4', '2'}) {
  PackedEntryInput entry;
  entry.id = id;
  entry.digits = digits;
  entry.decodedSize = 0x1A0000;
  entry.stream.assign(streamSize, 0x5C);
  return entry;
}

std::vector<std::uint8_t> Slot(const std::vector<PackedEntryInput>& entries) {
  std::vector<std::uint8_t> slot = pack::LayOutPackedImage(entries);
  slot.resize(kImageSlotSize, 0);
  return slot;
}

constexpr HardwareId kIdA = {0x11, 0x22, 0x33};
constexpr HardwareId kIdB = {0x11, 0x22, 0x34};

TEST(PackedContainerTest, DriveGetsTheFirstEntryThatCarriesItsId) {
  struct Case {
    HardwareId first, second, drive;
    int expected;
  };
  const Case cases[] = {
      {kIdA, kIdB, kIdA, 1},
      {kIdA, kIdB, kIdB, 2},
      {kIdA, kIdA, kIdA, 1},  // both match: the first wins
      {kIdA, kIdB, {0x11, 0x23, 0x33}, 0},
      {kIdA, kIdB, {0x10, 0x22, 0x33}, 0},
  };
  for (const Case& c : cases) {
    const auto slot = Slot({Entry(c.first, 100), Entry(c.second, 50)});
    PackedSelection selection;
    EXPECT_EQ(SelectPackedEntryFor(slot, selection, c.drive), c.expected);
  }
}

TEST(PackedContainerTest, SelectionDescribesTheChosenEntry) {
  auto first = Entry(kIdA, 1234, {'1', '7'});
  auto second = Entry(kIdB, 777, {'9', '0'});
  first.decodedSize = 0x1A0000;
  second.decodedSize = 0x1B0020;
  const auto slot = Slot({first, second});
  PackedSelection selection;

  ASSERT_EQ(SelectPackedEntryFor(slot, selection, kIdA), 1);
  EXPECT_EQ(selection.readOffset, 48u);
  EXPECT_EQ(selection.remainingPacked, 1234u);
  EXPECT_EQ(selection.decodedSize, 0x1A0000u);
  EXPECT_EQ(selection.nextEntryOffset, 48u + 1234u);
  EXPECT_EQ(PackedRevisionNumber(slot, selection), 17);

  ASSERT_EQ(SelectPackedEntryFor(slot, selection, kIdB), 2);
  EXPECT_EQ(selection.readOffset, 96u + 1234u);
  EXPECT_EQ(selection.remainingPacked, 777u);
  EXPECT_EQ(selection.decodedSize, 0x1B0020u);
  EXPECT_EQ(PackedRevisionNumber(slot, selection), 90);
}

TEST(PackedContainerTest, BytesBetweenTheIdBytesPlayNoPart) {
  auto slot = Slot({Entry(kIdA, 10)});
  for (std::size_t offset : {15u, 17u, 19u}) slot[offset] = 0xA5;
  PackedSelection selection;
  EXPECT_TRUE(SelectPackedEntry(slot, selection, 1, kIdA));
}

// Revision digits: the last 0xA3 among header bytes 47..32 marks them.
TEST(PackedContainerTest, DigitsFollowTheLastVersionMarker) {
  struct Case {
    std::vector<std::size_t> markers;  // header offsets holding 0xA3
    std::size_t digitsAt;
  };
  const Case cases[] = {
      {{}, 34},                        // no marker: bytes 34 and 35
      {{32}, 35},     {{33, 40}, 43},  // two markers: the later one
      {{47}, 50},                      // digits inside the compressed data
      {{44, 46}, 49},
  };
  for (const Case& c : cases) {
    auto slot = Slot({Entry(kIdA, 64)});
    std::fill(slot.begin() + 32, slot.begin() + 48, 0x00);
    for (std::size_t m : c.markers) slot[m] = 0xA3;
    slot[c.digitsAt] = static_cast<std::uint8_t>(~'6');
    slot[c.digitsAt + 1] = static_cast<std::uint8_t>(~'3');
    PackedSelection selection;
    ASSERT_TRUE(SelectPackedEntry(slot, selection, 1, kIdA));
    EXPECT_EQ(PackedRevisionNumber(slot, selection), 63)
        << "digits at " << c.digitsAt;
  }
}

TEST(PackedContainerTest, RevisionDigitsAreNotChecked) {
  // Like the descriptor's digits: any byte yields a number, in 8 bits.
  auto slot = Slot({Entry(kIdA, 8, {'A', '0'})});
  PackedSelection selection;
  SelectPackedEntry(slot, selection, 1, kIdA);
  EXPECT_EQ(PackedRevisionNumber(slot, selection),
            static_cast<std::uint8_t>(10 * ('A' - '0')));
}

void PutBigEndian32(std::vector<std::uint8_t>& slot, std::size_t at,
                    std::uint32_t value) {
  for (int k = 3; k >= 0; --k, value >>= 8) {
    slot[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
  }
}

// Entries that would reach past the slot are no match, and nothing outside
// the slot is read (the slot is a vector of exactly the slot's size, so a
// sanitizer build catches a stray read). Each case puts the drive's id where
// the second entry's id bytes would be read if the entry were taken, with a
// decoded size that would let it match.
TEST(PackedContainerTest, EntriesPastTheSlotAreNoMatch) {
  struct Case {
    const char* what;
    std::uint32_t firstPackedSize;
    std::optional<std::size_t> idAt;  // an entry offset given kIdB's bytes
    bool markerAt47;
  };
  const Case cases[] = {
      {"second entry starts past the slot", 0x200000, std::nullopt, false},
      {"second header cut off by the slot's end", 0x200000 - 48 - 30,
       0x200000 - 30, false},
      {"next offset would wrap to 0", 0xFFFFFFD0, 0, false},
      {"next offset would wrap to 47", 0xFFFFFFFF, 47, false},
      {"header fits, digits past the slot", 0x200000 - 96, 0x200000 - 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto slot = Slot({Entry(kIdB, 8)});
    PutBigEndian32(slot, 26, c.firstPackedSize);
    if (c.idAt) {
      for (std::size_t k = 0; k < 3; ++k) slot[*c.idAt + 14 + 2 * k] = kIdB[k];
      PutBigEndian32(slot, *c.idAt + 20, 0x1A0000);
      if (c.markerAt47) slot[*c.idAt + 47] = 0xA3;  // digits at 50 and 51
    }
    PackedSelection selection;
    ASSERT_TRUE(SelectPackedEntry(slot, selection, 1, kIdB));
    EXPECT_FALSE(SelectPackedEntry(slot, selection, 2, kIdB));
    PackedRevisionNumber(slot, selection);  // reads nothing past the slot
  }
}

// An entry must decode at least the range the image checksum judges, or the
// checksum would judge bytes it never wrote. In particular the zero padding
// after a single entry is no second entry for a drive whose id is 0.
TEST(PackedContainerTest, EntriesTooSmallToBeCheckedAreNoMatch) {
  constexpr HardwareId kZeroId = {0, 0, 0};
  auto small = Entry(kZeroId, 16);
  small.decodedSize = kChecksumRange - 1;
  auto checked = Entry(kZeroId, 16);
  checked.decodedSize = kChecksumRange;
  struct Case {
    const char* what;
    std::vector<PackedEntryInput> entries;
    int expected;
  };
  const Case cases[] = {
      {"single entry, zeros after it", {Entry(kIdA, 100)}, 0},
      {"second entry one byte short", {Entry(kIdA, 100), small}, 0},
      {"second entry just large enough", {Entry(kIdA, 100), checked}, 2},
  };
  for (const Case& c : cases) {
    const auto slot = Slot(c.entries);
    PackedSelection selection;
    EXPECT_EQ(SelectPackedEntryFor(slot, selection, kZeroId), c.expected)
        << c.what;
  }
}

TEST(PackedContainerTest, SecondEntryEndingAtTheSlotsEndIsFound) {
  auto slot = Slot({Entry(kIdA, 8)});
  PutBigEndian32(slot, 26, 0x200000 - 96);
  const auto header = pack::EntryHeader(Entry(kIdB, 0, {'0', '5'}));
  std::copy(header.begin(), header.end(), slot.end() - 48);
  PackedSelection selection;
  ASSERT_EQ(SelectPackedEntryFor(slot, selection, kIdB), 2);
  EXPECT_EQ(selection.readOffset, 0x200000u);
  EXPECT_EQ(PackedRevisionNumber(slot, selection), 5);
}

// The header's layout, written out byte by byte here: the reader and the
// writer share one description of it, so a wrong offset in that
// description passes every round trip and only a fixture from outside
// catches it.
TEST(PackedContainerTest, WrittenHeaderHasTheKnownLayout) {
  PackedEntryInput entry = Entry({0xA1, 0xB2, 0xC3}, 0x0102, {'3', '7'});
  entry.decodedSize = 0x001A2B3C;
  std::array<std::uint8_t, 48> expected{};
  const std::string_view signature = "KOT PRB643 VX ";
  std::copy(signature.begin(), signature.end(), expected.begin());
  expected[14] = 0xA1;
  expected[16] = 0xB2;
  expected[18] = 0xC3;
  expected[20] = 0x00;
  expected[21] = 0x1A;
  expected[22] = 0x2B;
  expected[23] = 0x3C;
  expected[28] = 0x01;
  expected[29] = 0x02;
  expected[32] = 0xA3;
  expected[35] = static_cast<std::uint8_t>(~std::uint8_t{'3'});
  expected[36] = static_cast<std::uint8_t>(~std::uint8_t{'7'});
  EXPECT_EQ(pack::EntryHeader(entry), expected);
}

// Where the header of an entry would lie: the id bytes read 0 past the
// slot, and an entry is present when any byte of its header that lies in
// the slot is not 0 (the byte right behind the header plays no part).
TEST(PackedContainerTest, EntryIdAndPresenceAtTheSlotsEnd) {
  struct Case {
    const char* what;
    std::size_t nonZeroAt;  // the one byte set to 0x5A
    std::uint64_t offset;   // where the entry is looked for
    bool present;
    HardwareId id;
  };
  constexpr std::size_t kEnd = kImageSlotSize;
  const Case cases[] = {
      {"first header byte", 0x1000, 0x1000, true, {0, 0, 0}},
      {"last header byte", 0x1000 + 47, 0x1000, true, {0, 0, 0}},
      {"byte behind the header", 0x1000 + 48, 0x1000, false, {0, 0, 0}},
      {"byte before the header", 0x1000 - 1, 0x1000, false, {0, 0, 0}},
      {"id bytes", 0x1000 + 16, 0x1000, true, {0, 0x5A, 0}},
      {"header cut by the slot's end", kEnd - 1, kEnd - 20, true, {0, 0, 0}},
      {"id past the slot's end reads 0",
       kEnd - 1,
       kEnd - 15,
       true,
       {0x5A, 0, 0}},
      {"at the slot's end", kEnd - 1, kEnd, false, {0, 0, 0}},
      {"past the slot's end", kEnd - 1, kEnd + 48, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> slot(kImageSlotSize, 0);
    slot[c.nonZeroAt] = 0x5A;
    EXPECT_EQ(PackedEntryPresent(slot, c.offset), c.present);
    EXPECT_EQ(PackedEntryId(slot, c.offset), c.id);
  }
}

}  // namespace
}  // namespace burnlet
