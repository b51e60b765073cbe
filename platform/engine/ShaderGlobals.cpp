// Shader state shared by every material.
#include "platform/engine/ShaderGlobals.h"

#include <limits>

namespace Engine {
namespace {

// Keeps one process-wide record of global floats, keywords and the level-of-detail cap, which the
// static accessors reach through State() without locking. Reset() assigns a freshly built
// GlobalState, so the initial values given here are also what a reset restores.
struct GlobalState {
  std::map<std::string, float> floats;                 // empty; global float properties
  std::set<std::string> keywords;                      // empty; enabled global keywords
  int maximumLOD = std::numeric_limits<int>::max();    // unlimited
};

GlobalState& State() {
  // Built on the first call, so static initialisers in other files can use it whatever order they
  // run in.
  static GlobalState state;
  return state;
}

}  // namespace

void ShaderGlobals::SetGlobalFloat(const std::string& name, float value) { State().floats[name] = value; }

float ShaderGlobals::GetGlobalFloat(const std::string& name) {
  const auto& floats = State().floats;
  // find, unlike operator[], does not add an entry when an unset name is read.
  auto found = floats.find(name);
  return found == floats.end() ? 0.0f : found->second;
}

void ShaderGlobals::EnableKeyword(const std::string& keyword) { State().keywords.insert(keyword); }
void ShaderGlobals::DisableKeyword(const std::string& keyword) { State().keywords.erase(keyword); }
bool ShaderGlobals::IsKeywordEnabled(const std::string& keyword) { return State().keywords.count(keyword) != 0; }

int ShaderGlobals::GlobalMaximumLOD() { return State().maximumLOD; }
void ShaderGlobals::SetGlobalMaximumLOD(int lod) { State().maximumLOD = lod; }

void ShaderGlobals::Reset() { State() = GlobalState{}; }

}  // namespace Engine
