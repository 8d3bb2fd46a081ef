// burnlet-pack: makes, lists and unpacks packed firmware images.
#include "pack_command.h"
#include "tool_main.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  return burnlet::RunTool(argc, argv, burnlet::pack::RunPacker);
}
