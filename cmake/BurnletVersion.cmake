# Writes the release version the build belongs to, naming the commit it was
# built from: VERSION+gCOMMIT (git's seven-digit short name), or VERSION
# alone where there is no .git or no git. Run by the build on every build
# (not when configuring), so a new commit is named without configuring
# again; the files are only rewritten when the version changed, so nothing
# is rebuilt for nothing.
# Variables: VERSION, SOURCE_DIR, HEADER (the C++ header to write from
# cmake/burnlet_version.h.in), RC_HEADER (the resource compiler's).
set(full_version ${VERSION})
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_PROGRAM} rev-parse --short=7 HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE failed OUTPUT_VARIABLE commit ERROR_QUIET
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND commit MATCHES "^[0-9a-f]+$")
    set(full_version ${VERSION}+g${commit})
  endif()
endif()
set(BURNLET_FULL_VERSION ${full_version})
configure_file(${CMAKE_CURRENT_LIST_DIR}/burnlet_version.h.in ${HEADER} @ONLY)
file(WRITE ${RC_HEADER}.new
  "/* The release version for the resource compiler. Generated. */\n"
  "#define BURNLET_VERSION_TEXT \"${full_version}\"\n")
file(COPY_FILE ${RC_HEADER}.new ${RC_HEADER} ONLY_IF_DIFFERENT)
file(REMOVE ${RC_HEADER}.new)
