# Checks the built program file: a PE32 program for i686 with the Windows GUI
# subsystem, whose data holds the build's blob (the marker, 0x200000 bytes of
# slot, then the descriptor) in one piece.
# Variables: PROGRAM, BLOB.

# A little-endian number of `size` bytes at `offset`.
function(read_le offset size result)
  file(READ ${PROGRAM} hex OFFSET ${offset} LIMIT ${size} HEX)
  set(value "")
  foreach(i RANGE 0 ${size})
    if(i EQUAL size)
      break()
    endif()
    math(EXPR at "${i} * 2")
    string(SUBSTRING ${hex} ${at} 2 byte)
    set(value "${byte}${value}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

read_le(60 4 pe)  # e_lfanew, where the PE header starts
file(READ ${PROGRAM} signature OFFSET ${pe} LIMIT 4 HEX)
if(NOT signature STREQUAL "50450000")
  message(FATAL_ERROR "${PROGRAM}: no PE signature at ${pe}")
endif()
math(EXPR machine_at "${pe} + 4")
math(EXPR magic_at "${pe} + 24")
math(EXPR subsystem_at "${pe} + 24 + 68")
read_le(${machine_at} 2 machine)
read_le(${magic_at} 2 magic)
read_le(${subsystem_at} 2 subsystem)
if(NOT machine EQUAL 0x14c OR NOT magic EQUAL 0x10b OR NOT subsystem EQUAL 2)
  message(FATAL_ERROR "${PROGRAM}: machine ${machine}, optional header "
          "${magic}, subsystem ${subsystem}; expected 332 (i386), 267 (PE32), "
          "2 (Windows GUI)")
endif()

file(READ ${PROGRAM} program HEX)
file(READ ${BLOB} blob HEX)
string(LENGTH "${blob}" blob_length)
# "[[[-->" at a whole byte (an even hex position).
set(from 0)
set(marker_at -1)
while(marker_at EQUAL -1)
  string(SUBSTRING "${program}" ${from} -1 rest)
  string(FIND "${rest}" "5b5b5b2d2d3e" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${PROGRAM}: no \"[[[-->\" marker")
  endif()
  math(EXPR at "${from} + ${found}")
  math(EXPR odd "${at} % 2")
  if(odd)
    math(EXPR from "${at} + 1")
  else()
    set(marker_at ${at})
  endif()
endwhile()
string(SUBSTRING "${program}" ${marker_at} ${blob_length} carried)
if(NOT carried STREQUAL blob)
  math(EXPR offset "${marker_at} / 2")
  message(FATAL_ERROR "${PROGRAM}: the marker at ${offset} is not followed "
          "by the build's slot and descriptor")
endif()
math(EXPR offset "${marker_at} / 2")
message(STATUS "marker at file offset ${offset}, descriptor 0x200006 after it")
