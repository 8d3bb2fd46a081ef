# Warnings as errors on the project's own code. Third-party code (GoogleTest
# built from source for MinGW) does not link this target.
add_library(burnlet_warnings INTERFACE)
target_compile_options(burnlet_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Werror)
