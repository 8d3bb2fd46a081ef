// Where a program file carries its firmware. The build step lays down the
// marker, the 2 MiB image slot and the 32-byte descriptor back to back; the
// marker text also occurs elsewhere in a program (its own code names it), so
// a copy counts as a slot only when a descriptor that passes the firmware
// check follows it, 0x200000 bytes on, as the program's start-up requires;
// and, where asked for, when the slot and the descriptor are all zero: the
// release's template, which burnlet-embed --into fills.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace burnlet {

struct SlotScan {
  // File offsets of the markers of the slots found, in file order.
  std::vector<std::size_t> markers;
  // For a marker followed by a whole slot whose firmware fails the check:
  // the last such refusal, which tells why a file holds no slot.
  std::optional<std::string> refusal;
};

// Whether the template's empty slot counts as a slot.
enum class TemplateSlots { kPassOver, kCount };

SlotScan FindFirmwareSlots(std::span<const std::uint8_t> file,
                           TemplateSlots templates = TemplateSlots::kPassOver);

}  // namespace burnlet
