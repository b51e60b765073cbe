// The launcher's alert: its texts and buttons, and the package shared by alerts open at once.
#include "launcher/LauncherAlert.h"

#include "tests/launcher/LauncherFixture.h"

namespace {

using LauncherTest::LauncherFixture;

// Opens alerts through ShowAlert and closes them by clicks or Dispose, watching the user count,
// the package and its bundle.
class LauncherAlertTest : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    UI::UIObjectFactory::SetPackageItemExtension(LauncherAlert::URL, [] { return std::make_shared<LauncherAlert>(); });
    // The flag is static and shared by the whole process, so it is set for each test.
    UI::UIPackage::unloadBundleByToolkit = false;
  }
};

TEST_F(LauncherAlertTest, ShowsTheMessageAndButtonTextsAndAnswersWithTheButtonNumber) {
  std::vector<int> answers;
  auto alert = LauncherAlert::ShowAlert(true, "Title", "Message", "Retry", "Quit", [&](int button) { answers.push_back(button); });
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->content->Text(), "Message");
  EXPECT_EQ(alert->surBtnText->Text(), "Retry");
  EXPECT_EQ(alert->cancleText->Text(), "Quit");
  for (auto* field : {alert->content, alert->surBtnText, alert->cancleText}) {
    EXPECT_EQ(field->GetTextFormat().font, "DroidSansFallback");
    EXPECT_TRUE(field->GetTextFormat().bold);
  }
  EXPECT_EQ(alert->Parent(), &UI::GRoot::inst());
  EXPECT_FLOAT_EQ(alert->Width(), UI::GRoot::inst().Width());
  // A click gives the answer and also disposes the alert. The shared pointer held by the test
  // keeps the object alive, so its buttons can still be reached afterwards.
  alert->cancleBtn->FireClick();
  EXPECT_EQ(answers, (std::vector<int>{2}));
  EXPECT_TRUE(alert->IsDisposed());
  alert->sureBtn->FireClick();  // a disposed alert answers no more
  EXPECT_EQ(answers, (std::vector<int>{2}));
}

// Each open alert counts as one user of the package. The first loads it, the second only raises
// the count to 2, and package and bundle go when the count returns to 0.
TEST_F(LauncherAlertTest, TwoAlertsShareOnePackageRemovedWhenTheSecondCloses) {
  std::vector<int> answers;
  auto first = LauncherAlert::ShowAlert(true, "", "one", "a", "b", [&](int button) { answers.push_back(10 + button); });
  auto second = LauncherAlert::ShowAlert(true, "", "two", "a", "b", [&](int button) { answers.push_back(20 + button); });
  ASSERT_TRUE(first && second);
  EXPECT_EQ(UI::UIPackage::GetPackages().size(), 1u);
  EXPECT_EQ(LauncherAlert::Users(), 2);
  EXPECT_NE(Engine::AssetBundle::FindLoaded("uiviews/laucher_tips.bytes"), nullptr);

  // Closing one of two must leave the package in place, since the other alert still shows content
  // from it.
  second->sureBtn->FireClick();
  EXPECT_EQ(LauncherAlert::Users(), 1);
  EXPECT_NE(UI::UIPackage::GetByName("Laucher_tips"), nullptr);
  first->cancleBtn->FireClick();
  // 20 + 1 from the second alert's sure button, then 10 + 2 from the first one's cancel button.
  EXPECT_EQ(answers, (std::vector<int>{21, 12}));
  EXPECT_EQ(LauncherAlert::Users(), 0);
  EXPECT_EQ(UI::UIPackage::GetByName("Laucher_tips"), nullptr);
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("uiviews/laucher_tips.bytes"), nullptr);

  // The next alert loads the package again.
  auto third = LauncherAlert::ShowAlert(true, "", "three", "a", "b", nullptr);
  ASSERT_TRUE(third);
  // Disposing without a click gives the use back as well, so the count does not depend on an
  // answer. The null callback is never needed here.
  third->Dispose();
  EXPECT_EQ(LauncherAlert::Users(), 0);
}

}  // namespace
