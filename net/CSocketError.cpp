// The texts of the connection error names.
#include "net/CSocketError.h"

namespace Core {

const char* CSocketErrorText(CSocketError error) {
  switch (error) {
    case CSocketError::SocketError: return "SocketError";
    case CSocketError::NotConnected: return "NotConnected";
    case CSocketError::NoData: return "NoData";
  }
  return "SocketError";
}

}  // namespace Core
