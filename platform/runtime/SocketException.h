// The exception of failed socket and resolver operations, carrying the run time's error code.
#pragma once

#include "platform/runtime/SocketError.h"

#include <stdexcept>
#include <string>

namespace Runtime {

class SocketException : public std::runtime_error {
 public:
  // The message is the error's name, or `message` when given.
  explicit SocketException(SocketError error, const std::string& message = {})
      : std::runtime_error(message.empty() ? SocketErrorName(error) : message), error_(error) {}

  SocketError SocketErrorCode() const noexcept { return error_; }

 private:
  SocketError error_;  // what the operation ended with
};

}  // namespace Runtime
