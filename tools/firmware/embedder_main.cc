// burnlet-embed: the build step's command (see embedder.h).
#include "embedder.h"
#include "tool_main.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  return burnlet::RunTool(argc, argv, burnlet::RunEmbedder);
}
