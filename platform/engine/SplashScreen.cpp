// The engine's splash screen, finished after a number of frames.
#include "platform/engine/SplashScreen.h"

#include "platform/engine/Time.h"

namespace Engine {
namespace {

int lengthFrames = 0;  // frames the splash lasts

}  // namespace

bool SplashScreen::IsFinished() { return Time::FrameCount() >= lengthFrames; }
int SplashScreen::LengthFrames() { return lengthFrames; }
void SplashScreen::SetLengthFrames(int frames) { lengthFrames = frames < 0 ? 0 : frames; }
void SplashScreen::Reset() { lengthFrames = 0; }

}  // namespace Engine
