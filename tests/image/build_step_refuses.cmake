# Runs burnlet-embed as the build runs it. With the build's firmware and
# values it writes the very blob the build embedded; a refused build fails
# with the message and removes an earlier blob; a bad command line fails too.
# Variables: TOOL, BLOB (the build's blob), ARGUMENTS (the build's options,
# separated by |), WORK_DIR.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(out ${WORK_DIR}/blob.bin)

function(run_tool)
  execute_process(COMMAND ${TOOL} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(code ${code} PARENT_SCOPE)
  set(error ${error} PARENT_SCOPE)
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

# A later option overrides the build's, as the last one given wins.
run_tool(${build} --model PRX-999 --out ${out})
if(NOT code EQUAL 1)
  message(FATAL_ERROR "an unknown model gave exit code ${code}, not 1")
endif()
if(NOT error MATCHES "^Refused: ModelName \"PRX-999\" belongs to no model family")
  message(FATAL_ERROR "unexpected refusal: ${error}")
endif()
if(EXISTS ${out})
  message(FATAL_ERROR "a refused build left ${out} behind")
endif()

run_tool(--model PRB-644)
if(NOT code EQUAL 2 OR NOT error MATCHES "^Usage: burnlet-embed")
  message(FATAL_ERROR "a command line without --firmware gave ${code}: ${error}")
endif()
