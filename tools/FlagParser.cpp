// The builder programs' command-line flags.
#include "tools/FlagParser.h"

#include <stdexcept>

namespace Tools {

FlagParser& FlagParser::Value(std::string flag, std::function<void(const std::string& value)> set) {
  flags.push_back({std::move(flag), std::move(set), {}});
  return *this;
}

FlagParser& FlagParser::Switch(std::string flag, std::function<void()> set) {
  flags.push_back({std::move(flag), {}, std::move(set)});
  return *this;
}

bool FlagParser::Parse(int argc, const char* const* argv) const {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") return false;
    const Flag* known = nullptr;
    for (const Flag& flag : flags)
      if (flag.name == argument) known = &flag;
    if (known == nullptr) throw std::invalid_argument("unknown argument " + argument);
    if (known->turnOn) {
      known->turnOn();
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument("missing value after " + argument);
    known->set(argv[++i]);
  }
  return true;
}

}  // namespace Tools
