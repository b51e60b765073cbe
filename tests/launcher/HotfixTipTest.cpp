// The updater's dialog texts: the language's row or the first, the four parts of a tip, the size in tips 3 and 6.
#include "launcher/HotfixTip.h"

#include "launcher/LauncherAlert.h"
#include "tests/launcher/LauncherFixture.h"

namespace {

using LauncherTest::LauncherFixture;

// Tests the tips through the real alert: a tip is opened, the alert on the root is read back, and
// its buttons are clicked to see which number reaches the callback.
class HotfixTipTest : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    // Has to be registered before a tip opens, since the class of a component is chosen when it is
    // created and Shown() looks for a LauncherAlert.
    UI::UIObjectFactory::SetPackageItemExtension(LauncherAlert::URL, [] { return std::make_shared<LauncherAlert>(); });
    HotfixTip::Inst().IsUseAssetBundle = true;
  }
  // The alert on top of the root.
  LauncherAlert* Shown() {
    // The last child is drawn on top, so this is the newest alert; an empty root gives null. Fetch
    // it again after each tip, as each opens an alert of its own.
    auto& root = UI::GRoot::inst();
    return root.NumChildren() == 0 ? nullptr : root.GetChildAt(root.NumChildren() - 1)->As<LauncherAlert>();
  }
};

TEST_F(HotfixTipTest, TipsComeFromTheLanguagesRowOrTheFirst) {
  Engine::Application::SetSystemLanguage("English");  // no row: the first one
  HotfixTip::Inst().Init();
  EXPECT_EQ(HotfixTip::Inst().tipsWindowInfo[0], "T1#Config failed#Retry#Quit");
  EXPECT_EQ(HotfixTip::Inst().tipsWindowInfo[6], "T7#No storage#OK#Quit");
  // The system language is still English here, so the row found now shows that the stored choice
  // goes first. The second Init must replace the texts already loaded.
  Engine::PreferenceStore::SetString("USING_LANGUAGE", "40");
  HotfixTip::Inst().Init();
  EXPECT_EQ(HotfixTip::Inst().tipsWindowInfo[0], "标题1#配置失败#重试#退出");
}

TEST_F(HotfixTipTest, ShowsTheTipsPartsAndFormatsTheSize) {
  std::vector<int> answers;
  HotfixTip::ShowFixSizeTip("12.50MB", [&](int button) { answers.push_back(button); });
  LauncherAlert* alert = Shown();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->content->Text(), "Download 12.50MB?");
  EXPECT_EQ(alert->surBtnText->Text(), "Yes");
  EXPECT_EQ(alert->cancleText->Text(), "No");
  // The sure button answers 1 and the cancel button 2. The third callback adds 10, so its 11
  // cannot be mistaken for an answer to an earlier tip.
  alert->sureBtn->FireClick();

  HotfixTip::ShowSizeUneoughTip("3.00GB", [&](int button) { answers.push_back(button); });
  EXPECT_EQ(Shown()->content->Text(), "Need 3.00GB more");
  Shown()->cancleBtn->FireClick();

  HotfixTip::ShowErrorTip(HotfixTipState::tip5, [&](int button) { answers.push_back(10 + button); });
  EXPECT_EQ(Shown()->content->Text(), "New version");
  EXPECT_EQ(Shown()->surBtnText->Text(), "Update");
  Shown()->sureBtn->FireClick();
  EXPECT_EQ(answers, (std::vector<int>{1, 2, 11}));

  HotfixTip::Dispose();
  EXPECT_FALSE(HotfixTip::Inst().initialised);
}

}  // namespace
