// wnaspi32.dll: the simulated ASPI layer for the program under Wine. It
// reads the scenario named by BURNLET_SIM_SCENARIO on first use, appends
// each request's record line to BURNLET_SIM_RECORD and writes each drive's
// flash to BURNLET_SIM_FLASH_DIR\a<adapter>t<target>.bin after every
// commit that programmed it and when it is unloaded.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "sim/core/aspi_layer.h"
#include "sim/core/scenario.h"
#include "sim/core/virtual_drive.h"
#include "sim/win32/real_time_scheduler.h"

namespace {

using burnlet::sim::RequestRecord;
using burnlet::sim::Scenario;
using burnlet::sim::SimulatedAspiLayer;
using burnlet::sim::VirtualDrive;
using burnlet::sim::win32::RealTimeScheduler;

CRITICAL_SECTION lock;

// A path from the environment; a Unix path (as a shell script under Wine
// writes it) becomes the Z: path Wine maps it to.
std::string EnvPath(const char* name) {
  char value[1024];
  const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  if (n == 0 || n >= sizeof value) return {};
  std::string path(value, n);
  if (path[0] == '/') {
    path.insert(0, "Z:");
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return path;
}

void AppendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

std::string ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot open " + path);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    text.append(chunk, n);
  }
  std::fclose(f);
  return text;
}

void WriteFlash(std::uint8_t adapter, std::uint8_t target,
                const VirtualDrive& drive) {
  const std::string dir = EnvPath("BURNLET_SIM_FLASH_DIR");
  if (dir.empty()) return;
  const std::string path = dir + "\\a" + std::to_string(adapter) + "t" +
                           std::to_string(target) + ".bin";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(drive.Flash().data(), 1, drive.Flash().size(), f);
    std::fclose(f);
  }
}

struct State {
  std::string recordPath = EnvPath("BURNLET_SIM_RECORD");
  Scenario scenario;
  std::unique_ptr<RealTimeScheduler> scheduler;
  std::unique_ptr<SimulatedAspiLayer> layer;
};

State* state = nullptr;

Scenario LoadScenario(const std::string& recordPath) {
  const std::string path = EnvPath("BURNLET_SIM_SCENARIO");
  if (path.empty()) return {};
  try {
    return burnlet::sim::ParseScenario(ReadFile(path));
  } catch (const std::exception& e) {
    // The program then finds no adapter; the record says why.
    std::string escaped;
    for (char c : std::string(e.what())) {
      if (c == '"' || c == '\\') escaped.push_back('\\');
      if (static_cast<unsigned char>(c) >= 0x20) escaped.push_back(c);
    }
    AppendLine(recordPath, "{\"error\": \"" + escaped + "\"}");
    Scenario none;
    none.supportInfo = 0;
    return none;
  }
}

// Called with the lock held.
SimulatedAspiLayer& Layer() {
  if (state == nullptr) {
    state = new State;
    state->scenario = LoadScenario(state->recordPath);
    state->scheduler = std::make_unique<RealTimeScheduler>(lock);
    state->layer = std::make_unique<SimulatedAspiLayer>(*state->scheduler,
                                                        state->scenario);
    const std::string recordPath = state->recordPath;
    state->layer->onRequestEnd = [recordPath](const RequestRecord& r) {
      AppendLine(recordPath, r.ToJsonLine());
    };
    state->layer->onProgrammed = &WriteFlash;
  }
  return *state->layer;
}

void WriteEverythingAtUnload() {
  if (state == nullptr) return;
  SimulatedAspiLayer& layer = *state->layer;
  for (const RequestRecord& r : layer.Records()) {
    if (!r.end) AppendLine(state->recordPath, r.ToJsonLine());
  }
  for (std::size_t a = 0; a < state->scenario.adapters.size(); ++a) {
    for (const auto& device : state->scenario.adapters[a].devices) {
      const auto adapter = static_cast<std::uint8_t>(a);
      if (VirtualDrive* d = layer.Drive(adapter, device.target, device.lun)) {
        WriteFlash(adapter, device.target, *d);
      }
    }
  }
}

}  // namespace

extern "C" {

std::uint32_t __cdecl GetASPI32SupportInfo() {
  EnterCriticalSection(&lock);
  std::uint32_t result = 0;
  try {
    result = Layer().GetSupportInfo();
  } catch (...) {
    result = 0;
  }
  LeaveCriticalSection(&lock);
  return result;
}

std::uint32_t __cdecl SendASPI32Command(void* request) {
  EnterCriticalSection(&lock);
  std::uint32_t result = burnlet::sim::kStatusInvalidRequest;
  try {
    result = Layer().SendCommand(request);
  } catch (...) {
    result = burnlet::sim::kStatusInvalidRequest;
  }
  LeaveCriticalSection(&lock);
  return result;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&lock);
  } else if (reason == DLL_PROCESS_DETACH) {
    WriteEverythingAtUnload();
    // At process exit the other threads are gone already and the memory
    // goes with the process; on FreeLibrary no timer thread was ever
    // started (it would have kept the DLL loaded), so tearing down is safe.
    if (reserved == nullptr && state != nullptr) {
      delete state;
      state = nullptr;
      DeleteCriticalSection(&lock);
    }
  }
  return TRUE;
}

}  // extern "C"
