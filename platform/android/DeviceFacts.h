// What the Android device and the engine's player report about the hardware: model, graphics, memory, sensors, battery.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Android {

// One set of facts for the process, read through Current. Tests and the device settings file set them.
// Main thread.
struct DeviceFacts {
  std::string deviceModel = "Headless Phone";              // maker and model
  std::string deviceName = "headless";                     // the user's name for the device
  std::string deviceType = "Handheld";                     // "Handheld", "Desktop", "Console" or "Unknown"
  std::string deviceUniqueIdentifier = "00000000000000000000000000000000";  // stable per device
  std::string processorType = "ARMv8 64-bit";              // the processor's description
  int systemMemorySize = 4096;                             // MB of main memory
  std::string graphicsDeviceName = "Headless GPU";         // the GPU's name
  std::string graphicsDeviceVendor = "Headless";           // the GPU vendor's name
  std::string graphicsDeviceVersion = "OpenGL ES 3.2";     // the graphics API version text
  std::string graphicsDeviceType = "OpenGLES3";            // the engine's graphics API name
  int graphicsDeviceID = 0;                                // the GPU's id
  int graphicsDeviceVendorID = 0;                          // the vendor's id
  int graphicsMemorySize = 1024;                           // MB of graphics memory
  bool supportsASTC4x4 = true;                             // ASTC 4x4 textures
  bool supportsInstancing = true;                          // GPU instancing
  bool supportsAccelerometer = true;                       // the device has an accelerometer
  bool supportsGyroscope = true;                           // the device has a gyroscope
  float batteryLevel = -1;                                 // 0 to 1; -1 when the device does not tell
  int screenWidth = 1280;                                  // pixels
  int screenHeight = 720;                                  // pixels
  std::string engineVersion = "2021.3.0";                  // the engine's version text

  static const DeviceFacts& Current();
  static void Set(DeviceFacts facts);
  // Back to the defaults above.
  static void Reset();
  // `base` with the members of `settings` named as the fields above applied; absent members keep their
  // values (the defaults without `base`). Throws nlohmann's exceptions for members of the wrong type.
  static DeviceFacts FromJson(const nlohmann::json& settings);
  static DeviceFacts FromJson(const nlohmann::json& settings, DeviceFacts base);
};

}  // namespace Android
