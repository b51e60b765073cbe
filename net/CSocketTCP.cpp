// The TCP frame reader.
#include "net/CSocketTCP.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketError.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Core {
namespace {

// Receives taken at once, without a round through the I/O queue, before one goes through it: a peer that
// never falls behind still lets the thread run other connections' completions now and then.
constexpr int kMaxReceivesAtOnce = 4096;

}  // namespace

CSocketTCP::CSocketTCP() : CSocketSocket(Runtime::SocketType::Stream, Runtime::ProtocolType::Tcp) {}

void CSocketTCP::SetIsReceiving(bool) { throw Runtime::NotSupportedException("NotSupportedException"); }

void CSocketTCP::DoThreadConnectAsync() {
  recvLen = -1;
  CSocketSocket::DoThreadConnectAsync();
}

void CSocketTCP::OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) {
  // The result is queued before the first receive begins: an error the peer causes at once is then
  // reported after the connect's true, not in its place.
  auto self = std::static_pointer_cast<CSocketTCP>(shared_from_this());
  ThreadHelper::QueueOnMainThread([self] { self->OnThreadConnectSuccess(); });
  std::lock_guard guard(recvLock);
  recvLen = -1;
  if (stream.Length() < kMaxHeaderLength) stream.SetLength(kMaxHeaderLength);
  stream.SetPosition(0);
  BeginReceive(s, stream.GetBuffer().subspan(0, kMaxHeaderLength));
}

void CSocketTCP::OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) {
  std::lock_guard guard(recvLock);
  if (Disposed() || Sock() != s) return;
  // The bytes just received follow the position: the position counts the bytes held.
  stream.SetPosition(stream.Position() + len);
  ParseFrames(s);
}

void CSocketTCP::ParseFrames(const std::shared_ptr<Socket_Internal>& s) {
  // Invariant while a header is read: the length is at least 5, the position counts the header bytes
  // held at the front. While a payload is read: the length is at least recvLen, the position counts the
  // payload bytes held at the front.
  int receivesLeft = kMaxReceivesAtOnce;
  // Receives `room` bytes at `held`: those already there are taken at once (true, the position counts
  // them); otherwise the receive is under way or the failure reported (false).
  const auto receive = [&](int held, std::span<std::uint8_t> room) {
    if (--receivesLeft < 0) {
      BeginReceive(s, room);
      return false;
    }
    const int got = ReceiveNowOrBegin(s, room);
    if (got < 0) return false;
    stream.SetPosition(held + got);
    return true;
  };
  for (;;) {
    const int held = static_cast<int>(stream.Position());
    std::span<std::uint8_t> buffer = stream.GetBuffer();

    if (recvLen < 0) {
      const int scan = std::min(held, kMaxHeaderLength);
      int end = -1;
      for (int i = 0; i < scan; ++i) {
        if (buffer[static_cast<std::size_t>(i)] < 0x80) {
          end = i;
          break;
        }
      }
      if (end < 0 && held < kMaxHeaderLength) {
        if (receive(held, buffer.subspan(static_cast<std::size_t>(held), static_cast<std::size_t>(kMaxHeaderLength - held))))
          continue;
        return;
      }
      int length = -1;
      int headerLength = 0;
      if (end < 0) {
        // Five header bytes and the varint goes on: malformed. Read as such (error line, -1), with nothing
        // after the five bytes for the reader to take.
        stream.SetLength(kMaxHeaderLength);
        stream.SetPosition(0);
        length = stream.ReadRawVarint32();
      } else {
        stream.SetPosition(0);
        length = stream.ReadRawVarint32();
        headerLength = static_cast<int>(stream.Position());
      }
      if (length <= 0) {
        stream.SetLength(0);
        stream.SetPosition(0);
        FailSocket(s, CSocketErrorText(CSocketError::NoData));
        return;
      }
      if (length >= kMaxFrameLength) {
        LogError(Format("OnThreadReciveResoult recvLen too large:{0} Closeing.", length));
        auto self = std::static_pointer_cast<CSocketTCP>(shared_from_this());
        ThreadHelper::QueueOnMainThread([self] { self->Disconnect(); });
        return;
      }
      // The bytes after the header are the payload's first bytes (and, for a short frame, maybe the next
      // header's): to the front, then grow the stream to hold the whole payload.
      const int carried = held - headerLength;
      std::memmove(buffer.data(), buffer.data() + headerLength, static_cast<std::size_t>(carried));
      recvLen = length;
      if (stream.Length() < length) stream.SetLength(length);
      stream.SetPosition(carried);
      continue;
    }

    const int length = recvLen;
    if (held < length) {
      if (receive(held, buffer.subspan(static_cast<std::size_t>(held), static_cast<std::size_t>(length - held)))) continue;
      return;
    }

    // A whole frame. Bytes held beyond it came with its header (at most 4): they begin the next header,
    // so they are kept aside while the frame is lent out.
    std::array<std::uint8_t, kMaxHeaderLength> tail{};
    const int extra = held - length;
    std::memcpy(tail.data(), buffer.data() + length, static_cast<std::size_t>(extra));
    stream.SetLength(length);
    stream.SetPosition(0);
    CallRecived();
    if (Disposed() || Sock() != s) return;

    recvLen = -1;
    if (stream.Length() < kMaxHeaderLength) stream.SetLength(kMaxHeaderLength);
    std::memcpy(stream.GetBuffer().data(), tail.data(), static_cast<std::size_t>(extra));
    stream.SetPosition(extra);
  }
}

}  // namespace Core
