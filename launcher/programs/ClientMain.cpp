// client: the game client on the headless stand-ins, started from a device settings file, drawn in the terminal.
#include "launcher/ClientProgram.h"

#include <iostream>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kUsage =
    "usage: client DEVICE.json [--frames N] [--answer A]... [--interactive | --script]\n"
    "Starts the client on the device the settings file describes and draws its screen here.\n"
    "--frames N     stop after N frames (default: when the application quits)\n"
    "--answer A     answer the next dialog with button number A or the button's title\n"
    "--interactive  redraw in place and read answers from the keyboard (default on a terminal)\n"
    "--script       append each changed screen, answer only with --answer\n";

}  // namespace

int main(int argc, char** argv) {
  ClientOptions options;
  options.interactive = ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO);
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) throw std::invalid_argument("missing value after " + arg);
        return argv[++i];
      };
      if (arg == "--frames") options.maxFrames = std::stoi(value());
      else if (arg == "--answer") options.answers.push_back(value());
      else if (arg == "--interactive") options.interactive = true;
      else if (arg == "--script") options.interactive = false;
      else if (arg == "--help" || arg == "-h") {
        std::cout << kUsage;
        return 0;
      } else if (!arg.empty() && arg[0] == '-') {
        throw std::invalid_argument("unknown argument " + arg);
      } else {
        options.deviceSettings = arg;
      }
    }
    if (options.deviceSettings.empty()) throw std::invalid_argument("no device settings file");
  } catch (const std::exception& failure) {
    std::cerr << "client: " << failure.what() << "\n" << kUsage;
    return 2;
  }
  return ClientProgram::Run(options, std::cout);
}
