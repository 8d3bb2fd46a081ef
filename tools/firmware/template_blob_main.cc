// burnlet-template-blob: the build's tool that writes the blob of the
// release's template, the program that carries no firmware: the marker,
// then an all-zero image slot and an all-zero descriptor, in the layout of
// every blob. burnlet-embed refuses such a descriptor (it names no model),
// so the template's blob is made here; the program recognises it at
// start-up (image/firmware_template.h) and burnlet-embed --into fills it.
// Not shipped: only the build runs it, as "burnlet-template-blob --out FILE".
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "embedder.h"
#include "image/firmware_check.h"
#include "tool_main.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet {
namespace {

int RunTemplateBlob(std::span<const std::string_view> args, std::ostream&,
                    std::ostream& err) {
  if (args.size() != 2 || args[0] != "--out") {
    err << texts::kTemplateBlobUsage << '\n';
    return 2;
  }
  std::vector<std::uint8_t> blob(kBlobSize, 0);
  std::copy(kImageMarker.begin(), kImageMarker.end(), blob.begin());
  const auto output = ToolPath(args[1]);
  if (auto refusal = WriteOutputFile(output, blob)) {
    err << *refusal << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace burnlet

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  return burnlet::RunTool(argc, argv, burnlet::RunTemplateBlob);
}
