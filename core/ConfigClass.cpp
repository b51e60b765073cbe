// The registration descriptor of a table row class.
#include "core/ConfigClass.h"

#include "core/Logger.h"

namespace Core {

ConfigClass::ConfigClass(std::string fullName, std::type_index type, std::function<std::shared_ptr<Config>()> create,
                         std::vector<std::pair<ConfigField, bool>> fields)
    : fullName_(std::move(fullName)), type_(type), create_(std::move(create)) {
  fields_.reserve(fields.size() + 1);
  ConfigField id;
  id.name = "id";
  id.type = ConfigType{ConfigScalar::Int64, 0};
  id.set = [](Config& row, ConfigValue&& value) { SetId(row, std::get<std::int64_t>(value)); };
  fields_.push_back(std::move(id));
  for (auto& [field, supported] : fields) {
    if (!supported) {
      Logger::LogErrorFormat("Class {0} field {1}: arrays deeper than two levels have no table form.", fullName_, field.name);
      continue;
    }
    fields_.push_back(std::move(field));
  }
}

const ConfigField* ConfigClass::Find(std::string_view name) const {
  for (const ConfigField& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

}  // namespace Core
