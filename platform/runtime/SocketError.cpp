// Names of socket error codes and their mapping from system errors.
#include "platform/runtime/SocketError.h"

#include <cerrno>

#include <boost/asio/error.hpp>

namespace Runtime {

// Brings failures from two sources, raw errno values and Boost.Asio error codes, down to one enum,
// and turns that enum into fixed text. An error code is first checked for the outcomes an errno
// value does not express, such as end of stream and resolver failures; system and generic codes
// then go through the errno table. The names are string literals, so a caller may keep the pointer
// and must not free it. None of the functions keeps state or reads the global errno.
const char* SocketErrorName(SocketError error) {
  switch (error) {
    case SocketError::Success: return "Success";
    case SocketError::OperationAborted: return "OperationAborted";
    case SocketError::WouldBlock: return "WouldBlock";
    case SocketError::InProgress: return "InProgress";
    case SocketError::AlreadyInProgress: return "AlreadyInProgress";
    case SocketError::NotSocket: return "NotSocket";
    case SocketError::MessageSize: return "MessageSize";
    case SocketError::ProtocolNotSupported: return "ProtocolNotSupported";
    case SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
    case SocketError::AddressAlreadyInUse: return "AddressAlreadyInUse";
    case SocketError::AddressNotAvailable: return "AddressNotAvailable";
    case SocketError::NetworkDown: return "NetworkDown";
    case SocketError::NetworkUnreachable: return "NetworkUnreachable";
    case SocketError::NetworkReset: return "NetworkReset";
    case SocketError::ConnectionAborted: return "ConnectionAborted";
    case SocketError::ConnectionReset: return "ConnectionReset";
    case SocketError::NoBufferSpaceAvailable: return "NoBufferSpaceAvailable";
    case SocketError::IsConnected: return "IsConnected";
    case SocketError::NotConnected: return "NotConnected";
    case SocketError::Shutdown: return "Shutdown";
    case SocketError::TimedOut: return "TimedOut";
    case SocketError::ConnectionRefused: return "ConnectionRefused";
    case SocketError::HostDown: return "HostDown";
    case SocketError::HostUnreachable: return "HostUnreachable";
    case SocketError::AccessDenied: return "AccessDenied";
    case SocketError::InvalidArgument: return "InvalidArgument";
    case SocketError::Interrupted: return "Interrupted";
    case SocketError::HostNotFound: return "HostNotFound";
    case SocketError::TryAgain: return "TryAgain";
    case SocketError::NoRecovery: return "NoRecovery";
    case SocketError::NoData: return "NoData";
    case SocketError::SocketError: return "SocketError";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast. The switch has no
  // default, so a compiler that warns about unhandled enumerators can point out one added without
  // a name.
  return "SocketError";
}

// Several errno values share one result, so the mapping cannot be reversed: EACCES and EPERM both
// give AccessDenied.
SocketError FromErrno(int error) {
  switch (error) {
    case 0: return SocketError::Success;
    case ECANCELED: return SocketError::OperationAborted;
    case EWOULDBLOCK: return SocketError::WouldBlock;
#if EAGAIN != EWOULDBLOCK
    // Compiled only where the two values differ; where they are equal, a second case label with
    // the same value would not compile.
    case EAGAIN: return SocketError::WouldBlock;
#endif
    case EINPROGRESS: return SocketError::InProgress;
    case EALREADY: return SocketError::AlreadyInProgress;
    case ENOTSOCK: case EBADF: return SocketError::NotSocket;
    case EMSGSIZE: return SocketError::MessageSize;
    case EPROTONOSUPPORT: case EPROTOTYPE: return SocketError::ProtocolNotSupported;
    case EAFNOSUPPORT: return SocketError::AddressFamilyNotSupported;
    case EADDRINUSE: return SocketError::AddressAlreadyInUse;
    case EADDRNOTAVAIL: return SocketError::AddressNotAvailable;
    case ENETDOWN: return SocketError::NetworkDown;
    case ENETUNREACH: return SocketError::NetworkUnreachable;
    case ENETRESET: return SocketError::NetworkReset;
    case ECONNABORTED: return SocketError::ConnectionAborted;
    case ECONNRESET: return SocketError::ConnectionReset;
    case ENOBUFS: case ENOMEM: return SocketError::NoBufferSpaceAvailable;
    case EISCONN: return SocketError::IsConnected;
    case ENOTCONN: return SocketError::NotConnected;
    // EPIPE is what a send reports once the connection can no longer be written to, so it joins
    // ESHUTDOWN here.
    case EPIPE: case ESHUTDOWN: return SocketError::Shutdown;
    case ETIMEDOUT: return SocketError::TimedOut;
    case ECONNREFUSED: return SocketError::ConnectionRefused;
    case EHOSTDOWN: return SocketError::HostDown;
    case EHOSTUNREACH: return SocketError::HostUnreachable;
    case EACCES: case EPERM: return SocketError::AccessDenied;
    case EINVAL: return SocketError::InvalidArgument;
    case EINTR: return SocketError::Interrupted;
    default: return SocketError::SocketError;
  }
}

SocketError FromErrorCode(const boost::system::error_code& code) {
  if (!code) return SocketError::Success;
  // Asio keeps eof in a category of its own, so without this test a normal close by the peer would
  // fall through to the last line and count as a failure.
  if (code == boost::asio::error::eof) return SocketError::Success;
  if (code == boost::asio::error::operation_aborted) return SocketError::OperationAborted;
  if (code == boost::asio::error::host_not_found) return SocketError::HostNotFound;
  if (code == boost::asio::error::host_not_found_try_again) return SocketError::TryAgain;
  if (code == boost::asio::error::no_recovery) return SocketError::NoRecovery;
  if (code == boost::asio::error::no_data) return SocketError::NoData;
  // The number means an errno only in these two categories. On Linux the resolver's host_not_found
  // has the value 1, which is also EPERM, so looking at the value alone would turn it into
  // AccessDenied.
  if (code.category() == boost::system::system_category() || code.category() == boost::system::generic_category())
    return FromErrno(code.value());
  // Codes of any other category end here, their detail lost.
  return SocketError::SocketError;
}

}  // namespace Runtime
