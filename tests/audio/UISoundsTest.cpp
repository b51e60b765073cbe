// UI sound components: menus sound when shown and hidden, a dropdown closes only after a popup, sliders and toggles.
#include "audio/components/TnUIHandler.h"

#include "audio/components/ButtonSound.h"
#include "audio/components/DropdownSound.h"
#include "audio/components/EventSound.h"
#include "audio/components/MenuSound.h"
#include "audio/components/ScrollSound.h"
#include "audio/components/SliderSound.h"
#include "audio/components/ToggleSound.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace SceneFixtures;
using namespace Tonalis::Components;
using V = std::vector<std::string>;

class UISoundsTest : public SceneFixture {};

// All four components sit on one panel, so the lists below also show which object each post or
// parameter lands on.
TEST_F(UISoundsTest, ReactionsPostOnTheControlsObject) {
  auto* panel = Object("Panel");
  auto* menu = panel->AddComponent<MenuSound>();
  menu->OpenEvents = {Post("Sfx_Hit")};
  menu->CloseEvents = {Post("Sfx_Step")};
  auto* dropdown = panel->AddComponent<DropdownSound>();
  dropdown->PopupEvents = {Post("Sfx_Wind")};
  dropdown->CloseEvents = {Post("Sfx_Step")};
  auto* slider = panel->AddComponent<SliderSound>();
  slider->ConnectedParameter.Name = "Force";
  slider->DragEvent = Post("Sfx_Hit");
  // The slider value is multiplied by this before it is sent: OnSliderChanged(0.5f) gives 0.5 *
  // 10, logged as "SetValue Force Panel 5".
  slider->ValueScale = 10;
  auto* toggle = panel->AddComponent<ToggleSound>();
  toggle->ToggleOnEvents = {Post("Sfx_Hit")};
  toggle->ToggleOffEvents = {Post("Sfx_Step")};
  Engine::FrameDriver::Step();
  // UI-triggered sounds play on the global emitter; parameters stay on the control's object.
  const std::string global = "Global Audio Emitter";
  EXPECT_EQ(Take(), V{"Play Sfx_Hit " + global});  // the menu's open events at its start
  // No popup has sounded yet, so this close stays silent. After a popup just one close sounds,
  // which is why the second of the two closes further down adds nothing to the list.
  dropdown->PlayCloseSound();
  EXPECT_TRUE(Take().empty());
  dropdown->PlayPopupSound();
  dropdown->PlayCloseSound();
  dropdown->PlayCloseSound();
  slider->OnSliderChanged(0.5f);
  toggle->PlaySound(true);
  toggle->PlaySound(false);
  menu->SetEnabled(false);
  // In call order: dropdown popup and its single close, the slider's parameter followed by its
  // drag event, toggle on, toggle off, and last the menu's close event, posted by disabling the
  // component.
  EXPECT_EQ(Take(), (V{"Play Sfx_Wind " + global, "Play Sfx_Step " + global, "SetValue Force Panel 5",
                      "Play Sfx_Hit " + global, "Play Sfx_Hit " + global, "Play Sfx_Step " + global,
                      "Play Sfx_Step " + global}));
}

TEST_F(UISoundsTest, Validity) {
  // Validity depends on the configured fields alone, so these components are built without a scene
  // object. One pointer event is enough for a button.
  ButtonSound button;
  EXPECT_FALSE(button.IsValid());
  button.PointerExitEvent = Post("Sfx_Hit");
  EXPECT_TRUE(button.IsValid());
  ScrollSound scroll;
  EXPECT_FALSE(scroll.IsValid());
  SliderSound slider;
  slider.ConnectedParameter.Name = "Force";
  EXPECT_TRUE(slider.IsValid());
  // Unlike the button and the scroll sound, this one is valid with nothing configured.
  EventSound events;
  EXPECT_TRUE(events.IsValid());
  DropdownSound dropdown;
  dropdown.ValueChangeEvents = {Post("")};
  EXPECT_FALSE(dropdown.IsValid());
}

}  // namespace
