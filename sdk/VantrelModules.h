// Names of the SDK's modules, functions and parameter keys, as the launcher and the downloaded logic call them.
#pragma once

namespace VantrelV4 {

struct VantrelAdVert {
  static constexpr const char* MODULE_NAME = "advert";
  static constexpr const char* FUNC_TRACK = "track";
  static constexpr const char* KEY_EVENT_ID = "event_id";
};

struct VantrelConfig {
  static constexpr const char* MODULE_NAME = "config";
  static constexpr const char* FUNC_GET_VALUE = "getValue";
  static constexpr const char* KEY = "key";
  static constexpr const char* KEY_QN_GAME_ID = "qn_game_id";
  static constexpr const char* KEY_EXTEND = "extend";
  static constexpr const char* KEY_EXT2 = "extend2";
  static constexpr const char* KEY_EXT3 = "extend3";
  static constexpr const char* KEY_EXT4 = "extend4";
};

struct VantrelForQN {
  static constexpr const char* MODULE_NAME = "morvish";
  static constexpr const char* FUNC_GET_VALUE = "getValue";
  static constexpr const char* KEY = "key";
  static constexpr const char* KEY_OPID = "opid";
  static constexpr const char* KEY_OPGAMEID = "opgameid";
};

struct VantrelStats {
  static constexpr const char* MODULE_NAME = "stats";
  static constexpr const char* FUNC_REPORT = "report";
  static constexpr const char* FUNC_GET_DEVICE_INFO = "getDeviceInfo";
  static constexpr const char* KEY_EVENT_ID = "event_id";
  static constexpr const char* KEY_EVENT_LABEL = "event_label";
  static constexpr const char* KEY_DESC = "desc";
  static constexpr const char* KEY_STACK = "stack";
  static constexpr const char* KEY_EXTRA = "extra";
};

struct VantrelTools {
  static constexpr const char* MODULE_NAME = "tools";
  static constexpr const char* FUNC_GET_IPINFO = "getClientIPInfo";
  static constexpr const char* FUNC_GET_LANGUAGE = "getLanguage";
  static constexpr const char* FUNC_GET_COUNTRY = "getCountry";
  static constexpr const char* FUNC_COPY_TOCLIPBOARD = "copyToClipboard";
  static constexpr const char* FUNC_ALERT = "alert";
  static constexpr const char* FUNC_GET_PACKAGE_NAME = "getPackageName";
  static constexpr const char* FUNC_GET_VERSION_NAME = "getVersionName";
  static constexpr const char* FUNC_SET_SCREEN_LIGHT = "setScreenLight";
  static constexpr const char* FUNC_SAVE_DATA = "saveData";
  static constexpr const char* FUNC_GET_DATA = "getData";
  static constexpr const char* FUNC_GET_DEVICE_ID = "getDeviceId";
  static constexpr const char* FUNC_GET_COLLECTION_DATA = "getCollectionData";
  static constexpr const char* FUNC_GET_SHORT_VERSION = "getShortVersion";
  static constexpr const char* FUNC_GET_BUILD_VERSION = "getBuildVersion";
  static constexpr const char* FUNC_GET_INFO_PLIST_VALUE = "getInfoPlistValue";
  static constexpr const char* FUNC_GET_META_DATA = "getMetaData";
  static constexpr const char* FUNC_GET_VERSION_CODE = "getVersionCode";
  static constexpr const char* FUNC_GET_APP_NAME = "getAppName";
  static constexpr const char* KEY = "key";
  static constexpr const char* KEY_VALUE = "value";
  static constexpr const char* KEY_TOOLS_TITLE = "tools_title";
  static constexpr const char* KEY_TOOLS_CONTENT = "tools_content";
  static constexpr const char* KEY_TOOLS_BUTTON = "tools_button";
};

struct VantrelPlatform {
  static constexpr const char* MODULE_NAME = "platform";

