// One try of one file of the hot update: where it comes from and goes, and its partial file, digest and byte count while the body arrives.
#pragma once

#include "launcher/AssetFileInfo.h"
#include "net/HTTPRequest.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The body handler (reading thread) and the main thread share it; `lock` guards the fields marked (lock).
// The request's own lock already orders deliveries before the completion and before an Abort's return;
// this one keeps the main thread's closing and the handler's writing apart without relying on that.
//
// The partial file is the only file a try writes: the target appears only when the updater renames a
// checked partial onto it, so a process killed at any moment leaves at most a partial behind. A partial
// shorter than the line's size is continued by the next try: its bytes are hashed first, so the MD5 check
// covers the whole file, and the request asks for the rest ("Range: bytes={length}-"). A 206 answer whose
// Content-Range starts there is appended; a 2xx answer without a byte range, or with one from 0, rewrites
// the file from 0; a range that starts anywhere else is refused.
struct UpdateDownload {
  // Body bytes gathered for one file write; the rest is written once the line's size is reached (or, for
  // a body that ends short, at Finish).
  static constexpr std::size_t kWriteBehindBytes = 256 * 1024;

  AssetFileInfo info;             // the file's list line
  std::string url;                // where it is fetched from
  std::string target;             // its place in the hot-update folder
  std::string partial;            // target + WebHelper::PartialSuffix: written first, renamed onto target once checked
  std::size_t baseIndex = 0;      // the position in the content-server list of the base URL used
  std::weak_ptr<Core::HTTPRequest> request;  // the request, for aborting from the handler
  bool delivered = false;         // main thread: the updater took the completion
  std::int64_t resumeFrom = 0;    // main thread, set by OpenPartial: the length of the partial file this try continues

  std::atomic<bool> connected{false};     // the request got a connection and is being written (any thread)
  std::atomic<std::int64_t> bodyBytes{0};  // body bytes of 2xx answers that reached this try (any thread)

  std::mutex lock;
  std::unique_ptr<Runtime::FileStream> file;  // (lock) null once closed
  std::vector<std::uint8_t> pending;          // (lock) body bytes not yet written to `file`
  Runtime::Md5 md5;                           // (lock) digest of the file's bytes, pending ones included
  std::int64_t written = 0;                   // (lock) the file's bytes, pending ones included
  bool placed = false;                        // (lock) the first body byte of a 2xx answer arrived
  bool resumable = true;                      // (lock) the partial's bytes are a beginning of the file
  std::string failure;                        // (lock) empty; why the body was refused
  // (lock) the updater's received-bytes count while the updater can receive bytes; null once it shut down
  std::atomic<std::int64_t>* counter = nullptr;

  // Creates the target's folder and opens `partial`: a partial shorter than the line's size is kept and
  // hashed (resumeFrom = its length), any other is emptied. Once per try. Throws with the reason when it
  // cannot.
  void OpenPartial();
  // Reading thread: body bytes of an answer with `status`; `contentRange` gives the answer's Content-Range
  // and is asked only at its first body byte. Bytes of an answer that is not 2xx are dropped. A body
  // longer than the line's size, a range that cannot continue the partial, or a write that fails is
  // refused: the reason kept, the request aborted, later bytes dropped.
  void OnThreadBody(int status, const std::function<std::string()>& contentRange, std::span<const std::uint8_t> bytes);

  struct Result {
    std::int64_t written = 0;  // bytes that reached the file
    std::string failure;       // empty; why the try cannot be used
    bool resumable = false;    // not received, nothing refused, and the partial holds a beginning of the file
  };
  // Main thread, at completion: writes what is pending, closes the file and forgets the counter. With
  // `received` (the request succeeded), a body not refused is checked against the line's size and MD5.
  // Again after the first call: the same result, nothing done.
  Result Finish(bool received);
  // Main thread, for a try nobody takes any more (the updater shut down): finishes it as not received and
  // keeps the partial when a later start can continue it, else deletes it.
  void Abandon();
};
