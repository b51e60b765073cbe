// One try of one file of the hot update: where it comes from and goes, and its file, digest and byte count while the body arrives.
#pragma once

#include "launcher/AssetFileInfo.h"
#include "net/HTTPRequest.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

// The body handler (reading thread) and the main thread share it; `lock` guards the fields marked (lock).
// The request's own lock already orders deliveries before the completion and before an Abort's return;
// this one keeps the main thread's closing and the handler's writing apart without relying on that.
struct UpdateDownload {
  AssetFileInfo info;             // the file's list line
  std::string url;                // where it is fetched from
  std::string target;             // its place in the hot-update folder
  std::string partial;            // target + ".part": written first, renamed onto target once checked
  std::size_t baseIndex = 0;      // the position in the content-server list of the base URL used
  std::weak_ptr<Core::HTTPRequest> request;  // the request, for aborting from the handler
  bool delivered = false;         // main thread: the updater took the completion

  std::mutex lock;
  std::unique_ptr<Runtime::FileStream> file;  // (lock) null once closed
  Runtime::Md5 md5;                           // (lock) digest of the bytes written
  std::int64_t written = 0;                   // (lock) bytes written to `file`
  std::string failure;                        // (lock) empty; why the body was refused
  // (lock) the updater's received-bytes count while the updater can receive bytes; null once it shut down
  std::atomic<std::int64_t>* counter = nullptr;

  // Creates the target's folder and opens `partial` afresh. Throws with the reason when it cannot.
  void OpenPartial();
  // Reading thread: appends body bytes to the file, the digest and the counter. A body longer than the
  // line's size, or a write that fails, is refused: the reason kept, the request aborted, later bytes dropped.
  void OnThreadBody(std::span<const std::uint8_t> buffer, int offset, int count);

  struct Result {
    std::int64_t written = 0;  // bytes that reached the file
    std::string failure;       // empty; why the try cannot be used
  };
  // Main thread, at completion: flushes and closes the file and forgets the counter. With `received` (the
  // request succeeded), a body not refused is checked against the line's size and MD5.
  Result Finish(bool received);
  // Closes the file, forgets the counter and deletes the partial file.
  void Discard();
};
