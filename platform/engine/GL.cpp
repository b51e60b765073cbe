// Low-level render state.
#include "platform/engine/GL.h"

namespace Engine {
namespace {
bool invertCulling = false;  // false; front faces culled instead of back faces
}  // namespace

bool GL::InvertCulling() { return invertCulling; }
void GL::SetInvertCulling(bool inverted) { invertCulling = inverted; }
void GL::Reset() { invertCulling = false; }

}  // namespace Engine
