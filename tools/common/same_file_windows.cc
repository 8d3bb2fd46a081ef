// One file under two names, told by the volume's serial number and the
// file's index, which Windows gives for an open file whatever name opened
// it (another letter case, .\, a folder and back, a hard link). The
// standard library's equivalent() is not used: it first compares what the
// C run-time's stat makes of each name, and that gives one file under two
// names different modes (it sets the "executable" bits from the name).
// The three functions and the record are declared here from their
// documentation (kernel32.dll, every Windows NT).
#include "same_file.h"

namespace {

struct FileTime {
  unsigned long low;
  unsigned long high;
};

// BY_HANDLE_FILE_INFORMATION.
struct FileInformation {
  unsigned long attributes;
  FileTime created;
  FileTime lastRead;
  FileTime lastWritten;
  unsigned long volumeSerialNumber;
  unsigned long sizeHigh;
  unsigned long sizeLow;
  unsigned long links;
  unsigned long indexHigh;
  unsigned long indexLow;
};

}  // namespace

extern "C" {
__declspec(dllimport) void* __stdcall CreateFileW(
    const wchar_t* name, unsigned long access, unsigned long share,
    void* security, unsigned long disposition, unsigned long flags,
    void* templateFile);
__declspec(dllimport) int __stdcall GetFileInformationByHandle(
    void* file, FileInformation* information);
__declspec(dllimport) int __stdcall CloseHandle(void* object);
}

namespace burnlet {
namespace {

constexpr unsigned long kShareAll = 0x1 | 0x2 | 0x4;  // read, write, delete
constexpr unsigned long kOpenExisting = 3;
// Lets a folder be opened too, so that any name can be compared.
constexpr unsigned long kBackupSemantics = 0x02000000;

// The identity of the file a name leads to, if it can be opened.
bool Identify(const std::filesystem::path& name, FileInformation& info) {
  void* file = CreateFileW(name.c_str(), 0, kShareAll, nullptr, kOpenExisting,
                           kBackupSemantics, nullptr);
  if (file == reinterpret_cast<void*>(-1)) return false;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  FileInformation first{};
  FileInformation second{};
  return Identify(a, first) && Identify(b, second) &&
         first.volumeSerialNumber == second.volumeSerialNumber &&
         first.indexHigh == second.indexHigh &&
         first.indexLow == second.indexLow;
}

}  // namespace burnlet
