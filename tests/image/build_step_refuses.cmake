# Runs burnlet-embed as the build runs it. With the build's firmware and
# values it writes the very blob the build embedded; refused values fail with
# the message and leave whatever stood at the output as it was; the build's
# own blob command removes an earlier blob first, so a refused build has
# none to link; a bad command line fails too.
# Variables: TOOL, BLOB (the build's blob), ARGUMENTS (the build's options,
# separated by |), SOURCE_DIR (the project's), WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(out ${WORK_DIR}/blob.bin)

function(run_tool)
  execute_process(COMMAND ${TOOL} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(code ${code} PARENT_SCOPE)
  set(error ${error} PARENT_SCOPE)
endfunction()

# The build's options with one value replaced: every option is given once.
function(with_value result option value)
  set(arguments ${build})
  list(FIND arguments ${option} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the build gives no ${option}")
  endif()
  math(EXPR at "${at} + 1")
  list(REMOVE_AT arguments ${at})
  list(INSERT arguments ${at} ${value})
  set(${result} ${arguments} PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" build ${ARGUMENTS})

run_tool(${build} --out ${out})
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the build's own values were refused (${code}): ${error}")
endif()
file(SHA256 ${out} written)
file(SHA256 ${BLOB} embedded)
if(NOT written STREQUAL embedded)
  message(FATAL_ERROR "the tool's blob differs from the build's ${BLOB}")
endif()

# Refused values: the message, and the earlier blob still there as it was.
with_value(refused --model PRX-999)
run_tool(${refused} --out ${out})
if(NOT code EQUAL 1)
  message(FATAL_ERROR "an unknown model gave exit code ${code}, not 1")
endif()
if(NOT error MATCHES "^Refused: ModelName \"PRX-999\" belongs to no model family")
  message(FATAL_ERROR "unexpected refusal: ${error}")
endif()
file(SHA256 ${out} kept)
if(NOT kept STREQUAL written)
  message(FATAL_ERROR "a refusal changed ${out}")
endif()

# The build's blob command, built as the build builds it: once with the
# build's values, then with refused ones, which fail the build and leave no
# blob behind.
set(project ${WORK_DIR}/project)
set(project_blob ${WORK_DIR}/project-blob.bin)
function(build_blob arguments)
  string(REPLACE ";" "|" arguments "${arguments}")
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja
    -S ${SOURCE_DIR}/tests/image/blob_project -B ${project}
    -DBURNLET_SOURCE_DIR=${SOURCE_DIR} -DTOOL=${TOOL} -DBLOB=${project_blob}
    "-DARGUMENTS=${arguments}"
    RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_error)
  if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the blob project did not configure: ${configure_error}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${project}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(code ${code} PARENT_SCOPE)
  set(output "${output}${error}" PARENT_SCOPE)
endfunction()
build_blob("${build}")
if(NOT code EQUAL 0 OR NOT EXISTS ${project_blob})
  message(FATAL_ERROR "the build's blob command failed (${code}): ${output}")
endif()
build_blob("${refused}")
if(code EQUAL 0)
  message(FATAL_ERROR "a build with a refused model succeeded")
endif()
if(NOT output MATCHES "Refused: ModelName \"PRX-999\"")
  message(FATAL_ERROR "the refused build did not say why: ${output}")
endif()
if(EXISTS ${project_blob})
  message(FATAL_ERROR "a refused build left the earlier blob behind")
endif()

run_tool(--model PRB-644)
if(NOT code EQUAL 2 OR NOT error MATCHES "^Usage: burnlet-embed")
  message(FATAL_ERROR "a command line without --firmware gave ${code}: ${error}")
endif()
run_tool(${build} --model PRX-999 --out ${out})
if(NOT code EQUAL 2 OR NOT error STREQUAL
   "--model is given twice: give each option once.\n")
  message(FATAL_ERROR "a model given twice gave ${code}: ${error}")
endif()
