// The global event registry: lists of subscribers per enumeration value, walked in reverse.
#include "core/GlobalEvent.h"

#include "core/Logger.h"

#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Core {
namespace {

struct SubscriberList {
  std::vector<CallBack<>> entries;  // in order of addition; an empty entry was removed during a dispatch
  int walking = 0;                  // dispatches walking this list now
};

}  // namespace

struct GlobalEvent::Registry {
  // Lists are shared so that a dispatch can finish over a list removed while it runs.
  std::unordered_map<EventKey, std::shared_ptr<SubscriberList>, EventKeyHash> eventDic;
  int dispatching = 0;  // DispatchEvent calls in progress (they nest)
};

std::size_t GlobalEvent::EventKeyHash::operator()(const EventKey& key) const {
  return key.type.hash_code() * 31u + std::hash<std::int64_t>{}(key.value);
}

GlobalEvent::Registry& GlobalEvent::registry() {
  static Registry instance = [] {
    Registry created;
    created.eventDic.reserve(6);
    return created;
  }();
  return instance;
}

void GlobalEvent::Add(const EventKey& key, CallBack<> callBack) {
  if (callBack.IsEmpty()) return;
  std::shared_ptr<SubscriberList>& list = registry().eventDic[key];
  if (!list) {
    list = std::make_shared<SubscriberList>();
    list->entries.reserve(3);
  }
  if (Logger::isEditor) {
    for (const CallBack<>& entry : list->entries) {
      if (entry == callBack) {
        Logger::LogErrorFormat("AddEvent: target event CallBack already exists ! type: {0}", key.value);
        return;
      }
    }
  }
  list->entries.push_back(std::move(callBack));
}

void GlobalEvent::Remove(const EventKey& key, const CallBack<>& callBack) {
  if (callBack.IsEmpty()) return;
  Registry& state = registry();
  auto found = state.eventDic.find(key);
  if (found == state.eventDic.end()) return;
  std::vector<CallBack<>>& entries = found->second->entries;
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (!(entries[i] == callBack)) continue;
    // A walk in progress indexes the list: empty the entry and let the walk drop it.
    if (state.dispatching >= 1)
      entries[i] = nullptr;
    else
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void GlobalEvent::RemoveAll(const EventKey& key) { registry().eventDic.erase(key); }

void GlobalEvent::Dispatch(const EventKey& key, const ObjectArray& args) {
  Registry& state = registry();
  auto found = state.eventDic.find(key);
  if (found == state.eventDic.end()) return;
  const std::shared_ptr<SubscriberList> list = found->second;
  ++state.dispatching;
  ++list->walking;
  std::vector<CallBack<>>& entries = list->entries;
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (i < entries.size()) {
      const CallBack<> callBack = entries[i];  // a copy: the call may add to the list and move its storage
      if (!callBack.IsEmpty() && callBack.HasTarget()) {
        try {
          callBack(args);
        } catch (...) {
          Logger::LogCurrentException();
        }
      }
    }
    // Only the sole walk of this list drops entries: a nested walk of the same list erasing below the
    // outer walk's index would shift entries under it (calling one twice or skipping one).
    if (list->walking == 1 && i < entries.size() && entries[i].IsEmpty())
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
  --list->walking;
  --state.dispatching;
}

bool GlobalEvent::Has(const EventKey& key, const CallBack<>& callBack) {
  if (callBack.IsEmpty()) return false;
  Registry& state = registry();
  auto found = state.eventDic.find(key);
  if (found == state.eventDic.end()) return false;
  for (const CallBack<>& entry : found->second->entries)
    if (entry == callBack) return true;
  return false;
}

void GlobalEvent::Dispose() { registry().eventDic.clear(); }

}  // namespace Core
