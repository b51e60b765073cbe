// The loading screen: its construction, the tip row, progress that never moves back, the full bar's transition, splashes.
#include "launcher/LauncherUI.h"

#include "launcher/LauncherUtils.h"
#include "tests/launcher/LauncherFixture.h"

namespace {

using LauncherTest::LauncherFixture;

// Builds the loading screen from its real UI package and drives it through simulated frames.
// MakeScreen registers the object factories, creates the screen and attaches it to the root. The
// tests then feed it progress, a splash or a dispose, advance frames, and read the widgets back.
// Tweens move only when frames run, so the frame counts are chosen to land inside or just past a
// tween, at 1/30 s a frame. Operator id and language are global state and are set before the call
// that reads them.
class LauncherUITest : public LauncherFixture {
 protected:
  std::shared_ptr<LauncherUI> MakeScreen(bool bundleMode = true) {
    // Must come before CreateObject: the cast below succeeds only if "Main" is built as a
    // LauncherUI.
    UI::UIObjectFactory::SetPackageItemExtension(LauncherUI::URL, [] { return std::make_shared<LauncherUI>(); });
    UI::UIObjectFactory::SetLoaderExtension([] { return std::make_shared<ImageLoader>(); });
    std::shared_ptr<Engine::AssetBundle> bundle;
    UI::UIPackage* package = LauncherUtils::LoadUIPackage("UIViews/duqu_qidong", bundle, bundleMode);
    EXPECT_NE(package, nullptr);
    if (package == nullptr) return nullptr;
    auto screen = std::dynamic_pointer_cast<LauncherUI>(package->CreateObject("Main"));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    screen->uiPackage = package;
    UI::GRoot::inst().AddChild(screen);
    screen->SetIsUseAssetBundle(bundleMode);
    return screen;
  }
};

TEST_F(LauncherUITest, ConstructionSetsBothBarsToOneAndHidesTheLoadingBar) {
  auto screen = MakeScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->progressBar->Value(), 1);
  EXPECT_EQ(screen->progressBar2->Value(), 1);
  EXPECT_EQ(screen->currentValue, 1);
  EXPECT_EQ(screen->percentText->Text(), "");
  EXPECT_FALSE(screen->uiRoot->Visible());
  EXPECT_FALSE(screen->progressBar->IsShown());
  EXPECT_FALSE(screen->bugBtn->Visible());
  EXPECT_FALSE(screen->GetChild("n51")->Visible());
  EXPECT_TRUE(screen->bg->IsUseAssetBundle);

  // n51 was hidden at construction; setting the id changes nothing by itself, SetOpIdOver applies
  // it.
  SDKModule::SDKTools::opId = "1203";  // the marked operator
  screen->SetOpIdOver();
  EXPECT_TRUE(screen->GetChild("n51")->Visible());
}

TEST_F(LauncherUITest, ALanguageWithoutARowShowsTheFirstRow) {
  // German has no row of its own and gets the first row's "Loading", not the English text.
  const std::pair<const char*, const char*> cases[] = {{"German", "Loading"}, {"English", "Loading the game"},
                                                       {"ChineseSimplified", "正在加载"}};
  for (auto [language, tip] : cases) {
    Engine::Application::SetSystemLanguage(language);
    auto screen = MakeScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->progressTxt->Text(), tip) << language;
    // Each pass loads the package again, so the previous screen gives it up first.
    screen->Dispose();
  }
  // The stored choice outranks the system language: with English set, the tip is still the Chinese
  // one.
  Engine::PreferenceStore::SetString("USING_LANGUAGE", "40");
  Engine::Application::SetSystemLanguage("English");
  auto screen = MakeScreen();
  EXPECT_EQ(screen->progressTxt->Text(), "正在加载");
  EXPECT_EQ(screen->DefaultTips.size(), 5u);
}

TEST_F(LauncherUITest, ProgressNeverMovesBackwardsAndTheFullBarPlaysItsTransitionAfterTheSecondTween) {
  auto screen = MakeScreen();
  ASSERT_TRUE(screen);
  screen->ShowLoading();
  screen->OnProgressValue(50);
  // 20 frames are 0.67 s, enough for the 0.5 s tweens to finish.
  Frames(20);
  EXPECT_FLOAT_EQ(screen->progressBar->Value(), 50);
  EXPECT_FLOAT_EQ(screen->progressBar2->Value(), 50);
  EXPECT_EQ(screen->percentText->Text(), "50%");

  // 30 is below the current 50, so value, bar and percentage stay while the text is taken over.
  screen->OnProgress(30, std::string("back"));
  Frames(20);
  EXPECT_FLOAT_EQ(screen->progressBar->Value(), 50);
  EXPECT_EQ(screen->percentText->Text(), "50%");
  EXPECT_EQ(screen->currentValue, 50);
  EXPECT_EQ(screen->progressTxt->Text(), "back");  // the text still changes
  screen->OnProgress(40, std::nullopt);
  EXPECT_EQ(screen->progressTxt->Text(), "back");

  screen->OnProgressValue(100);
  // One frame into the tween the bar lies strictly between 50 and 100, and the transition must not
  // have started yet.
  Frame();
  EXPECT_GT(screen->progressBar->Value(), 50);
  EXPECT_LT(screen->progressBar->Value(), 100);
  EXPECT_EQ(screen->transition->PlayCount(), 0);
  Frames(16);  // the 0.5 s tweens end
  EXPECT_FLOAT_EQ(screen->progressBar2->Value(), 100);
  EXPECT_EQ(screen->percentText->Text(), "100%");
  EXPECT_EQ(screen->transition->PlayCount(), 1);
  Frames(30);
  EXPECT_EQ(screen->transition->PlayCount(), 1);
}

