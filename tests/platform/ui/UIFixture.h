// Test fixture of the UI toolkit: a fresh headless engine; the process reset covers the toolkit's root, packages,
// bindings and tweens.
#pragma once

#include "platform/engine/FrameDriver.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTween.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "tests/support/EngineFixture.h"

namespace UITest {

using UIFixture = TestSupport::EngineFixture;

}  // namespace UITest
