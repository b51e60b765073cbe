// The text of the exception being handled, for logs: its type name and message.
#pragma once

#include <string>

namespace Runtime {

// Call only inside a catch block. "std::runtime_error: message" for standard exceptions,
// "unknown exception" for anything else.
std::string CurrentExceptionText();

}  // namespace Runtime
