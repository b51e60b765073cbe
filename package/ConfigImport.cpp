// Loading of configuration tables and language files through the resource manager.
#include "package/ConfigImport.h"

#include "core/ByteBuffer.h"
#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "package/LZ4Util.h"
#include "package/ResourceManager.h"
#include "platform/engine/TextAsset.h"

namespace Core {
namespace {

// Unloads the bundle of a bundle-mode file when it goes out of scope, however the import ended.
class BundleRelease {
 public:
  BundleRelease(ResourceManager* manager, const std::string& url) : manager_(manager), url_(url) {}
  ~BundleRelease() {
    if (manager_ != nullptr && manager_->IsUseAssetBundle) manager_->UnLoadBundleForce(url_);
  }
  BundleRelease(const BundleRelease&) = delete;
  BundleRelease& operator=(const BundleRelease&) = delete;

 private:
  ResourceManager* manager_;  // the manager that loaded the bundle; null when there is none
  const std::string& url_;    // the file's address; outlives this guard
};

std::shared_ptr<ByteBuffer> Unwrapped(const Engine::TextAsset& asset) {
  // The buffer owns a plain byte vector: the unwrapped image is copied into it once.
  const LZ4Util::Bytes image = LZ4Util::Decompress(asset.Bytes());
  return std::make_shared<ByteBuffer>(ByteBuffer::Storage(image.begin(), image.end()));
}

}  // namespace

void ConfigImport::Import(const ConfigClass& type, const std::string& url, CallBack0 call) {
  ++ImportingNum;
  ResourceManager* manager = ResourceManager::Instance();
  auto deliver = [&type, url, call](std::shared_ptr<Engine::TextAsset> asset) {
    --ImportingNum;
    ResourceManager* owner = ResourceManager::Instance();
    {
      BundleRelease release(owner, url);
      if (asset == nullptr || owner == nullptr) {
        Logger::LogError("ImportConfig: no table at " + url + " for " + type.FullName());
      } else if (owner->IsUseAssetBundle) {
        Singleton<ConfigManager>::Instance().ImportByteInfo(type, Unwrapped(*asset));
      } else {
        Singleton<ConfigManager>::Instance().ImportStrInfo(type, asset->Text());
      }
    }
    if (call) call();
  };
  if (manager == nullptr) {
    deliver(nullptr);
    return;
  }
  manager->Load<Engine::TextAsset>(url, CallBack<std::shared_ptr<Engine::TextAsset>>(std::move(deliver)));
}

void ConfigImport::ImportDirectText(const std::string& url, const std::shared_ptr<Engine::TextAsset>& asset,
                                    const CallBack<Object>& call) {
  ResourceManager* manager = ResourceManager::Instance();
  BundleRelease release(manager, url);
  Object data;
  if (asset == nullptr) Logger::LogError("ImportDirectText: no asset for " + url);
  else if (manager != nullptr && manager->IsUseAssetBundle) data = Unwrapped(*asset);
  else data = asset->Text();
  if (call) call(data);
}

}  // namespace Core
