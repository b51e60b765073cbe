// The name-value table of HTTP header fields: names compared case-sensitively, entries kept in insertion order.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Core {

// A value type; not thread-safe. Setting a name that is present replaces its value in place, so the
// order is that of first insertion. Lookups are linear: a head holds a few dozen fields at most.
class HTTPHeaderTable {
 public:
  using Entry = std::pair<std::string, std::string>;

  HTTPHeaderTable() = default;
  explicit HTTPHeaderTable(std::size_t capacity) { entries.reserve(capacity); }

  // Sets the entry of exactly `name`, replacing an earlier value.
  void Set(const std::string& name, const std::string& value);
  // The value of exactly `name`, or null.
  const std::string* Find(const std::string& name) const;
  // The value of exactly `name`; else of the first entry whose name equals it ignoring ASCII case; else null.
  const std::string* FindIgnoreCase(const std::string& name) const;
  bool Contains(const std::string& name) const { return Find(name) != nullptr; }
  // Removes the entry of exactly `name`; true when there was one.
  bool Remove(const std::string& name);

  void Clear() { entries.clear(); }
  bool Empty() const { return entries.empty(); }
  std::size_t Count() const { return entries.size(); }
  const std::vector<Entry>& Entries() const { return entries; }

  friend bool operator==(const HTTPHeaderTable&, const HTTPHeaderTable&) = default;

 private:
  std::vector<Entry> entries;  // empty; in insertion order
};

}  // namespace Core
