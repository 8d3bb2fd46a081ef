// The fake host: time on the virtual clock, libraries from a table, threads
// run at once on a detached time cursor.
#include "fake_host.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace burnlet::testing {
namespace {

// GetSystemDirectoryA's buffer holds 256 characters with the terminator.
constexpr std::size_t kSystemDirectoryRoom = 255;
constexpr sim::Duration kYieldHorizon{1000};

}  // namespace

void FakeHost::AddLibrary(const std::string& path,
                          const AspiEntryPoints& entries) {
  libraries_[path] = entries;
}

void FakeHost::Sleep(Milliseconds duration) {
  totalSleep_ += duration;
  clock_.AdvanceBy(duration);
}

// A yield may keep the thread waiting for a while: the clock moves to the
// next event, so that a request that ends soon is seen at once, but never
// more than kYieldHorizon ahead, so that a caller that bounds its wait sees
// its deadline pass instead of an event far beyond it.
void FakeHost::Yield() {
  ++yields_;
  const sim::TimePoint horizon = clock_.Now() + kYieldHorizon;
  const auto next = clock_.NextEventTime();
  clock_.AdvanceTo(next ? std::clamp(*next, clock_.Now(), horizon) : horizon);
}

std::uint32_t FakeHost::TickCount() {
  return static_cast<std::uint32_t>(clock_.Now().count());
}

std::optional<std::string> FakeHost::SystemDirectory() {
  if (systemDirectory_ && systemDirectory_->size() > kSystemDirectoryRoom) {
    return std::nullopt;
  }
  return systemDirectory_;
}

LibraryHandle FakeHost::LoadLibrary(const std::string& path) {
  loadAttempts_.push_back(path);
  if (!libraries_.contains(path)) return 0;
  const LibraryHandle handle = nextLibrary_++;
  loaded_[handle] = path;
  return handle;
}

ProcAddress FakeHost::GetProcAddress(LibraryHandle library, const char* name) {
  const auto it = loaded_.find(library);
  if (it == loaded_.end()) return nullptr;
  const AspiEntryPoints& entries = libraries_.at(it->second);
  if (std::strcmp(name, "GetASPI32SupportInfo") == 0) {
    return reinterpret_cast<ProcAddress>(entries.GetASPI32SupportInfo);
  }
  if (std::strcmp(name, "SendASPI32Command") == 0) {
    return reinterpret_cast<ProcAddress>(entries.SendASPI32Command);
  }
  return nullptr;
}

void FakeHost::FreeLibrary(LibraryHandle library) {
  freed_.push_back(library);
  loaded_.erase(library);
}

ThreadHandle FakeHost::StartThread(std::function<std::uint32_t()> body) {
  if (threadCreationFails_) return 0;
  // The body runs now, to its end; the clock then goes back, so that the
  // waiting thread sees the time pass in its own slices.
  const sim::TimePoint start = clock_.Now();
  Thread thread;
  thread.result = body();
  thread.end = clock_.Now();
  clock_.RewindTo(start);
  threads_.push_back(thread);
  return threads_.size();
}

bool FakeHost::WaitThread(ThreadHandle thread, Milliseconds timeout) {
  const Thread& t = ThreadAt(thread);
  if (t.end <= clock_.Now() + timeout) {
    clock_.AdvanceTo(std::max(clock_.Now(), t.end));
    return true;
  }
  clock_.AdvanceBy(timeout);
  return false;
}

void FakeHost::CloseThread(ThreadHandle thread) {
  ThreadAt(thread);
  threads_[thread - 1].closed = true;
}

bool FakeHost::DeleteFile(const std::string& path) {
  deleted_.push_back(path);
  files_.erase(path);
  return true;
}

FileMatch FakeHost::CompareFiles(const std::string& first,
                                 const std::string& second) {
  const auto a = files_.find(first);
  const auto b = files_.find(second);
  if (a == files_.end() || b == files_.end()) return FileMatch::Absent;
  if (a->second < 0 || b->second < 0) return FileMatch::Unknown;
  return a->second == b->second ? FileMatch::Same : FileMatch::Different;
}

bool FakeHost::KeepSystemAwake(bool on) {
  keepAwakeCalls_.push_back(on);
  if (keepAwakeMissing_) return false;
  keptAwake_ = on;
  return true;
}

bool FakeHost::EnableShutdownPrivilege() {
  ++privilegeCalls_;
  return true;
}

bool FakeHost::RestartWindows() {
  ++restartCalls_;
  return true;
}

int FakeHost::OpenThreads() const {
  return static_cast<int>(
      std::count_if(threads_.begin(), threads_.end(),
                    [](const Thread& t) { return !t.closed; }));
}

std::uint32_t FakeHost::ThreadResult(ThreadHandle thread) const {
  return ThreadAt(thread).result;
}

const FakeHost::Thread& FakeHost::ThreadAt(ThreadHandle thread) const {
  if (thread == 0 || thread > threads_.size()) {
    throw std::logic_error("FakeHost: unknown thread handle");
  }
  return threads_[thread - 1];
}

}  // namespace burnlet::testing
