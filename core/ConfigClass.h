// The registration descriptor of a table row class: its full name, its factory and its table fields.
#pragma once

#include "core/Config.h"
#include "core/ConfigValue.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Core {

// One table field: its name, its declared type and a setter that assigns a value of that type.
struct ConfigField {
  std::string name;  // the column name the tables use
  ConfigType type;   // the declared type; its element's name is what a binary image stores
  // Assigns `value` to the field of `row`; a value of another type raises std::bad_variant_access.
  std::function<void(Config& row, ConfigValue&& value)> set;

  bool IsText() const { return type.depth == 0 && type.element == ConfigScalar::String; }
};

// A field of row class T, made from its name and member pointer; the declared type comes from the member's
// type. Members of types outside the table scalars and their std::vectors do not compile; arrays deeper
// than two levels are refused, with an error naming the field, when the class is described.
template <class T>
struct ConfigFieldOf {
  // `member` may be a member of a base class of T: rows inherit the table fields of their bases.
  template <class F, class C>
    requires std::is_base_of_v<C, T>
  ConfigFieldOf(const char* name, F C::*member) {
    using Traits = ConfigTypeTraits<F>;
    static_assert(Traits::scalarBased, "a table field is a table scalar or a std::vector of them");
    field.name = name;
    field.type = Traits::type;
    supported = Traits::supported;
    if constexpr (Traits::supported)
      field.set = [member](Config& row, ConfigValue&& value) { static_cast<T&>(row).*member = std::get<F>(std::move(value)); };
  }

  ConfigField field;       // the descriptor
  bool supported = false;  // false; the type has a table form
};

// A row class is described once, with one small declaration in the class:
//
//   struct UnitConfig : Core::Config {
//     std::int32_t hp = 0;                   // 0; hit points
//     std::vector<std::int32_t> skills;      // empty; skill ids
//     static const Core::ConfigClass& Class() {
//       static const auto c = Core::ConfigClass::Of<UnitConfig>("Game.UnitConfig",
//           {{"hp", &UnitConfig::hp}, {"skills", &UnitConfig::skills}});
//       return c;
//     }
//   };
//
// The field "id" (Int64, the row id) comes first without being listed. Main thread only.
class ConfigClass {
 public:
  // T derives from Config and has a parameterless constructor.
  template <class T>
  static ConfigClass Of(std::string fullName, std::initializer_list<ConfigFieldOf<T>> fields) {
    static_assert(std::is_base_of_v<Config, T>, "a row class derives from Core::Config");
    std::vector<std::pair<ConfigField, bool>> described;
    described.reserve(fields.size());
    for (const auto& field : fields) described.emplace_back(field.field, field.supported);
    return ConfigClass(std::move(fullName), typeid(T), [] { return std::shared_ptr<Config>(std::make_shared<T>()); },
                       std::move(described));
  }

  const std::string& FullName() const { return fullName_; }
  std::type_index Type() const { return type_; }
  // A new empty row (Id 0).
  std::shared_ptr<Config> Create() const { return create_(); }
  // The table fields; index 0 is "id".
  const std::vector<ConfigField>& Fields() const { return fields_; }
  // The field called exactly `name`; null when none is.
  const ConfigField* Find(std::string_view name) const;

  // Stores `id` as the row's id.
  static void SetId(Config& row, std::int64_t id) { row.id = id ^ Config::kIdMask; }

 private:
  // Logs "Class {0} field {1}: arrays deeper than two levels have no table form." for each unsupported field
  // and leaves it out.
  ConfigClass(std::string fullName, std::type_index type, std::function<std::shared_ptr<Config>()> create,
              std::vector<std::pair<ConfigField, bool>> fields);

  std::string fullName_;                               // the class's full name, as messages give it
  std::type_index type_;                               // the row class
  std::function<std::shared_ptr<Config>()> create_;    // makes an empty row
  std::vector<ConfigField> fields_;                    // "id" first, then the described fields in order
};

}  // namespace Core
