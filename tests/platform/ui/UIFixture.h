// Test fixture of the UI toolkit: a fresh headless engine with the toolkit's root, packages, bindings and tweens reset.
#pragma once

#include "platform/engine/FrameDriver.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTween.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "tests/support/EngineFixture.h"

namespace UITest {

class UIFixture : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    EngineFixture::TearDown();
  }
  static void Reset() {
    UI::GRoot::ResetForTests();
    UI::UIPackage::RemoveAllPackages();
    UI::UIPackage::unloadBundleByToolkit = true;
    UI::UIObjectFactory::Clear();
    UI::GTween::Reset();
  }
};

}  // namespace UITest
