// The render log: what each camera drew in the latest frame (renderer, mesh, submesh, material), in
// order. The headless engine draws no pixels; tests read this log instead.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/MaterialSnapshot.h"
#include "platform/engine/Matrix4x4.h"

namespace Engine {

// One thing drawn.
struct RenderLogEntry {
  enum class Kind { Draw = 0 };  // a renderer's submesh drawn by a camera
  Kind kind = Kind::Draw;        // Draw; what happened
  int frame = 0;                 // 0; Time::FrameCount() when it was drawn
  int cameraId = 0;              // 0; instance id of the camera
  std::string cameraName;        // empty; name of the camera's object
  int targetId = 0;              // 0; instance id of the camera's target texture, 0 for the screen
  int rendererId = 0;            // 0; instance id of the renderer
  std::string objectName;        // empty; name of the renderer's object
  int meshId = 0;                // 0; instance id of the mesh drawn
  std::string meshName;          // empty; its name
  int submesh = 0;               // 0; submesh drawn
  MaterialSnapshot material;     // the material as it was when drawn
  Matrix4x4 localToWorld = Matrix4x4::Identity();  // the renderer's object-to-world matrix when drawn
};

// Holds the entries of one frame: the first entry of a new frame drops the previous frame's.
// Main thread only.
class RenderLog {
 public:
  // The entries of the latest frame that drew anything, in drawing order.
  static const std::vector<RenderLogEntry>& Entries();
  // Those of one camera, or of one renderer, in order.
  static std::vector<RenderLogEntry> EntriesOfCamera(int cameraId);
  static std::vector<RenderLogEntry> EntriesOfRenderer(int rendererId);
  // The frame of the latest render pass (-1 before the first).
  static int LastPassFrame();

  // Used by the render pass.
  static void BeginPass(int frame);
  static void Add(RenderLogEntry entry);
  // Tests: forgets every entry and the last pass.
  static void Reset();
};

}  // namespace Engine
