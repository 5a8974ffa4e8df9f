// DisplayList: the flat, pre-ordered list of a host's controls.
//
// Every control of a host is one node, linked through prev/next; a control is followed by
// its whole subtree, which is exactly the run of nodes after it with a greater depth. The
// order is the painting order (forward walk) and, read backwards, the hit-testing order, so
// neither needs recursion. The list only links nodes; creating, destroying and delivering
// events is the business of UiControl and UiWindow. Owned by its UiWindow, UI thread only.
#pragma once

#include <vector>

#include "ui/core/control.h"

namespace voru {

class DisplayList {
 public:
  UiControl* First() const { return first_; }
  UiControl* Last() const { return last_; }
  bool Empty() const { return first_ == nullptr; }

  // A top-level node at the end of the list, depth 0.
  void Append(UiControl* control);
  // A child of `parent`, after the last node of the parent's subtree, parent's depth + 1.
  void InsertChild(UiControl* parent, UiControl* control);
  // The last node of the control's subtree (the control itself when it has no children).
  static UiControl* SubtreeLast(UiControl* control);
  // The nodes after `control` that belong to its subtree, in list order.
  static std::vector<UiControl*> Subtree(UiControl* control);
  // Takes the run first..last out of the list; the run stays linked inside itself.
  void UnlinkRun(UiControl* first, UiControl* last);
  // Puts a run back after `after` (nullptr: at the end), shifting every depth by `depthShift`.
  void InsertRun(UiControl* after, UiControl* first, UiControl* last, int depthShift);
  // Forgets every node (their links are cleared).
  std::vector<UiControl*> TakeAll();

  // The last node that is enabled, shown with all its ancestors, and whose hostBounds
  // contains the point: one backward walk.
  UiControl* HitTest(UiPoint point) const;

  // Calls fn(control) for every node shown together with all its ancestors, in painting
  // order: one forward walk that skips the subtree of a hidden node.
  template <typename Fn>
  void ForEachShown(Fn&& fn) const {
    int hiddenDepth = -1;  // depth of the hidden node whose subtree is being skipped
    for (UiControl* c = first_; c; c = c->NextNode()) {
      if (hiddenDepth >= 0) {
        if (c->Depth() > hiddenDepth) continue;
        hiddenDepth = -1;
      }
      if (!c->IsVisible()) {
        hiddenDepth = c->Depth();
        continue;
      }
      fn(c);
    }
  }

 private:
  UiControl* first_ = nullptr;
  UiControl* last_ = nullptr;
};

}  // namespace voru
