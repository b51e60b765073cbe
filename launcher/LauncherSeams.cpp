// The start-up's hooks, empty by default.
#include "launcher/LauncherSeams.h"

void LauncherSeams::Reset() {
  RunUpdater = nullptr;
  CopyUpdaterResult = nullptr;
  FreeAllConnections = nullptr;
  LoadAssemblyDll = nullptr;
  ShowLoginButtons = nullptr;
  FindPlayAudioSource = nullptr;
  DisableAudioSources = nullptr;
  StopMusic = nullptr;
}
