// Test-only door into the package index: empties the archive slots and the remembered Android answers, and
// reads them.
#pragma once

#include "package/BundleSystem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Core {

// Works on static state shared by the whole process, so what one Initialize leaves stays until
// Reset runs; a test that installs a second package calls Reset before initializing again.
struct BundleSystemTestAccess {
  static void Reset() {
    // Drops only this slot's reference; a reader still sharing the stream keeps it alive.
    BundleSystem::BaseAPKStream.reset();
    BundleSystem::MainZIPStream.reset();
    BundleSystem::PatchZIPStream.reset();
    BundleSystem::BaseAPKFiles.reset();
    BundleSystem::MainZIPFiles.reset();
    BundleSystem::PatchZIPFiles.reset();
    BundleSystem::packagePath.clear();
    BundleSystem::versionCode = 0;
  }
  // Borrowed pointer: null while the slot is empty, dangling once Reset destroys the map.
  static const BundleSystem::EntryMap* Base() { return BundleSystem::BaseAPKFiles.get(); }
  static const BundleSystem::EntryMap* Main() { return BundleSystem::MainZIPFiles.get(); }
  static const BundleSystem::EntryMap* Patch() { return BundleSystem::PatchZIPFiles.get(); }
  // Refers to the slot itself, so copy it to compare streams across a later Initialize or Reset.
  static const std::shared_ptr<SharedFileStream>& BaseStream() { return BundleSystem::BaseAPKStream; }
  static const std::shared_ptr<SharedFileStream>& MainStream() { return BundleSystem::MainZIPStream; }
  static const std::shared_ptr<SharedFileStream>& PatchStream() { return BundleSystem::PatchZIPStream; }
  static const std::string& PackagePath() { return BundleSystem::packagePath; }
  static std::int32_t VersionCode() { return BundleSystem::versionCode; }
};

}  // namespace Core
