// A connection's system socket is disposed once, and one failure of it is reported once.
#include "net/Socket_Internal.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Socket_InternalTest, DisposeClosesOnceAndOneFailureIsReportedOnce) {
  auto socket = std::make_shared<Core::Socket_Internal>(Runtime::AddressFamily::InterNetwork,
                                                        Runtime::SocketType::Stream, Runtime::ProtocolType::Tcp);
  EXPECT_FALSE(socket->Disposed());
  socket->Dispose(0);
  EXPECT_TRUE(socket->Disposed());
  EXPECT_TRUE(socket->IsClosed());
  socket->Dispose(0);  // nothing more
  EXPECT_TRUE(socket->ClaimErrorReport());
  EXPECT_FALSE(socket->ClaimErrorReport());
}

}  // namespace
