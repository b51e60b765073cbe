// Socket error codes: names as callers see them, and the mapping of system errors.
#include "platform/runtime/SocketError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <boost/asio/error.hpp>

namespace {

using Runtime::SocketError;

TEST(SocketErrorTest, SystemErrorsMapToNamedCodes) {
  struct Case {
    int error;
    const char* name;
  };
  // ENOTDIR stands for errors without a code of their own: they become the general SocketError,
  // not Success.
  const Case cases[] = {
      {0, "Success"},
      {ECONNREFUSED, "ConnectionRefused"},
      {ECONNRESET, "ConnectionReset"},
      {ENOTCONN, "NotConnected"},
      {EPIPE, "Shutdown"},
      {ETIMEDOUT, "TimedOut"},
      {EAGAIN, "WouldBlock"},
      {ECANCELED, "OperationAborted"},
      {EHOSTUNREACH, "HostUnreachable"},
      {EADDRINUSE, "AddressAlreadyInUse"},
      {ENOTDIR, "SocketError"},
  };
  // The std::string makes EXPECT_EQ compare the text; two char pointers would be compared by
  // address.
  for (const Case& c : cases) EXPECT_EQ(std::string(Runtime::SocketErrorName(Runtime::FromErrno(c.error))), c.name);
}

// A receive reports the peer's orderly close as Success with 0 bytes, which is how the Collector
// in SocketTest.cpp detects the end, so eof must not become an error.
TEST(SocketErrorTest, EndOfStreamIsASuccessfulEmptyRead) {
  EXPECT_EQ(Runtime::FromErrorCode(boost::asio::error::eof), SocketError::Success);
  EXPECT_EQ(Runtime::FromErrorCode(boost::asio::error::operation_aborted), SocketError::OperationAborted);
  EXPECT_EQ(Runtime::FromErrorCode(boost::asio::error::connection_refused), SocketError::ConnectionRefused);
  // This one comes from asio's resolver category, whose numbers are not errno values, so the
  // category has to be looked at too.
  EXPECT_EQ(Runtime::FromErrorCode(boost::asio::error::host_not_found), SocketError::HostNotFound);
  EXPECT_EQ(Runtime::FromErrorCode({}), SocketError::Success);
}

}  // namespace
