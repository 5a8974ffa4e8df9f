/*
 * Keeps a tree of controls as one doubly linked list in which depth alone marks parentage. A
 * subtree is found by walking forward until the depth falls back, so every insertion must keep a
 * subtree's nodes contiguous. Moving a subtree means UnlinkRun followed by InsertRun, which
 * corrects its depths.
 */
#include "ui/core/display_list.h"

namespace voru {

void DisplayList::Append(UiControl* control) {
  control->prev_ = last_;
  control->next_ = nullptr;
  control->depth_ = 0;
  if (last_)
    last_->next_ = control;
  else
    first_ = control;
  last_ = control;
}

void DisplayList::InsertChild(UiControl* parent, UiControl* control) {
  UiControl* after = SubtreeLast(parent);
  control->prev_ = control->next_ = nullptr;
  // The shift cancels whatever depth the control held: under a parent at depth 2, an old depth of
  // 5 gives -2, so it ends at 3.
  InsertRun(after, control, control, parent->depth_ + 1 - control->depth_);
}

UiControl* DisplayList::SubtreeLast(UiControl* control) {
  UiControl* last = control;
  while (last->next_ && last->next_->depth_ > control->depth_) last = last->next_;
  return last;
}

std::vector<UiControl*> DisplayList::Subtree(UiControl* control) {
  std::vector<UiControl*> nodes;
  for (UiControl* c = control->next_; c && c->depth_ > control->depth_; c = c->next_)
    nodes.push_back(c);
  return nodes;
}

void DisplayList::UnlinkRun(UiControl* first, UiControl* last) {
  UiControl* before = first->prev_;
  UiControl* after = last->next_;
  if (before)
    before->next_ = after;
  else
    first_ = after;
  if (after)
    after->prev_ = before;
  else
    last_ = before;
  // Only the outer links are cut; inner links and depths stay, because InsertRun walks the run and
  // shifts them.
  first->prev_ = nullptr;
  last->next_ = nullptr;
}

void DisplayList::InsertRun(UiControl* after, UiControl* first, UiControl* last, int depthShift) {
  for (UiControl* c = first;; c = c->next_) {
    c->depth_ += depthShift;
    if (c == last) break;
  }
  UiControl* before = after ? after : last_;
  UiControl* following = before ? before->next_ : nullptr;
  first->prev_ = before;
  last->next_ = following;
  if (before)
    before->next_ = first;
  else
    first_ = first;
  if (following)
    following->prev_ = last;
  else
    last_ = last;
}

std::vector<UiControl*> DisplayList::TakeAll() {
  std::vector<UiControl*> nodes;
  for (UiControl* c = first_; c; c = c->next_) nodes.push_back(c);
  // Nodes are collected first, since clearing next_ during the walk would end it at the first
  // node.
  for (UiControl* c : nodes) {
    c->prev_ = c->next_ = nullptr;
    c->depth_ = 0;
  }
  first_ = last_ = nullptr;
  return nodes;
}

UiControl* DisplayList::HitTest(UiPoint point) const {
  for (UiControl* c = last_; c; c = c->prev_) {
    if (c->IsDisabled() || !Contains(c->HostBounds(), point)) continue;
    if (c->IsShownChain()) return c;
  }
  return nullptr;
}

}  // namespace voru
