// Loading assemblies from bytes through a sealed memory file and the dynamic loader.
#include "platform/script/Assembly.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/engine/LogConsole.h"

namespace Script {

namespace {

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#else
constexpr int kMachine = -1;  // not checked here; the loader still refuses a foreign machine
#endif

bool FitsIn(std::uint64_t offset, std::uint64_t size, std::uint64_t length) {
  return offset <= length && size <= length - offset;
}

// Refuses what the loader would map past the end of the file (a truncated object can fault on first
// touch inside the loader instead of failing). Returns an empty text when the header is sound.
std::string CheckSharedObject(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return "no bytes";
  if (bytes.size() < sizeof(ElfW(Ehdr)) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
    return "not a shared object (no ELF header)";
  ElfW(Ehdr) header;
  std::memcpy(&header, bytes.data(), sizeof header);
#if __BYTE_ORDER == __LITTLE_ENDIAN
  constexpr int kData = ELFDATA2LSB;
#else
  constexpr int kData = ELFDATA2MSB;
#endif
  constexpr int kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData ||
      (kMachine >= 0 && header.e_machine != kMachine))
    return "shared object built for another machine";
  if (header.e_type != ET_DYN) return "not a shared object (ELF type " + std::to_string(header.e_type) + ")";
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      !FitsIn(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), bytes.size()))
    return "truncated shared object (program headers)";
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_NULL) continue;
    if (!FitsIn(segment.p_offset, segment.p_filesz, bytes.size()))
      return "truncated shared object (segment " + std::to_string(i) + ")";
  }
  return {};
}

// Writes `bytes` to a new memory file and seals it against any change. Returns the descriptor or -1.
int SealedMemoryFile(const std::string& name, std::span<const std::uint8_t> bytes, std::string& error) {
  int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    error = std::string("memory file not created: ") + std::strerror(errno);
    return -1;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("memory file not written: ") + std::strerror(errno);
      close(fd);
      return -1;
    }
    written += std::size_t(n);
  }
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    error = std::string("memory file not sealed: ") + std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

std::shared_ptr<Assembly> Fail(const std::string& name, const std::string& reason, std::string* error) {
  Engine::LogConsole::LogError("Assembly " + name + " not loaded: " + reason);
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

std::shared_ptr<Assembly> Assembly::Load(const std::string& name, std::span<const std::uint8_t> bytes,
                                         std::string* error) {
  if (std::string bad = CheckSharedObject(bytes); !bad.empty()) return Fail(name, bad, error);
  std::string reason;
  const int fd = SealedMemoryFile(name, bytes, reason);
  if (fd < 0) return Fail(name, reason, error);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    const char* text = dlerror();
    close(fd);
    return Fail(name, std::string("the loader refused it: ") + (text ? text : "unknown reason"), error);
  }
  // From here on the object and its memory file stay open for the process's life (no dlclose).
  dlerror();
  auto registerTypes = reinterpret_cast<void (*)(AssemblyRegistry&)>(dlsym(handle, kRegisterSymbol));
  if (!registerTypes) return Fail(name, std::string("no ") + kRegisterSymbol + " function", error);
  AssemblyRegistry registry;
  try {
    registerTypes(registry);
  } catch (const std::exception& thrown) {
    return Fail(name, std::string("its registration threw: ") + thrown.what(), error);
  } catch (...) {
    return Fail(name, "its registration threw an unknown exception", error);
  }
  if (error) error->clear();
  return std::shared_ptr<Assembly>(new Assembly(name, std::move(registry)));
}

std::shared_ptr<const ScriptType> Assembly::GetType(const std::string& typeName) const {
  const AssemblyRegistry::Factory* factory = registry_.Find(typeName);
  if (!factory) {
    Engine::LogConsole::LogError("Type " + typeName + " not found in assembly " + name_);
    return nullptr;
  }
  return std::make_shared<const ScriptType>(typeName, name_, *factory);
}

}  // namespace Script
