// Writing, checking and keeping or dropping one try of a hot-update file.
#include "launcher/UpdateDownload.h"

#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

// The first byte position of "bytes <first>-<last>/<length>"; none for "bytes */<length>" or anything
// malformed.
std::optional<std::int64_t> RangeStart(std::string_view contentRange) {
  std::size_t at = 5;  // after "bytes"
  while (at < contentRange.size() && (contentRange[at] == ' ' || contentRange[at] == '=')) ++at;
  const std::size_t dash = contentRange.find('-', at);
  if (dash == std::string_view::npos || dash - at > 18) return std::nullopt;
  return Runtime::Text::ParseInteger<std::int64_t>(contentRange.substr(at, dash - at));
}

}  // namespace

void UpdateDownload::OpenPartial() {
  Runtime::Directory::CreateDirectory(Runtime::Directory::GetDirectoryName(target));
  auto opened = std::make_unique<Runtime::FileStream>(partial, Runtime::FileMode::OpenOrCreate, Runtime::FileAccess::ReadWrite);
  // Nothing else uses the try yet: the lock is held only for the fields' rule. A try is opened once, so
  // its digest is still fresh.
  std::lock_guard guard(lock);
  const std::int64_t found = opened->Length();
  std::int64_t length = found;
  if (length > 0 && length < info.Size) {
    // O(length) on the main thread, once per continued file: the check at the end covers the whole file.
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::int64_t hashed = 0;
    opened->SetPosition(0);
    for (int n; hashed < length && (n = opened->Read(buffer)) > 0; hashed += n)
      md5.Update(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    if (hashed != length) {
      md5.Final();  // a fresh digest for the fresh file
      length = 0;
    }
  } else {
    length = 0;
  }
  if (length == 0 && found > 0) opened->SetLength(0);
  opened->SetPosition(length);
  file = std::move(opened);
  written = length;
  resumeFrom = length;
}

void UpdateDownload::OnThreadBody(int status, const std::function<std::string()>& contentRange,
                                  std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || status < 200 || status > 299) return;
  bodyBytes.fetch_add(static_cast<std::int64_t>(bytes.size()));
  bool abort = false;
  {
    std::lock_guard guard(lock);
    if (!file || !failure.empty()) return;
    const auto count = static_cast<std::int64_t>(bytes.size());
    try {
      if (!placed) {
        placed = true;
        const std::string range = contentRange ? contentRange() : std::string();
        const bool ranged = Runtime::Text::StartsWithIgnoreCase(range, "bytes");
        const std::optional<std::int64_t> start = ranged ? RangeStart(range) : std::optional<std::int64_t>(0);
        if (start && *start == 0 && written > 0) {
          // The whole file again: what the partial held goes.
          file->SetLength(0);
          file->SetPosition(0);
          md5.Final();
          if (counter != nullptr) counter->fetch_sub(written);
          written = 0;
        } else if (!start || *start != written) {
          failure = "an answer for the bytes " + Core::QuoteOutside(range) +
                    Core::Format(" where the partial file holds {0}", written);
          resumable = false;
        }
      }
      if (failure.empty() && written + count > info.Size) {
        failure = Core::Format("more than the {0} bytes of its list line", info.Size);
        resumable = false;
      }
      if (failure.empty()) {
        if (!pending.empty() && pending.size() + bytes.size() > kWriteBehindBytes) {
          file->Write(pending);
          pending.clear();
        }
        if (bytes.size() >= kWriteBehindBytes) {
          file->Write(bytes);
        } else {
          // No more than the file still needs: small files hold small buffers.
          if (pending.capacity() == 0)
            pending.reserve(static_cast<std::size_t>(std::min<std::int64_t>(kWriteBehindBytes, info.Size - written)));
          pending.insert(pending.end(), bytes.begin(), bytes.end());
        }
        md5.Update(bytes);
        written += count;
        if (counter != nullptr) counter->fetch_add(count);
        // The last byte the line allows: written here, so the completion on the main thread has no file
        // write left to do.
        if (written == info.Size && !pending.empty()) {
          file->Write(pending);
          pending.clear();
        }
      }
    } catch (...) {
      failure = Runtime::CurrentExceptionText();
      resumable = false;
    }
    abort = !failure.empty();
  }
  if (abort)
    if (auto self = request.lock()) self->Abort();
}

UpdateDownload::Result UpdateDownload::Finish(bool received) {
  Result result;
  std::string digest;
  {
    std::lock_guard guard(lock);
    counter = nullptr;
    if (file) {
      try {
        if (!pending.empty()) file->Write(pending);
        file->Flush();
      } catch (...) {
        if (failure.empty()) failure = Runtime::CurrentExceptionText();
        resumable = false;
      }
      file.reset();
      pending = {};
      digest = Runtime::Md5::ToHex(md5.Final());
      if (failure.empty() && received) {
        if (written != info.Size)
          failure = Core::Format("{0} bytes where its list line says {1}", written, info.Size);
        else if (!Runtime::Text::EqualsIgnoreCase(digest, info.Md5))
          failure = "MD5 " + digest + " where its list line says " + Core::QuoteOutside(info.Md5);
      }
      if (received) resumable = false;
    }
    result.written = written;
    result.failure = failure;
    result.resumable = resumable && failure.empty() && written > 0;
  }
  return result;
}

void UpdateDownload::Abandon() {
  if (Finish(false).resumable) return;
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
}