TEST_F(LauncherUITest, SplashConfigReadsTheSameWithCrLfAndLfLineEnds) {
  // Three header lines come first; a data row is id, images joined by '#', and a note.
  const std::string lf = "key\timages\tnote\nt\tt\tt\nid\tlist\tc\n0\tA/x#A/y\td\nABC\tB/z\te\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& config : {lf, crlf}) {
    SCOPED_TRACE(config == lf ? "LF" : "CRLF");
    EXPECT_EQ(LauncherUI::SplashImages(config, "0"), (std::vector<std::string>{"A/x", "A/y"}));
    // The row says "ABC": ids match ignoring case.
    EXPECT_EQ(LauncherUI::SplashImages(config, "abc"), (std::vector<std::string>{"B/z"}));
    EXPECT_EQ(LauncherUI::SplashImages(config, "1101"), std::nullopt);
    EXPECT_EQ(LauncherUI::SplashImages(config, "images"), std::nullopt);  // headers are not data
  }
  EXPECT_EQ(LauncherUI::SplashImages("", "0"), std::nullopt);
}

TEST_F(LauncherUITest, ShowSplashFadesEachImageInAndOutThenCompletes) {
  auto screen = MakeScreen();
  ASSERT_TRUE(screen);
  int completed = 0;
  screen->ShowSplash([&completed] { ++completed; });
  EXPECT_EQ(screen->bg->URL(), "Texture/splash/one");
  ASSERT_NE(screen->bg->Texture(), nullptr);
  EXPECT_FLOAT_EQ(screen->bg->Alpha(), 0);
  Frames(37);  // 1.2 s in
  EXPECT_FLOAT_EQ(screen->bg->Alpha(), 1);
  // 88 frames make 2.93 s, just past the 2.9 s one image takes, so the second is already set and
  // still transparent.
  Frames(51);  // 0.5 s held, 1.2 s out
  EXPECT_FLOAT_EQ(screen->bg->Alpha(), 0);
  EXPECT_EQ(screen->bg->URL(), "Texture/splash/two");
  EXPECT_EQ(completed, 0);
  // 178 frames are 5.93 s; two images need 5.8 s.
  Frames(90);
  EXPECT_EQ(completed, 1);

  SDKModule::SDKTools::opId = "1101";  // no splash for this operator
  screen->ShowSplash([&completed] { ++completed; });
  // No frame has run since the call: with nothing to show, completion happens inside ShowSplash.
  EXPECT_EQ(completed, 2);
}

TEST_F(LauncherUITest, AScreenDisposedDuringASplashFadeCompletesItOnce) {
  // Disposed while the first image fades in, while it is held, and while the second fades out.
  for (int frames : {10, 45, 150}) {
    SCOPED_TRACE(frames);
    auto screen = MakeScreen();
    ASSERT_TRUE(screen);
    int completed = 0;
    screen->ShowSplash([&completed] { ++completed; });
    Frames(frames);
    EXPECT_EQ(completed, 0);
    screen->Dispose();
    EXPECT_EQ(completed, 1);
    // Longer than both images together, so a tween that outlived the screen would show up as a
    // second completion.
    Frames(200);
    screen->Dispose();
    EXPECT_EQ(completed, 1);
  }
  auto screen = MakeScreen();
  ASSERT_TRUE(screen);
  screen->Dispose();
  int completed = 0;
  screen->ShowSplash([&completed] { ++completed; });  // a disposed screen shows nothing
  EXPECT_EQ(completed, 1);
}

TEST_F(LauncherUITest, DisposeRemovesItsPackage) {
  auto screen = MakeScreen();
  ASSERT_TRUE(screen);
  ASSERT_NE(UI::UIPackage::GetByName("duqu_qidong"), nullptr);
  screen->Dispose();
  EXPECT_EQ(UI::UIPackage::GetByName("duqu_qidong"), nullptr);
  // The test's shared pointer keeps the object readable after Dispose has detached it from the
  // root.
  EXPECT_TRUE(screen->IsDisposed());
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 0);
}

}  // namespace
