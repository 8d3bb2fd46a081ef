// burnlet-demo-image: writes the demo firmware image (see demo_image.h).
#include <fstream>
#include <iostream>
#include <string>

#include "common/texts.h"
#include "demo_image.h"
#include "descriptor_values.h"
#include "image/firmware_check.h"

int main(int argc, char** argv) {
  using namespace burnlet;
  std::size_t length = kDemoImageMinLength;
  if (argc == 3) {
    const auto parsed = ParseNumber(argv[2]);
    if (!parsed || *parsed < kDemoImageMinLength ||
        *parsed > kDemoImageMaxLength) {
      std::cerr << texts::kDemoImageUsage << '\n';
      return 2;
    }
    length = static_cast<std::size_t>(*parsed);
  } else if (argc != 2) {
    std::cerr << texts::kDemoImageUsage << '\n';
    return 2;
  }
  const auto image = MakeDemoImage(length);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  if (!out.flush()) {
    std::cerr << FillIn(texts::kCannotWriteFile, {argv[1]}) << '\n';
    return 1;
  }
  return 0;
}
