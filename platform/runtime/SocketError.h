// The run time's socket error codes, their names, and their mapping from system error codes.
#pragma once

#include <string>

#include <boost/system/error_code.hpp>

namespace Runtime {

// What a socket operation ended with. The names (SocketErrorName) are what logs and callers see.
enum class SocketError {
  Success,
  OperationAborted,       // the socket was closed while the operation was under way
  WouldBlock,             // a non-blocking operation could not finish at once
  InProgress,
  AlreadyInProgress,
  NotSocket,
  MessageSize,            // a datagram was larger than the buffer
  ProtocolNotSupported,
  AddressFamilyNotSupported,
  AddressAlreadyInUse,
  AddressNotAvailable,
  NetworkDown,
  NetworkUnreachable,
  NetworkReset,
  ConnectionAborted,
  ConnectionReset,        // the peer reset the connection
  NoBufferSpaceAvailable,
  IsConnected,
  NotConnected,           // the socket is not connected (or no longer)
  Shutdown,               // the direction was shut down
  TimedOut,
  ConnectionRefused,      // nothing listens at the end point
  HostDown,
  HostUnreachable,
  AccessDenied,
  InvalidArgument,
  Interrupted,
  HostNotFound,           // name resolution: no such host
  TryAgain,               // name resolution: temporary failure
  NoRecovery,             // name resolution: permanent failure of the resolver
  NoData,                 // name resolution: the name has no address of the asked kind
  SocketError,            // anything else
};

// "Success", "ConnectionRefused", ...: the enumerator's own name.
const char* SocketErrorName(SocketError error);

// The code for a system or Boost.Asio error; end of stream (the peer closed) is Success, since a
// receive that ends a stream is a successful read of 0 bytes.
SocketError FromErrorCode(const boost::system::error_code& code);
// The code for an errno value.
SocketError FromErrno(int error);

}  // namespace Runtime
