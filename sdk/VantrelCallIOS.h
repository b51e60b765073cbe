// The SDK binding's iOS-side caller: the iOS side is not served, so it has no operations.
#pragma once

namespace VantrelV4 {

class VantrelCallIOS {
 public:
  // The lazily created single instance. Main thread.
  static VantrelCallIOS& getInstance() {
    static VantrelCallIOS mCallIOS;
    return mCallIOS;
  }

 private:
  VantrelCallIOS() = default;
};

}  // namespace VantrelV4
