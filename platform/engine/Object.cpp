// Instance ids of engine objects.
#include "platform/engine/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<int> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)) {}

}  // namespace Engine
