// Defines the symbols of image/embedded_firmware.h from the blob that
// burnlet-embed wrote (BURNLET_FIRMWARE_BLOB, its path). The three pieces
// come from one blob in one read-only section of one assembler block, so
// they lie back to back in the program file: marker, slot, descriptor.
#include "image/embedded_firmware.h"

#ifndef BURNLET_FIRMWARE_BLOB
#error "BURNLET_FIRMWARE_BLOB must name the blob that burnlet-embed wrote"
#endif

// clang-format off
// C symbols carry an underscore in front on 32-bit Windows and none on ELF.
#define BURNLET_TEXT(x) BURNLET_TEXT_(x)
#define BURNLET_TEXT_(x) #x
#define BURNLET_SYMBOL(name) BURNLET_TEXT(__USER_LABEL_PREFIX__) #name

// PE assemblers keep no section stack: the block goes back to .text, where
// the compiler left it (this file has no code or data of its own).
#if defined(_WIN32)
#define BURNLET_READ_ONLY_BEGIN ".section .rdata,\"dr\"\n"
#define BURNLET_READ_ONLY_END ".text\n"
#define BURNLET_DATA_SYMBOL(name, size) \
  ".globl " BURNLET_SYMBOL(name) "\n" \
  BURNLET_SYMBOL(name) ":\n"
#else
#define BURNLET_READ_ONLY_BEGIN ".pushsection .rodata,\"a\"\n"
#define BURNLET_READ_ONLY_END ".popsection\n"
#define BURNLET_DATA_SYMBOL(name, size) \
  ".globl " BURNLET_SYMBOL(name) "\n" \
  ".type " BURNLET_SYMBOL(name) ", @object\n" \
  ".size " BURNLET_SYMBOL(name) ", " #size "\n" \
  BURNLET_SYMBOL(name) ":\n"
#endif

// Blob offsets: marker 0 (6 bytes), slot 6 (0x200000), descriptor 0x200006.
__asm__(
    BURNLET_READ_ONLY_BEGIN
    ".balign 16\n"
    BURNLET_DATA_SYMBOL(burnlet_image_marker, 6)
    ".incbin \"" BURNLET_FIRMWARE_BLOB "\", 0, 6\n"
    BURNLET_DATA_SYMBOL(burnlet_image_slot, 0x200000)
    ".incbin \"" BURNLET_FIRMWARE_BLOB "\", 6, 0x200000\n"
    BURNLET_DATA_SYMBOL(burnlet_firmware_descriptor, 32)
    ".incbin \"" BURNLET_FIRMWARE_BLOB "\", 0x200006, 32\n"
    BURNLET_READ_ONLY_END);
// clang-format on
