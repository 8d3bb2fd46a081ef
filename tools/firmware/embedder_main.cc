// burnlet-embed: the build step's command (see embedder.h).
#include <iostream>
#include <string_view>
#include <vector>

#include "embedder.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return burnlet::RunEmbedder(args, std::cout, std::cerr);
}
