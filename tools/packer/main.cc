// burnlet-pack: makes, lists and unpacks packed firmware images.
#include <iostream>
#include <string_view>
#include <vector>

#include "pack_command.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return burnlet::pack::RunPacker(args, std::cout, std::cerr);
}
