// The command-line flags of the builder programs: flags with a value and switches, read in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tools {

// Reads the arguments after the program name in order: a value flag takes the next argument as its value
// (whatever it looks like), a switch stands alone, and "--help" or "-h" ends the reading. The first
// argument that is no known flag, or a value flag at the end, throws std::invalid_argument ("unknown
// argument F", "missing value after F"); a setter's exception passes through.
class FlagParser {
 public:
  FlagParser& Value(std::string flag, std::function<void(const std::string& value)> set);
  FlagParser& Switch(std::string flag, std::function<void()> set);
  // False when help was asked for; the arguments after it are not read.
  bool Parse(int argc, const char* const* argv) const;

 private:
  struct Flag {
    std::string name;                                    // "--out"
    std::function<void(const std::string& value)> set;   // the value flag's setter, or empty
    std::function<void()> turnOn;                        // the switch's setter, or empty
  };
  std::vector<Flag> flags;  // in the order they were added
};

}  // namespace Tools
