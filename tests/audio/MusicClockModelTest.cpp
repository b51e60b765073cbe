// The transport's bar and beat clock, loop frame, transition frames and next-beat stinger, frame by frame against an independent model (tests/audio/music_clock_model.py).
#include "audio/engine/MusicTransportComponent.h"
#include "tests/audio/MusicFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace MusicFixtures;
using Tonalis::TransitionInterval;
using Tonalis::TransitioningStatus;

// The model's lines, or none when it could not run.
std::vector<std::string> ModelLines() {
  // The script is looked up beside this source file through the path the compiler saw, so the
  // source tree must still be there when the test runs.
  const auto script = std::filesystem::path(__FILE__).parent_path() / "music_clock_model.py";
  // Debian's interpreter carries python3-numpy; another one on PATH may not.
  const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::vector<std::string> lines;
  // The command goes through a shell; the single quotes keep a script path with spaces in one
  // piece.
  FILE* pipe = popen((python + " '" + script.string() + "'").c_str(), "r");
  if (pipe == nullptr) return lines;
  char buffer[256];
  // A read takes at most 255 characters, so a longer line would arrive as two entries. The model's
  // lines have to stay shorter than that.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  // A failing exit status discards whatever was printed, so a model that broke off halfway is
  // reported as not run instead of being compared.
  if (pclose(pipe) != 0) lines.clear();
  return lines;
}

// Every Run appends to the same lines_, so the order of the runs in the test must match the order
// in which the model prints its sections.
class MusicClockModelTest : public MusicFixture {
 protected:
  static constexpr int kRequestFrame = 100;

  std::shared_ptr<Tonalis::Configs::MusicTrack> Piece(const std::string& name, std::uint8_t loopCount) {
    auto track = Track(name, 8, 1, 4, loopCount);
    return track;
  }

  // Plays a fresh piece from silence and steps `frames` frames, calling `atRequest` after the request
  // frame and `observe` after every frame; stops once `observe` answers true.
  template <class AtRequest, class Observe>
  void Run(std::uint8_t loopCount, int frames, AtRequest atRequest, Observe observe) {
    // The run number keeps the names of the pieces distinct from those registered by earlier runs.
    auto a = Piece("Clock_A" + std::to_string(run_), loopCount);
    auto b = Piece("Clock_B" + std::to_string(run_), 0);
    ++run_;
    // The piece shares the rule list instead of copying it, so what the test writes into
    // exitRules_ before a Run governs that run's transition.
    a->TransitionExitConditions = exitRules_;
    b->TransitionEntryConditions->front().EntryOffset = 0;
    Register({a, b});
    auto& t = Transport();
    int n = 0;
    // The callback reads n by reference and so records the frame being stepped, or 0 if it fires
    // during Play. A loop line therefore comes before the clock line of the same frame, which is
    // added after the step.
    t.LoopCallback = Core::CallBack0([&] { lines_.push_back("loop " + std::to_string(n)); });
    ASSERT_FALSE(a->Play(nullptr, 0, nullptr).empty());
    for (n = 1; n <= frames; ++n) {
      Frames(1);
      // Observing comes before the request, so on frame 100 the observer still sees the state
      // without it. Frame 101 is the first that can report its effect.
      if (observe(n)) break;
      if (n == kRequestFrame) atRequest(b);
    }
    // The callback refers to the local n and must be gone before Run returns. Clearing it ahead of
    // Stop also keeps the stop from adding a loop line.
    t.LoopCallback = nullptr;
    t.Stop(0);
    Frames(1);
  }

  int run_ = 0;
  std::shared_ptr<std::vector<Tonalis::Configs::TransitionExitData>> exitRules_ =
      std::make_shared<std::vector<Tonalis::Configs::TransitionExitData>>(1);
  std::vector<std::string> lines_;
};

TEST_F(MusicClockModelTest, AgreesWithTheReferenceModelFrameByFrame) {
  const auto expected = ModelLines();
  ASSERT_FALSE(expected.empty()) << "the reference model did not run (python3 with numpy)";
  auto& t = Transport();

  Run(0, 600, [](auto&) {}, [&](int n) {
    lines_.push_back("clock " + std::to_string(n) + " " + std::to_string(t.PlayHeadPosition.Bar) + " " +
                     std::to_string(t.PlayHeadPosition.Beat) + " " + std::to_string(static_cast<int>(t.PlayingStatus)));
    return false;
  });

  const std::pair<TransitionInterval, const char*> intervals[] = {{TransitionInterval::NextBeat, "NextBeat"},
                                                                  {TransitionInterval::NextBar, "NextBar"},
                                                                  {TransitionInterval::NextGrid, "NextGrid"},
                                                                  {TransitionInterval::ExitCue, "ExitCue"}};
  for (const auto& [interval, name] : intervals) {
    auto& rule = exitRules_->front();
    rule.Interval = interval;
    rule.GridLength = {3, 0};
    rule.FadeOutTime = 0;
    rule.ExitOffset = 0;
    bool requested = false;
    // If the queue call answers with nothing, requested stays false, no transition line is added
    // and the comparison of sizes at the end fails.
    Run(1, 700, [&](auto& b) { requested = !t.SetMusicQueue(b, 0).empty(); }, [&, name = name](int n) {
      if (!requested || t.TransitioningStatus == TransitioningStatus::PendingTransition) return false;
      lines_.push_back(std::string("transition ") + name + " " + std::to_string(n));
      return true;
    });
  }

  // The last transition rule is reset to its defaults, since the stinger run plays pieces that
  // share the same rule list.
  exitRules_->front() = {};
  auto stinger = Config<Tonalis::Configs::MusicStinger>("Clock_Stinger");
  stinger->TriggerSync = TransitionInterval::NextBeat;
  stinger->KeyAssignments.front().Clip = Tone("Clock_Stinger.wav", 4800);
  bool queued = false;
  Run(0, 300, [&](auto&) {
    t.QueueStinger(*stinger);
    // The sample is above 0 while the stinger waits and returns to 0 once it has fired. The queued
    // flag keeps the zero from before the request from being taken for that.
    queued = t.TriggerStingerSample() > 0;
  }, [&](int n) {
    if (!queued || t.TriggerStingerSample() != 0) return false;
    lines_.push_back("stinger " + std::to_string(n));
    return true;
  });

  // The sizes are compared first so that the loop can index both lists. The loop then stops at the
  // first difference, as one slipped frame tends to shift the lines after it.
  ASSERT_EQ(lines_.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(lines_[i], expected[i]) << "line " << i;
}

}  // namespace
