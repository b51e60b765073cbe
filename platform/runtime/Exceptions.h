// Exception types the run time promises: I/O failure, unsupported or unimplemented operation, use after close, bad argument.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Runtime {

// An I/O operation failed. May carry the failure that caused it (an OS error text, a nested exception).
class IOException : public std::runtime_error {
 public:
  explicit IOException(const std::string& message) : std::runtime_error(message) {}
  // `inner` is the underlying failure; its text is kept for logging.
  IOException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), inner_(inner), innerMessage_(TextOf(inner)) {}
  IOException(const std::string& message, const std::string& innerMessage)
      : std::runtime_error(message), innerMessage_(innerMessage) {}

  // The underlying failure; null when none was given or only its text.
  const std::exception_ptr& InnerException() const noexcept { return inner_; }
  // Text of the underlying failure; empty when none.
  const std::string& InnerMessage() const noexcept { return innerMessage_; }

 private:
  static std::string TextOf(const std::exception_ptr& error) {
    if (!error) return {};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown error";
    }
  }

  std::exception_ptr inner_;  // null: no nested exception
  std::string innerMessage_;  // empty: no underlying failure text
};

// A read needed more bytes than the stream had left.
class EndOfStreamException : public IOException {
 public:
  explicit EndOfStreamException(const std::string& message = "Unable to read beyond the end of the stream.")
      : IOException(message) {}
};

// A file that had to exist does not (nor does a folder on its path).
class FileNotFoundException : public IOException {
 public:
  FileNotFoundException(const std::string& message, const std::string& fileName)
      : IOException(message), fileName_(fileName) {}

  const std::string& FileName() const noexcept { return fileName_; }

 private:
  std::string fileName_;  // the path that was not found
};

// The stream cannot do this at all (reading a write-only stream, seeking a pipe, ...).
class NotSupportedException : public std::logic_error {
 public:
  explicit NotSupportedException(const std::string& message = "Specified method is not supported.")
      : std::logic_error(message) {}
};

// The operation is not implemented for this value (an unknown kind asked of a factory).
class NotImplementedException : public std::logic_error {
 public:
  explicit NotImplementedException(const std::string& message = "The method or operation is not implemented.")
      : std::logic_error(message) {}
};

// The object was closed or disposed and may not be used any more.
class ObjectDisposedException : public std::logic_error {
 public:
  explicit ObjectDisposedException(const std::string& objectName = {},
                                   const std::string& message = "Cannot access a disposed object.")
      : std::logic_error(message), objectName_(objectName) {}

  // Name of the type that was used after close; may be empty.
  const std::string& ObjectName() const noexcept { return objectName_; }

 private:
  std::string objectName_;  // empty: not given
};

// An argument is not acceptable (not a range fault: see ArgumentOutOfRangeException).
class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message, const std::string& paramName = {})
      : std::invalid_argument(message), paramName_(paramName) {}

  const std::string& ParamName() const noexcept { return paramName_; }

 private:
  std::string paramName_;  // empty: not given
};

// An argument is outside the allowed range (negative position, seek before the start, negative capacity).
class ArgumentOutOfRangeException : public std::out_of_range {
 public:
  explicit ArgumentOutOfRangeException(const std::string& paramName,
                                       const std::string& message = "Specified argument was out of the range of valid values.")
      : std::out_of_range(message), paramName_(paramName) {}

  const std::string& ParamName() const noexcept { return paramName_; }

 private:
  std::string paramName_;  // name of the offending parameter
};

}  // namespace Runtime
