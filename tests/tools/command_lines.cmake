# Every tool answers --help, -h and help with its usage and --version with
# the release's version, on the standard output, exit code 0 and no file
# written; names an unknown option or one given twice in one line; and
# refuses a folder given as a file with a message and an exit code, never
# an abort.
# Variables: EMBED, DEMO_IMAGE, PACK, REPORT (the tools), VERSION, WORK_DIR.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/folder)

set(failures "")
function(expect name exit_code output_pattern)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code STREQUAL exit_code OR NOT "${out}${err}" MATCHES
                                    "${output_pattern}")
    set(failures "${failures}\n${name}: exit ${code}, printed:\n${out}${err}"
        PARENT_SCOPE)
  endif()
endfunction()

# The version names the commit the build was made from, where the sources
# are a git checkout and git is at hand, and is the plain one otherwise.
string(REPLACE "." "\\." version_pattern "${VERSION}")
set(version_pattern "${version_pattern}(\\+g[0-9a-f]+)?")
foreach(tool EMBED DEMO_IMAGE PACK REPORT)
  get_filename_component(name ${${tool}} NAME)
  foreach(option --help -h help)
    expect("${name} ${option}" 0 "^Usage: ${name} " ${${tool}} ${option})
  endforeach()
  expect("${name} --version" 0 "^${name} ${version_pattern}\n$"
         ${${tool}} --version)
  expect("${name} --colour" 2
         "^Unknown option --colour: \"${name} --help\" shows the usage.\n$"
         ${${tool}} --colour blue)
endforeach()
file(GLOB written ${WORK_DIR}/-* ${WORK_DIR}/help)
if(written)
  set(failures "${failures}\nfiles written by --help, -h or help: ${written}")
endif()

# The demo image's LENGTH: anything but a number in range is named.
foreach(length 5 0x19FFFF 0x200001 99999999999999999999999 abc 0x)
  expect("demo-image LENGTH ${length}" 2
         "^LENGTH \"${length}\" is refused: it must be a number from 0x1A0000 to 0x200000, in decimal or as 0x followed by hex digits.\n$"
         ${DEMO_IMAGE} ${WORK_DIR}/length.bin ${length})
endforeach()
if(EXISTS ${WORK_DIR}/length.bin)
  set(failures "${failures}\na refused LENGTH wrote length.bin")
endif()

# Any name the file system takes is written (255 bytes is the longest here);
# the temporary name beside it costs nothing of it.
string(REPEAT "n" 255 longest)
expect("demo-image OUT of 255 bytes" 0 "^$" ${DEMO_IMAGE} ${WORK_DIR}/${longest})

set(folder ${WORK_DIR}/folder)
set(demo ${WORK_DIR}/demo.bin)
execute_process(COMMAND ${DEMO_IMAGE} ${demo})
set(cannot_read "Cannot read the firmware file ${folder}: it is a folder.")
expect("pack list FOLDER" 1 "${cannot_read}" ${PACK} list ${folder})
expect("pack unpack FOLDER" 1 "${cannot_read}"
       ${PACK} unpack ${folder} 1 ${WORK_DIR}/out.bin)
expect("pack pack OUT FOLDER" 1 "${cannot_read}"
       ${PACK} pack ${WORK_DIR}/out.pk ${folder} 0A1B2C 34)
expect("embed --firmware FOLDER" 1 "${cannot_read}"
       ${EMBED} --firmware ${folder})
expect("embed --into FOLDER" 1
       "Cannot read the program file ${folder}: it is a folder."
       ${EMBED} --into ${folder} --out ${WORK_DIR}/out.exe --firmware ${demo}
       --allow-demo-image)
expect("embed --out FOLDER" 1 "Cannot write ${folder}: it is a folder."
       ${EMBED} --firmware ${demo} --out ${folder} --allow-demo-image)
expect("demo-image FOLDER" 1 "Cannot write ${folder}: it is a folder."
       ${DEMO_IMAGE} ${folder})
expect("demo-report --program FOLDER" 2 "--program ${folder} is not a file"
       ${REPORT} --program ${folder} --scenario ${demo} --record ${demo}
       --flash-dir ${folder})
expect("demo-report --record FOLDER" 2 "--record ${folder} is not a file"
       ${REPORT} --program ${demo} --scenario ${demo} --record ${folder}
       --flash-dir ${folder})

expect("demo-report --record twice" 2
       "^--record is given twice: give each option once.\n$"
       ${REPORT} --program ${demo} --record ${demo} --record ${demo})

# --check fails a record that names a drive the scenario does not have.
# (The demo image, which the project's own tests may embed.)
execute_process(COMMAND ${EMBED} --firmware ${demo} --out ${WORK_DIR}/blob.bin
                --allow-demo-image)
file(MAKE_DIRECTORY ${WORK_DIR}/flash)
file(COPY_FILE ${demo} ${WORK_DIR}/flash/a0t0.bin)
file(WRITE ${WORK_DIR}/scenario.json [=[{"adapters": [{"devices": [
  {"target": 0, "drive": {"vendor": "LUMETRA", "product": "DVD-RW PRB-644",
                          "revision": "TA31"}}]}]}]=])
set(write_line [=[{"seq":1,"kind":"execute","adapter":0,"target":0,"lun":0,"cdb":"F30F82000000000080000000","direction":"out","length":32768,"status":1,"sense":"","start_ms":0,"end_ms":0}]=])
file(WRITE ${WORK_DIR}/record.jsonl "${write_line}\n")
set(report_arguments --program ${WORK_DIR}/blob.bin
    --scenario ${WORK_DIR}/scenario.json --record ${WORK_DIR}/record.jsonl
    --flash-dir ${WORK_DIR}/flash --check)
expect("demo-report --check, the scenario's drive" 0 "Outcome: 1 drive holds"
       ${REPORT} ${report_arguments})
string(REPLACE [=["target":0]=] [=["target":6]=] other_line "${write_line}")
file(APPEND ${WORK_DIR}/record.jsonl "${other_line}\n")
expect("demo-report --check, a drive not in the scenario" 1
       "Adapter 0, target 6: NOT a drive of the scenario"
       ${REPORT} ${report_arguments})

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
