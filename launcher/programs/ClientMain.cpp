// client: the game client on the headless stand-ins, started from a device settings file, drawn in the terminal.
#include "launcher/ClientProgram.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments)
    if (argument == "--help" || argument == "-h") {
      std::cout << ClientProgram::Usage;
      return 0;
    }
  ClientOptions options;
  options.interactive = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  if (const std::optional<std::string> problem = ClientProgram::ReadArguments(arguments, options)) {
    std::cerr << "client: " << *problem << "\n" << ClientProgram::Usage;
    return 2;
  }
  return ClientProgram::Run(options, std::cout);
}
