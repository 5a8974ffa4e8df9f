// The windows that the panel opens but does not build: the category, details, settings, backup,
// About, update and skin windows, and the web frame's page. The program wires each hook to its
// window at start; a hook left empty does nothing. UI thread only.
#pragma once

#include <functional>

namespace voru {

struct PanelHooks {
  std::function<void()> addCategory;          // the add button
  std::function<void()> editCategory;         // the edit button
  std::function<void()> closeCategoryWindow;  // a press on the panel
  std::function<void()> itemDetails;          // "详细信息(R)"
  std::function<void()> settings;             // "设置"
  std::function<void()> backups;              // "备份与恢复"
  std::function<void()> about;                // "关于..."
  std::function<void()> checkForUpdates;      // "检查更新"
  std::function<void()> loadUpdateWindow;     // at creation: the silent update check
  std::function<void()> skinWindow;           // the title bar's skin button
};

PanelHooks& Hooks();

}  // namespace voru
