// On-screen frame read-out.
#include "graphics/FPS.h"

#include "core/NumberCast.h"
#include "core/TextFormat.h"
#include "package/ResourceManager.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace Core {
namespace {
// Draws two rows of text at the bottom of the screen, the bundle count above the frame timing.
// OnUpdate keeps a running average of the frame time, and the interface pass derives both
// milliseconds and rate from it.
constexpr Engine::Color Green{0, 1, 0, 1};
constexpr Engine::Color Yellow{1, 0.92f, 0.016f, 1};
constexpr Engine::Color Red{1, 0, 0, 1};
}  // namespace

void FPS::OnStart() {
  style.alignment = Engine::TextAnchor::UpperCenter;
  style.fontSize = Engine::Screen::Height() * fontSizeMultiplier / 100;
  style.hasBackground = false;
}

void FPS::OnEnable() {
  // Zero means no handler is registered, so enabling twice still adds only one.
  if (guiHandler == 0) guiHandler = Engine::GUI::AddPassHandler([this] { OnGUI(); });
}

void FPS::OnDisable() {
  Engine::GUI::RemovePassHandler(guiHandler);
  guiHandler = 0;
}

void FPS::OnUpdate() { m_deltaTime += (Engine::Time::UnscaledDeltaTime() - m_deltaTime) * 0.1f; }

void FPS::OnGUI() {
  const int h = Engine::Screen::Height() * fontSizeMultiplier / 100;
  Engine::Rect rect{0, static_cast<float>(Engine::Screen::Height() - h * 2), static_cast<float>(Engine::Screen::Width()),
                    static_cast<float>(h)};
  const auto* resources = ResourceManager::Instance();
  style.textColor = Green;
  Engine::GUI::Label(rect, Format("AssetBundle:{0}", resources != nullptr ? resources->GetBundleCount() : 0), style);
  rect.y += static_cast<float>(h);
  // Saturating: before the first measured frame the rate is 1/0.
  const int ms = SaturatingToInt(m_deltaTime * 1000.0f);
  const int rate = SaturatingToInt(1.0f / m_deltaTime);
  // Both values are truncated, so the timing row is left out above 1000 frames a second, where ms
  // is 0, and below one, where rate is 0.
  if (ms < 1 || rate < 1) return;
  style.textColor = rate > 25 ? Green : (rate > 20 ? Yellow : Red);
  Engine::GUI::Label(rect, Format("{0} ms ({1}) fps ({2})", ms, rate, Engine::QualitySettings::CurrentName()), style);
}

}  // namespace Core
