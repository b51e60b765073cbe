// The header table's lookups.
#include "net/HTTPHeaderTable.h"

#include "platform/runtime/TextUtil.h"

#include <algorithm>

namespace Core {

void HTTPHeaderTable::Set(const std::string& name, const std::string& value) {
  for (auto& entry : entries) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  entries.emplace_back(name, value);
}

const std::string* HTTPHeaderTable::Find(const std::string& name) const {
  for (auto& entry : entries)
    if (entry.first == name) return &entry.second;
  return nullptr;
}

const std::string* HTTPHeaderTable::FindIgnoreCase(const std::string& name) const {
  if (const std::string* exact = Find(name)) return exact;
  for (auto& entry : entries)
    if (Runtime::Text::EqualsIgnoreCase(entry.first, name)) return &entry.second;
  return nullptr;
}

bool HTTPHeaderTable::Remove(const std::string& name) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.first == name; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

}  // namespace Core
