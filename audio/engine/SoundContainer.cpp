// Sound nodes: neutral answers.
#include "audio/engine/SoundContainer.h"

namespace Tonalis::Configs {

SoundClip* SoundContainer::GetChild(Engine::SceneObject*, float, EndCallback) { return nullptr; }
SoundContainer* SoundContainer::GetChildByPlayLogic(Engine::SceneObject*) { return nullptr; }

}  // namespace Tonalis::Configs
