// The factory of connections: the transport of each kind, through the factory and the base's entry.
#include "net/CSocketFactory.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::CSocketType;

// Connections that never connect hold nothing but their own memory: they need no engine, and no Dispose.
TEST(CSocketFactoryTest, EachKindGetsItsTransportAndUnknownKindsAreRefused) {
  struct Case {
    CSocketType type;
    std::string className;
  };
  const Case cases[] = {{CSocketType::SOCKET_TCP, "CSocketTCP"},
                         {CSocketType::SOCKET_KCP, "CSocketKCP"},
                         {CSocketType::SOCKET_HTTP, "CSocketHTTP"},
                         {CSocketType::SOCKET_WEBSOCKET, "CSocketWSS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    auto made = Core::CSocketFactory::CreateSocket(c.type);
    EXPECT_EQ(made->CSocketType(), c.type);
    EXPECT_EQ(made->ClassName(), c.className);
    EXPECT_FALSE(made->IsConnected());
    EXPECT_FALSE(made->IsReceiving());
    EXPECT_FALSE(made->GetRemoteIPAddress().has_value());
    // The base's entry is the same factory.
    EXPECT_EQ(Core::CSocket::CreateSocket(c.type)->ClassName(), c.className);
  }
  for (const int unknown : {4, 7}) {
    EXPECT_THROW(Core::CSocketFactory::CreateSocket(static_cast<CSocketType>(unknown)), Runtime::NotImplementedException) << unknown;
    EXPECT_THROW(Core::CSocket::CreateSocket(static_cast<CSocketType>(unknown)), Runtime::NotImplementedException) << unknown;
  }
}

}  // namespace