  static constexpr const char* FUNC_SHOW_LOGO = "showLogo";
  static constexpr const char* FUNC_INIT = "init";
  static constexpr const char* FUNC_LOGIN = "login";
  static constexpr const char* FUNC_LOGOUT = "logout";
  static constexpr const char* FUNC_PAY = "pay";
  static constexpr const char* FUNC_EXIT = "exit";
  static constexpr const char* FUNC_OTHER_FUNCTION = "otherFunction";
  static constexpr const char* FUNC_HAS_FORUM = "hasForum";
  static constexpr const char* FUNC_OPEN_FORUM = "openForum";
  static constexpr const char* FUNC_HAS_USER_CENTER = "hasUserCenter";
  static constexpr const char* FUNC_OPEN_USER_CENTER = "openUserCenter";
  static constexpr const char* FUNC_HAS_CUSOMER_SERVICE = "hasCustomerService";
  static constexpr const char* FUNC_OPEN_CUSOMER_SERVICE = "openCustomerService";
  static constexpr const char* FUNC_HAS_FLOAT_WINDOW = "hasFloatWindow";
  static constexpr const char* FUNC_OPEN_FLOAT_WINDOW = "openFloatWindow";
  static constexpr const char* FUNC_CLOSE_FLOAT_WINDOW = "closeFloatWindow";
  static constexpr const char* FUNC_ENTER_GAME = "enterGame";
  static constexpr const char* FUNC_CREATE_ROLE = "createRole";
  static constexpr const char* FUNC_LEVEL_UP = "levelUp";
  static constexpr const char* FUNC_OPEN_LOGIN_PAGE = "openLoginPage";
  static constexpr const char* FUNC_OPEN_HOME_PAGE = "openHomePage";
  static constexpr const char* FUNC_HAS_GUEST = "hasGuest";
  static constexpr const char* FUNC_GUEST_UPGRADE = "guestUpgrade";
  static constexpr const char* FUNC_HAS_LOGOUT = "hasLogout";
  static constexpr const char* FUNC_PAY_ORDER_ID = "payOrderId";
  static constexpr const char* FUNC_HAS_PLATFORM_PAY = "hasPlatformPay";
  static constexpr const char* FUNC_REPORT = "report";
  static constexpr const char* FUNC_GET_SIM_TYPE = "getSIMType";
  static constexpr const char* FUNC_OPERATOR_PAY_FILTER = "operatorPayFilter";
  static constexpr const char* FUNC_PAY_EGAME = "egamePay";
  static constexpr const char* FUNC_PAY_UNICOM = "unicomPay";
  static constexpr const char* FUNC_PAY_MOBILE = "mobilePay";
  static constexpr const char* FUNC_PAY_MOBILE_MM = "mobilemmPay";
  static constexpr const char* FUNC_PLAYING_PAUSE = "playingPause";
  static constexpr const char* FUNC_EXIT_GAME = "exitGame";

  static constexpr const char* KEY_SHOW_LOGO = "showLogo";
  static constexpr const char* KEY_OTHER_NAME = "otherFuncName";
  static constexpr const char* KEY_OTHER_PARAMS = "otherFuncParams";
  static constexpr const char* KEY_CHANGE_PAY = "changepay";
  static constexpr const char* KEY_PRICE = "price";
  static constexpr const char* KEY_PRODUCT_ID = "productId";
  static constexpr const char* KEY_PRODUCT_NAME = "productName";
  static constexpr const char* KEY_PRODUCT_DESC = "productDesc";
  static constexpr const char* KEY_POINT_RATE = "pointRate";
  static constexpr const char* KEY_POINT_NAME = "pointName";
  static constexpr const char* KEY_ORDER_TITLE = "orderTitle";
  static constexpr const char* KEY_PAY_EXTRA = "payExtra";
  static constexpr const char* KEY_ROLE_ID = "role_id";
  static constexpr const char* KEY_ROLE_NAME = "role_name";
  static constexpr const char* KEY_ROLE_LEVEL = "level";
  static constexpr const char* KEY_SERVER_ID = "server_id";
  static constexpr const char* KEY_SERVER_NAME = "server_name";
  static constexpr const char* KEY_ROLE_CREATE_TIME = "roleCreateTime";
  static constexpr const char* KEY_VIP_GRADE = "vip_grade";
  static constexpr const char* KEY_OP_SID = "opSid";
  static constexpr const char* KEY_EVENT_ID = "event_id";
  static constexpr const char* KEY_DESC = "desc";
};

}  // namespace VantrelV4
