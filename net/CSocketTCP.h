// The TCP transport: a stream socket whose received bytes are cut into varint32-length-prefixed frames.
#pragma once

#include "net/CSocketSocket.h"

#include <atomic>

namespace Core {

// Frames: a varint32 length L with 1 <= L < 8 MiB, then L payload bytes. Each frame reaches the received
// callback exactly once and in order, however the network splits the bytes. A length of 0 or below, or
// five header bytes without the varint's last byte, ends the connection through the error path ("NoData");
// a length of 8 MiB or more is logged and the connection is closed on the main thread without a callback.
//
// The frame stream is the receive buffer: a header is read at most 5 bytes at a time and a payload exactly
// to its end, straight into the stream's array, so no payload byte is copied except the at most 4 read
// together with a header. The stream grows to the largest frame and keeps that capacity. Each receive
// first takes what the socket holds already, without waiting; only when nothing is there does it wait for
// the I/O completion, so a reader behind its peer cuts frame after frame on one thread.
class CSocketTCP final : public CSocketSocket {
 public:
  static constexpr int kMaxFrameLength = 8 * 1024 * 1024;  // lengths from this on close the connection
  static constexpr int kMaxHeaderLength = 5;               // bytes of the longest varint32

  CSocketTCP();

  Core::CSocketType CSocketType() const override { return CSocketType::SOCKET_TCP; }
  // A frame's payload is being read.
  bool IsReceiving() const override { return recvLen.load() > 0; }
  // Throws Runtime::NotSupportedException("NotSupportedException").
  void SetIsReceiving(bool value) override;
  const char* ClassName() const override { return "CSocketTCP"; }

 protected:
  void DoThreadConnectAsync() override;
  void OnThreadConnected(const std::shared_ptr<Socket_Internal>& s) override;
  void OnThreadReciveMessage(const std::shared_ptr<Socket_Internal>& s, int len) override;

 private:
  // Cuts every complete frame out of the bytes held, delivers them, then begins the next receive (or
  // stops on an error). `recvLock` held.
  void ParseFrames(const std::shared_ptr<Socket_Internal>& s);

  std::atomic<int> recvLen{-1};  // -1 while a header is read; else the payload length of the frame being read
};

}  // namespace Core
