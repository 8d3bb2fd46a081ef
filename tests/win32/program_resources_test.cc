// The built program file's resources, read through Windows itself (Wine
// here), as Explorer and the loader read them: the version information
// carries the build's one version, the manifest asks for administrator
// rights and for no newer common controls, and the icon has sizes and
// colour depths that every Windows from 95 on can draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "burnlet_version.h"
#include "version_fields.h"
#include "win32/windows_api.h"

namespace {

// The program under test: its Windows path, from the test's environment.
std::string ProgramPath() {
  const char* path = std::getenv("BURNLET_PROGRAM");
  return path != nullptr ? path : "";
}

std::vector<char> VersionBlock() {
  const std::string path = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  std::vector<char> block(size);
  if (size == 0 ||
      !::GetFileVersionInfoA(path.c_str(), 0, size, block.data())) {
    block.clear();
  }
  return block;
}

std::string VersionString(std::vector<char>& block, const std::string& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string key = "\\StringFileInfo\\040904E4\\" + name;
  if (!::VerQueryValueA(block.data(), key.c_str(), &value, &length) ||
      length == 0) {
    return "";
  }
  return static_cast<const char*>(value);
}

// A resource of the program file, loaded as data (nothing of it runs).
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ProgramPath().empty()) << "BURNLET_PROGRAM is not set";
    module_ = ::LoadLibraryExA(ProgramPath().c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << ProgramPath();
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }

  std::string Resource(WORD type, WORD id) {
    HRSRC found =
        ::FindResourceA(module_, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(type));
    if (found == nullptr) return "";
    HGLOBAL loaded = ::LoadResource(module_, found);
    const auto* bytes = static_cast<const char*>(::LockResource(loaded));
    return std::string(bytes, ::SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST(ProgramVersion, CarriesTheBuildsVersionAndADescription) {
  std::vector<char> block = VersionBlock();
  ASSERT_FALSE(block.empty()) << "no version information";
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueA(block.data(), "\\",
                               reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD high = (BURNLET_VERSION_MAJOR << 16) | BURNLET_VERSION_MINOR;
  const DWORD low = BURNLET_VERSION_PATCH << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The texts name the commit the build was made from (or are the plain
  // version without git), as the tools' --version does.
  const std::string version(burnlet::kReleaseVersion);
  EXPECT_EQ(version.rfind(BURNLET_VERSION, 0), 0u) << version;
  EXPECT_EQ(VersionString(block, "FileVersion"), version);
  EXPECT_EQ(VersionString(block, "ProductVersion"), version);
  EXPECT_EQ(VersionString(block, "OriginalFilename"), "burnlet.exe");
  // The values burnlet-embed fills in are reserved at their full width,
  // padded with spaces.
  const auto trimmed = [](std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  };
  const std::string product = VersionString(block, "ProductName");
  EXPECT_EQ(product.size(), burnlet::kProductWidth);
  EXPECT_EQ(trimmed(product), "Burnlet");
  const std::string description = VersionString(block, "FileDescription");
  EXPECT_EQ(description.size(), burnlet::kDescriptionWidth);
  EXPECT_FALSE(trimmed(description).empty());
  EXPECT_EQ(VersionString(block, "CompanyName").size(), burnlet::kMakerWidth);
}

TEST_F(ProgramResources, ManifestAsksForAdministratorAndClassicControls) {
  // Resource 1 of type 24: the manifest a process is started with.
  const std::string manifest = Resource(24, 1);
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  const std::regex level(
      R"re(<([A-Za-z0-9_]+:)?requestedExecutionLevel\s[^>]*level="([A-Za-z]+)")re");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(manifest, match, level)) << manifest;
  EXPECT_EQ(match[2].str(), "requireAdministrator");
  // Newer common controls would come in as a dependent assembly.
  EXPECT_EQ(manifest.find("dependentAssembly"), std::string::npos);
  EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos);
  // Windows 10 and 11 are named, so they do not treat it as an old program.
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"),
            std::string::npos);
}

// Windows 95 draws icons of up to 256 colours only; the group must hold the
// two sizes Explorer and the title bar use.
TEST_F(ProgramResources, IconSuitsEveryWindows) {
  const std::string group = Resource(14, 1);  // an icon group
  ASSERT_GE(group.size(), 6u) << "no icon";
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(group[at]) |
                                 static_cast<std::uint8_t>(group[at + 1]) << 8);
  };
  const unsigned count = word(4);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<unsigned> sizes;
  for (unsigned k = 0; k < count; ++k) {
    const std::size_t entry = 6 + 14 * k;
    sizes.push_back(static_cast<std::uint8_t>(group[entry]));
    EXPECT_LE(word(entry + 6), 8u) << "bits per pixel of icon " << k;
  }
  EXPECT_EQ(sizes, (std::vector<unsigned>{32, 16}));
}

}  // namespace
