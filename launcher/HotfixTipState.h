// The updater's seven dialog texts, by their index in HotfixTip's table row.
#pragma once

enum class HotfixTipState {
  tip1 = 0,  // configuration requests failed: retry or quit
  tip2 = 1,  // file list failed: retry or quit
  tip3 = 2,  // download size confirmation ("{0}" is the size)
  tip4 = 3,  // not used by the launcher
  tip5 = 4,  // new version required: update or quit
  tip6 = 5,  // not enough disk space ("{0}" is the size)
  tip7 = 6,  // no storage access
};
