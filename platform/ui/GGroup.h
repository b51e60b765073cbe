// A UI group: a sibling that shows or hides the objects that belong to it.
#pragma once

#include "platform/ui/GObject.h"

namespace UI {

// Members are the objects of the same parent whose Group() is this group; hiding the group hides
// them (GObject::IsShown). Main thread only.
class GGroup : public GObject {};

}  // namespace UI
