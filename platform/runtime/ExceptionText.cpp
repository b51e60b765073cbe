// The text of the exception being handled.
#include "platform/runtime/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace Runtime {

// Rethrows the exception being handled so that the catch clauses can sort it by type; with none
// being handled, the bare throw ends the program.
std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    int status = 0;
    // The demangled name is malloc'ed memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                std::free);
    return std::string(status == 0 && name ? name.get() : typeid(e).name()) + ": " + e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace Runtime
