// The SDK bridge's failure codes and the SDK's success code.
#pragma once

namespace VantrelV4 {

struct ErrorCode {
  static constexpr int INIT_FAILED = -2;
  static constexpr int LOGIN_FAILED = -3;
  static constexpr int LOGOUT_FAILED = -4;
  static constexpr int HAS_FASTLOGIN_FAILED = -5;
  static constexpr int GET_LOGOUT_TYPE_FAILED = -6;
  static constexpr int PAY_FAILED = -7;
  static constexpr int NOT_INIT = -100;
};

struct VantrelConstants {
  static constexpr int SUCCESS = 1;
};

}  // namespace VantrelV4
