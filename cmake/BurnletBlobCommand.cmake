# The build's command that makes a firmware blob with burnlet-embed, for
# every blob a build links. It removes the blob of an earlier build before it
# runs the tool: burnlet-embed leaves whatever stands at its output as it
# was when it refuses, and a refused build must not go on to find, and link,
# the blob an earlier build made.
#
# burnlet_add_blob_command(OUTPUT BLOB TOOL EMBED_TOOL
#                          ARGUMENTS --firmware FILE ... DEPENDS ...
#                          COMMENT TEXT)
function(burnlet_add_blob_command)
  cmake_parse_arguments(ARG "" "OUTPUT;TOOL;COMMENT" "ARGUMENTS;DEPENDS"
                        ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${ARG_OUTPUT}
    COMMAND ${ARG_TOOL} ${ARG_ARGUMENTS} --out ${ARG_OUTPUT}
    DEPENDS ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
endfunction()
