// The device's facts and their reading from the device settings file.
#include "platform/android/DeviceFacts.h"

#include <nlohmann/json.hpp>

namespace Android {
namespace {

DeviceFacts& Facts() {
  static DeviceFacts facts;
  return facts;
}

template <class T>
void Read(const nlohmann::json& settings, const char* name, T& field) {
  if (settings.contains(name)) field = settings.at(name).get<T>();
}

}  // namespace

const DeviceFacts& DeviceFacts::Current() { return Facts(); }
void DeviceFacts::Set(DeviceFacts facts) { Facts() = std::move(facts); }
void DeviceFacts::Reset() { Facts() = DeviceFacts{}; }

DeviceFacts DeviceFacts::FromJson(const nlohmann::json& settings) { return FromJson(settings, DeviceFacts{}); }

DeviceFacts DeviceFacts::FromJson(const nlohmann::json& settings, DeviceFacts base) {
  DeviceFacts& f = base;
  Read(settings, "deviceModel", f.deviceModel);
  Read(settings, "deviceName", f.deviceName);
  Read(settings, "deviceType", f.deviceType);
  Read(settings, "deviceUniqueIdentifier", f.deviceUniqueIdentifier);
  Read(settings, "processorType", f.processorType);
  Read(settings, "systemMemorySize", f.systemMemorySize);
  Read(settings, "graphicsDeviceName", f.graphicsDeviceName);
  Read(settings, "graphicsDeviceVendor", f.graphicsDeviceVendor);
  Read(settings, "graphicsDeviceVersion", f.graphicsDeviceVersion);
  Read(settings, "graphicsDeviceType", f.graphicsDeviceType);
  Read(settings, "graphicsDeviceID", f.graphicsDeviceID);
  Read(settings, "graphicsDeviceVendorID", f.graphicsDeviceVendorID);
  Read(settings, "graphicsMemorySize", f.graphicsMemorySize);
  Read(settings, "supportsASTC4x4", f.supportsASTC4x4);
  Read(settings, "supportsInstancing", f.supportsInstancing);
  Read(settings, "supportsAccelerometer", f.supportsAccelerometer);
  Read(settings, "supportsGyroscope", f.supportsGyroscope);
  Read(settings, "batteryLevel", f.batteryLevel);
  Read(settings, "screenWidth", f.screenWidth);
  Read(settings, "screenHeight", f.screenHeight);
  Read(settings, "engineVersion", f.engineVersion);
  return base;
}

}  // namespace Android
