# Checks that a program or DLL loads and works on the oldest Windows it is
# made for (FLOOR, Windows 95 unless given): every function it imports must
# be in LIST (win95_imports.txt: implemented there, or a stub the file
# allows because the importer calls it on the NT family only), and it must
# ask for subsystem version SUBSYSTEM (4.0 unless given, the one Windows 95
# and NT 4.0 accept).
# Run with -DMODULE=... -DOBJDUMP=... -DLIST=... [-DFLOOR=... -DSUBSYSTEM=...]
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED FLOOR)
  set(FLOOR "Windows 95")
endif()
if(NOT DEFINED SUBSYSTEM)
  set(SUBSYSTEM 4.0)
endif()
string(REPLACE "." ";" subsystem_parts ${SUBSYSTEM})
list(GET subsystem_parts 0 subsystem_major)
list(GET subsystem_parts 1 subsystem_minor)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the headers of ${MODULE}")
endif()
get_filename_component(name ${MODULE} NAME)

# The list: "[DLL]" or "[DLL: NT only]" opens a section, a name a line.
file(STRINGS ${LIST} lines)
set(allowed "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  elseif(line MATCHES "^\\[([^]:]+)(: NT only)?\\]$")
    string(TOUPPER "${CMAKE_MATCH_1}" dll)
  else()
    list(APPEND allowed "${dll}!${line}")
  endif()
endforeach()

# The import tables: "DLL Name: X", then one line per function with its
# hint and name.
string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" dump_lines "${dump}")
set(in_imports FALSE)
set(imports "")
set(missing "")
foreach(line IN LISTS dump_lines)
  if(line MATCHES "^The Import Tables")
    set(in_imports TRUE)
  elseif(line MATCHES "^(The |PE File)")
    set(in_imports FALSE)
  elseif(in_imports AND line MATCHES "DLL Name: (.+)$")
    string(TOUPPER "${CMAKE_MATCH_1}" dll)
  elseif(in_imports AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+ +(.*)$")
    set(function "${CMAKE_MATCH_1}")
    list(APPEND imports "${dll}!${function}")
    if(NOT "${dll}!${function}" IN_LIST allowed)
      list(APPEND missing "${dll}!${function}")
    endif()
  endif()
endforeach()

if(NOT "KERNEL32.DLL!GetLastError" IN_LIST imports)
  message(FATAL_ERROR "no imports read from ${MODULE}: is it a MinGW build?")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR
    "${name} imports what ${FLOOR} does not implement, or what "
    "${LIST} does not list yet:\n  ${text}")
endif()
if(NOT dump MATCHES "MajorSubsystemVersion\t${subsystem_major}\n" OR
   NOT dump MATCHES "MinorSubsystemVersion\t${subsystem_minor}\n")
  message(FATAL_ERROR "${name} does not ask for subsystem version ${SUBSYSTEM}")
endif()
list(LENGTH imports count)
message(STATUS "${name}: ${count} imports, all implemented on ${FLOOR}")
