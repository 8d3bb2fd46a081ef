// Generated firmware files through the build tool's checks.
#include "build_step.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <variant>

#include "embedder.h"

namespace burnlet::testing::safety {

namespace {

namespace fs = std::filesystem;

// A folder of this process's own (runs of two tests at once never share
// one), removed when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The random_device value and the steady clock count together keep two processes that run at
    // once from naming the same folder.
    path_ = fs::temp_directory_path() /
            ("burnlet-safety-" + std::to_string(random()) + "-" +
             std::to_string(now.count()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The file with these bytes, written the first time they are asked for.
  fs::path FileOf(const std::vector<std::uint8_t>& bytes) {
    // Keyed by size and hash. When the same bytes come again, emplace finds the existing entry and
    // hands back the file already written, without writing it again.
    auto [it, added] =
        files_.emplace(Key{bytes.size(), Fnv1a(bytes)}, fs::path());
    if (added) {
      // Files are numbered by the map size after the insert, so the first is firmware-1 and each
      // new file takes the next number.
      it->second = path_ / ("firmware-" + std::to_string(files_.size()));
      // The stream closes at the end of this block, which flushes the bytes before the path
      // reaches PrepareFirmware.
      std::ofstream out(it->second, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    return it->second;
  }

 private:
  using Key = std::pair<std::size_t, std::uint64_t>;
  static std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // 64-bit FNV-1a: each byte is xored in and then multiplied by the prime, wrapping modulo 2^64.
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ULL;
    return hash;
  }

  fs::path path_;
  std::map<Key, fs::path> files_;
};

}  // namespace

std::optional<std::string> BuildStepRefusal(
    const FirmwareBuild& b, const std::vector<std::uint8_t>& file) {
  // The folder is static, so it is created on the first call, shared by every later call, and
  // removed when the process ends.
  static ScratchFolder folder;
  EmbedRequest request;
  request.firmware = folder.FileOf(file);
  request.values.modelName = b.model;
  request.values.revision = b.revision;
  request.values.skipBrandCheck = b.skipBrandCheck;
  request.values.commitMode = b.commitMode;
  request.values.imageStart = b.imageStart;
  request.values.imageLength = b.imageLength;
  request.values.blockSize = b.blockSize;
  request.values.timeoutSeconds = b.timeoutSeconds;
  auto prepared = PrepareFirmware(request);
  // A string in the result is the refusal; any other alternative means the build step accepted the
  // file.
  if (auto* refusal = std::get_if<std::string>(&prepared)) return *refusal;
  return std::nullopt;
}

}  // namespace burnlet::testing::safety
