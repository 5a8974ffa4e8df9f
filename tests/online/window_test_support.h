// What the tests of the online windows (update, skin) share: the texts of a message box the
// window showed, and screenshots of a window's own pixels into bin/screenshots. UI thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/text.h"
#include "ui/controls/label.h"
#include "ui/core/window.h"
#include "ui/draw/png_writer.h"

namespace voru::testing_support {

// The labels' captions of a message box, read from its host.
inline std::vector<std::string> BoxTexts(HWND box) {
  std::vector<std::string> texts;
  if (const UiWindow* host = UiWindow::FromHwnd(box))
    for (UiControl* c = host->Controls().First(); c; c = c->NextNode())
      if (c->Kind() == kKindLabel) texts.push_back(static_cast<UiLabel*>(c)->Caption());
  return texts;
}

// The host's composed pixels (with their alpha) as bin/screenshots/<name>.
inline void SaveScreenshot(const UiWindow& host, const char* name) {
  CreateFolder(AnchorPath("screenshots"));
  const std::wstring path = Widen(AnchorPath(std::string("screenshots\\") + name));
  EXPECT_TRUE(SaveCanvasPng(host.ComposeCanvas(), path)) << name;
}

}  // namespace voru::testing_support
