// Writing, checking and dropping one try of a hot-update file.
#include "launcher/UpdateDownload.h"

#include "core/TextFormat.h"
#include "platform/runtime/Directory.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/TextUtil.h"

#include <filesystem>
#include <system_error>

void UpdateDownload::OpenPartial() {
  Runtime::Directory::CreateDirectory(Runtime::Directory::GetDirectoryName(target));
  Runtime::File::Delete(partial);
  auto opened = std::make_unique<Runtime::FileStream>(partial, Runtime::FileMode::Create, Runtime::FileAccess::ReadWrite);
  std::lock_guard guard(lock);
  file = std::move(opened);
}

void UpdateDownload::OnThreadBody(std::span<const std::uint8_t> buffer, int offset, int count) {
  if (count <= 0) return;
  bool abort = false;
  {
    std::lock_guard guard(lock);
    if (!file || !failure.empty()) return;
    if (written + count > info.Size) {
      failure = Core::Format("more than the {0} bytes of its list line", info.Size);
      abort = true;
    } else {
      const auto bytes = buffer.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
      try {
        file->Write(bytes);
        md5.Update(bytes);
        written += count;
        if (counter != nullptr) counter->fetch_add(count);
      } catch (...) {
        failure = Runtime::CurrentExceptionText();
        abort = true;
      }
    }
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
    if (file) file->Flush();
    file.reset();
    result.written = written;
    result.failure = failure;
    digest = Runtime::Md5::ToHex(md5.Final());
  }
  if (result.failure.empty() && received) {
    if (result.written != info.Size)
      result.failure = Core::Format("{0} bytes where its list line says {1}", result.written, info.Size);
    else if (!Runtime::Text::EqualsIgnoreCase(digest, info.Md5))
      result.failure = "MD5 " + digest + " where its list line says " + info.Md5;
  }
  return result;
}

void UpdateDownload::Discard() {
  {
    std::lock_guard guard(lock);
    counter = nullptr;
    file.reset();
  }
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
}
