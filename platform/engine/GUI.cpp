// Immediate-mode interface.
#include "platform/engine/GUI.h"

#include <map>

namespace Engine {
namespace {

struct GUIState {
  std::map<int, std::function<void()>> handlers;  // by id, ids increasing in order of registration
  int nextId = 1;                                  // id of the next handler
  std::vector<GUILabel> labels;                    // the current pass's labels
  Color color{1, 1, 1, 1};                         // tint of the next label
};

GUIState& State() {
  static GUIState state;
  return state;
}

}  // namespace

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
  State().labels.push_back({rect, text, style, State().color});
}

Color GUI::GetColor() { return State().color; }
void GUI::SetColor(Color color) { State().color = color; }

int GUI::AddPassHandler(std::function<void()> handler) {
  const int id = State().nextId++;
  State().handlers.emplace(id, std::move(handler));
  return id;
}

void GUI::RemovePassHandler(int id) { State().handlers.erase(id); }

void GUI::RunPass() {
  auto& state = State();
  state.labels.clear();
  // A copy: handlers may add or remove handlers (their own included) while the pass runs.
  const auto handlers = state.handlers;
  for (const auto& [id, handler] : handlers) {
    if (State().handlers.count(id) == 0) continue;
    state.color = {1, 1, 1, 1};
    handler();
  }
  state.color = {1, 1, 1, 1};
}

const std::vector<GUILabel>& GUI::Labels() { return State().labels; }

void GUI::Reset() { State() = GUIState{}; }

}  // namespace Engine
