// Writer of the chunked LZ4 export stream.
#include "core/LZ4ChunkWriter.h"

#include "core/Logger.h"
#include "core/Varint.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Stream.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <exception>

namespace Core {
namespace {

constexpr std::uint32_t kFlagCompressed = 1;        // payload is an LZ4 block
constexpr std::uint32_t kFlagHighCompression = 2;   // that block came from the high-compression mode

}  // namespace

LZ4ChunkWriter::LZ4ChunkWriter(Runtime::Stream& output, Mode mode, int chunkSize)
    : output_(&output), mode_(mode), chunkSize_(static_cast<std::size_t>(chunkSize)) {
  // The check runs after the initializer has cast the size, so a negative value is held only until
  // this throws. The upper limit keeps the later casts back to int and LZ4_compressBound within
  // range.
  if (chunkSize <= 0 || chunkSize > LZ4_MAX_INPUT_SIZE) throw Runtime::ArgumentOutOfRangeException("chunkSize");
  if (!output.CanWrite()) throw Runtime::NotSupportedException("Stream does not support writing.");
}

LZ4ChunkWriter::~LZ4ChunkWriter() {
  if (closed_) return;
  // An exception leaving a destructor would end the program, so a failed Close is logged instead.
  try {
    Close();
  } catch (...) {
    Logger::LogCurrentException();
  }
}

void LZ4ChunkWriter::Write(std::span<const std::uint8_t> bytes) {
  ThrowIfClosed();
  while (!bytes.empty()) {
    // Whole chunks bypass pending_ only while it is empty, or they would overtake earlier bytes.
    // With chunkSize_ 4 and 3 bytes pending, a write of 10 first tops up pending_ with 1, then
    // emits two chunks of 4 straight from the input and leaves 1 pending.
    if (pending_.empty() && bytes.size() >= chunkSize_) {
      EmitChunk(bytes.first(chunkSize_));
      bytes = bytes.subspan(chunkSize_);
      continue;
    }
    if (pending_.capacity() < chunkSize_) pending_.reserve(chunkSize_);
    std::size_t take = std::min(chunkSize_ - pending_.size(), bytes.size());
    pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    bytes = bytes.subspan(take);
    if (pending_.size() == chunkSize_) {
      EmitChunk(pending_);
      pending_.clear();
    }
  }
}

void LZ4ChunkWriter::Flush() {
  ThrowIfClosed();
  if (!pending_.empty()) {
    EmitChunk(pending_);
    pending_.clear();
  }
  output_->Flush();
}

void LZ4ChunkWriter::Close() {
  if (closed_) return;
  // Closed even when the last chunk fails: the output must not stay open behind a dead writer.
  try {
    // closed_ must still be false here, since Flush throws on a closed writer.
    Flush();
  } catch (...) {
    closed_ = true;
    pending_.clear();
    output_->Close();
    throw;
  }
  // Set before the output closes, so that if that call throws, the destructor does not try again.
  closed_ = true;
  output_->Close();
}

void LZ4ChunkWriter::EmitChunk(std::span<const std::uint8_t> chunk) {
  const int n = static_cast<int>(chunk.size());
  // Sized from chunkSize_ rather than n, so one allocation serves later chunks even when the first
  // is short.
  if (scratch_.empty()) scratch_.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(chunkSize_))));
  const char* source = reinterpret_cast<const char*>(chunk.data());
  char* target = reinterpret_cast<char*>(scratch_.data());
  const int capacity = static_cast<int>(scratch_.size());
  // Both return 0 on failure, which falls through to a raw chunk like an expanding result does.
  int c = mode_ == Mode::Fast ? LZ4_compress_default(source, target, n, capacity)
                              : LZ4_compress_HC(source, target, n, capacity, LZ4HC_CLEVEL_DEFAULT);

  std::uint8_t header[3 * Varint::MaxSize32];
  std::size_t size = 0;
  // A result as long as the input is stored raw too. For n = 100 in Fast mode, c = 60 gives the
  // header values 1, 100, 60; c = 100 gives 0, 100 and then the input bytes.
  const bool compressed = c >= 1 && c < n;
  std::uint32_t flags = 0;
  if (compressed) flags = kFlagCompressed | (mode_ == Mode::HighCompression ? kFlagHighCompression : 0);
  size += static_cast<std::size_t>(Varint::Encode32(flags, std::span(header).subspan(size)));
  size += static_cast<std::size_t>(Varint::Encode32(static_cast<std::uint32_t>(n), std::span(header).subspan(size)));
  if (compressed) {
    size += static_cast<std::size_t>(Varint::Encode32(static_cast<std::uint32_t>(c), std::span(header).subspan(size)));
  }
  output_->Write(std::span<const std::uint8_t>(header, size));
  if (compressed) {
    output_->Write(std::span<const std::uint8_t>(scratch_.data(), static_cast<std::size_t>(c)));
  } else {
    output_->Write(chunk);
  }
}

void LZ4ChunkWriter::ThrowIfClosed() const {
  if (closed_) throw Runtime::ObjectDisposedException("LZ4ChunkWriter", "Cannot access a closed Stream.");
}

}  // namespace Core
