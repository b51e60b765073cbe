// The registry of configuration tables.
#include "core/ConfigManager.h"

#include "core/ByteBuffer.h"
#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"

namespace Core {

void ConfigManager::Reset() {
  ConfigManager& registry = Instance();
  for (auto& [type, data] : registry.mData) data->ClearBuilt();
  registry.mData.clear();
}

void ConfigManager::ImportStrInfo(const ConfigClass& t, std::string text, std::string_view) {
  if (auto data = ConfigData::FromText(t, std::move(text))) Register(t, std::move(data));
}

void ConfigManager::ImportByteInfo(const ConfigClass& t, std::shared_ptr<ByteBuffer> bb) {
  if (!bb) throw Runtime::ArgumentException("ImportByteInfo: null buffer", "bb");
  if (auto data = ConfigData::FromImage(t, std::move(bb))) Register(t, std::move(data));
}

void ConfigManager::Register(const ConfigClass& t, std::unique_ptr<ConfigData> data) {
  if (!mData.try_emplace(t.Type(), std::move(data)).second)
    throw Runtime::ArgumentException("An item with the same key has already been added. Key: " + t.FullName());
}

const ConfigData* ConfigManager::GetData(const ConfigClass& t) const {
  const auto found = mData.find(t.Type());
  return found != mData.end() ? found->second.get() : nullptr;
}

ConfigData* ConfigManager::Find(const ConfigClass& t) {
  const auto found = mData.find(t.Type());
  return found != mData.end() ? found->second.get() : nullptr;
}

std::shared_ptr<Config> ConfigManager::Row(const ConfigClass& t, std::int64_t id) {
  ConfigData* data = Find(t);
  return data != nullptr ? data->Row(id, true) : nullptr;
}

std::vector<std::shared_ptr<Config>> ConfigManager::Rows(const ConfigClass& t) {
  ConfigData* data = Find(t);
  if (data == nullptr) {
    Logger::LogError("Can not find Config " + t.FullName());
    return {};
  }
  return data->Rows(true);
}

std::int64_t ConfigManager::Search(const ConfigClass& t, std::string_view name,
                                   const CallBackBool<std::int64_t, const ConfigValue&>& compare) {
  ConfigData* data = Find(t);
  if (data == nullptr) return -1;
  return data->Search(name, [&compare](std::int64_t id, const ConfigValue& value) { return compare(id, value); });
}

void ConfigManager::LogMissingRow(const ConfigClass& t, std::int64_t id) {
  Logger::LogErrorFormat("Can not find data, id:{0} class:{1}", id, t.FullName());
}

void ConfigManager::ParseAll(bool refLang) {
  for (auto& [type, data] : mData) data->BuildAll(refLang);
}

void ConfigManager::ReloadLanguage() {
  for (auto& [type, data] : mData) data->ReloadLanguage();
}

}  // namespace Core
