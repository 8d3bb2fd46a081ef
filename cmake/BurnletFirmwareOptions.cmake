# Build options: the firmware file and the descriptor values it is carried
# with. Numbers are decimal or 0x hex. The embedder refuses, and so fails the
# build, whatever could not be flashed safely (see the README).
set(BURNLET_FIRMWARE "" CACHE FILEPATH
    "Firmware image to carry, raw or packed; empty: the generated demo image")
set(BURNLET_MODEL "PRB-644" CACHE STRING "Descriptor ModelName")
set(BURNLET_REVISION "TA34" CACHE STRING
    "Descriptor Revision: two letters and two digits")
set(BURNLET_COMMIT_MODE "0" CACHE STRING "Descriptor CommitMode")
set(BURNLET_SKIP_BRAND_CHECK "0" CACHE STRING "Descriptor SkipBrandCheck")
set(BURNLET_IMAGE_START "0" CACHE STRING "Descriptor ImageStart")
set(BURNLET_IMAGE_LENGTH "0x1A0000" CACHE STRING "Descriptor ImageLength")
set(BURNLET_BLOCK_SIZE "0x8000" CACHE STRING "Descriptor BlockSize")
set(BURNLET_TIMEOUT_SECONDS "60" CACHE STRING "Descriptor TimeoutSeconds")
set(BURNLET_RESERVED_25 "0" CACHE STRING
    "Descriptor reserved number at offset 25 (4 bytes, not used)")
set(BURNLET_RESERVED_29 "0" CACHE STRING
    "Descriptor reserved byte at offset 29 (not used)")
