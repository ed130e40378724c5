/*
 * Reads and writes whole files and tests paths through the machine's Files service, and keeps the
 * process's file-change hook in one atomic pointer. A per-thread depth count of live
 * UnrecordedChanges objects tells that thread whether its changes go unrecorded.
 */
#include "platform/files.h"

#include <algorithm>
#include <atomic>

#include "platform/file_changes.h"

namespace plat {

Error ReadWholeFile(Files& files, std::string_view path, std::string& text, std::size_t limit) {
  text.clear();
  std::unique_ptr<File> file;
  if (Error e = files.Open(path, access::kRead, share::kNone, Disposition::kOpenExisting,
                           attr::kNormal, file)) {
    return e;
  }
  char buffer[65536];
  // Reads 64 KiB at most per call until a read gives 0 bytes or `limit` is reached; with limit
  // 100000 the reads ask for 65536, then 34464.
  while (text.size() < limit) {
    std::size_t want = std::min(sizeof buffer, limit - text.size());
    std::uint32_t got = 0;
    if (Error e = file->Read(std::span<char>(buffer, want), got)) return e;
    if (got == 0) break;
    text.append(buffer, got);
  }
  return err::kSuccess;
}

Error WriteWholeFile(Files& files, std::string_view path, std::string_view text) {
  std::unique_ptr<File> file;
  if (Error e = files.Open(path, access::kWrite, share::kNone, Disposition::kCreateAlways,
                           attr::kNormal, file)) {
    return e;
  }
  while (!text.empty()) {
    std::uint32_t written = 0;
    // Each write passes at most 1 GiB, as `written` is a 32-bit count, and a write of 0 bytes ends
    // the loop as a full disk.
    std::string_view chunk = text.substr(0, std::min<std::size_t>(text.size(), 1u << 30));
    if (Error e = file->Write(chunk, written)) return e;
    if (written == 0) return err::kDiskFull;
    text.remove_prefix(written);
  }
  return err::kSuccess;
}

bool PathExists(Files& files, std::string_view path) {
  std::uint32_t attributes = 0;
  return files.GetAttributes(path, attributes) == err::kSuccess;
}

namespace {
std::atomic<FileChangeHook*> changeHook{nullptr};
// A count rather than a flag, so that nested scopes leave the thread unrecorded until the
// outermost one ends.
thread_local int unrecordedDepth = 0;
}  // namespace

void SetFileChangeHook(FileChangeHook* hook) {
  changeHook.store(hook);
}

FileChangeHook* GetFileChangeHook() {
  return changeHook.load(std::memory_order_acquire);
}

UnrecordedChanges::UnrecordedChanges() {
  ++unrecordedDepth;
}

UnrecordedChanges::~UnrecordedChanges() {
  --unrecordedDepth;
}

bool UnrecordedChanges::Active() {
  return unrecordedDepth > 0;
}

}  // namespace plat
