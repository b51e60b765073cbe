// Full-screen copies between textures.
#include "platform/engine/Graphics.h"

#include "platform/engine/Camera.h"
#include "platform/engine/RenderLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {
// The blits of one frame: the first blit of a new frame drops the previous frame's, so the log stays
// bounded in a program that never clears it.
struct BlitLog {
  std::vector<BlitRecord> records;  // this frame's blits, in order
  int frame = -1;                   // -1; the frame they belong to
};

BlitLog& Log() {
  static BlitLog log;
  return log;
}
}  // namespace

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination) {
  Blit(source, destination, nullptr, -1);
}

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<Texture>& destination,
                    const std::shared_ptr<Material>& material, int pass) {
  BlitRecord record;
  record.source = source;
  record.destination = destination;
  record.material = material.get();
  record.pass = material ? pass : -1;
  if (material) record.snapshot = material->Snapshot();

  RenderLogEntry entry;
  entry.kind = RenderLogEntry::Kind::Blit;
  entry.frame = Time::FrameCount();
  if (const Camera* camera = Camera::Current()) {
    entry.cameraId = camera->InstanceId();
    if (camera->Owner() != nullptr) entry.cameraName = camera->Owner()->Name();
  }
  entry.sourceId = source ? source->InstanceId() : 0;
  entry.targetId = destination ? destination->InstanceId() : 0;
  entry.pass = record.pass;
  entry.material = record.snapshot;
  RenderLog::Add(std::move(entry));
  auto& log = Log();
  if (log.frame != Time::FrameCount()) {
    log.records.clear();
    log.frame = Time::FrameCount();
  }
  log.records.push_back(std::move(record));
}

const std::vector<BlitRecord>& Graphics::Blits() { return Log().records; }
void Graphics::ClearLog() { Log() = BlitLog{}; }

}  // namespace Engine
