// Audio configuration assets of content descriptions: validated as the editor validates them, before they are written.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Tools {

// When `className` is one of the middleware's configuration types, makes the object from `fields` (with
// its references left unresolved) and runs its editor validation (OnValidate). An error the validation
// writes to the engine's log fails the build: std::runtime_error naming the asset and quoting the line.
// Other settings classes pass unchanged.
void ValidateAudioConfig(const std::string& className, const std::string& name, const nlohmann::json& fields);

}  // namespace Tools
