// The display list: pre-order with depths after nested creation, SetParent and Destroy.
#include <array>
#include <utility>

#include "ui/core/display_list.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::RecordingControl;

// The list as {control, depth} pairs, walked forward; the backward walk must mirror it.
std::vector<std::pair<const UiControl*, int>> Walk(const UiWindow& host) {
  std::vector<std::pair<const UiControl*, int>> nodes;
  for (const UiControl* c = host.Controls().First(); c; c = c->NextNode())
    nodes.emplace_back(c, c->Depth());
  // Collected separately by PrevNode from Last, so a broken back link shows up even when the
  // forward chain is intact.
  std::vector<const UiControl*> backward;
  for (const UiControl* c = host.Controls().Last(); c; c = c->PrevNode()) backward.push_back(c);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. The loop below is therefore bounded by both sizes, so unequal walks cannot index past
  // either vector.
  EXPECT_EQ(backward.size(), nodes.size());
  for (std::size_t i = 0; i < backward.size() && i < nodes.size(); ++i)
    EXPECT_EQ(backward[i], nodes[nodes.size() - 1 - i].first);
  return nodes;
}

class DisplayListTest : public HostFixture {
 protected:
  // a{a1{a11}, a2}, b{b1}
  void Build() {
    Open(400, 300, testing_support::Options(1));
    // Parents are made before their children, but the two trees are interleaved and a2 comes
    // before a11, so plain appending would give the wrong order. A failed ASSERT leaves only
    // Build, and the calling test would go on with a partial tree.
    ASSERT_TRUE(a.Make(hwnd, 0, 0, 100, 100));
    ASSERT_TRUE(b.Make(hwnd, 150, 0, 100, 100));
    ASSERT_TRUE(a1.Make(&a, 5, 5, 50, 50));
    ASSERT_TRUE(b1.Make(&b, 5, 5, 50, 50));
    ASSERT_TRUE(a2.Make(&a, 60, 5, 30, 30));
    ASSERT_TRUE(a11.Make(&a1, 1, 1, 10, 10));
  }
  RecordingControl a, b, a1, a2, a11, b1;
};

TEST_F(DisplayListTest, NestedCreationIsPreOrderWithDepths) {
  Build();
  using Nodes = std::vector<std::pair<const UiControl*, int>>;
  // a11 was created last, yet it stands before a2 because it belongs to the subtree of a1.
  EXPECT_EQ(Walk(host), (Nodes{{&a, 0}, {&a1, 1}, {&a11, 2}, {&a2, 1}, {&b, 0}, {&b1, 1}}));
  EXPECT_EQ(a11.GetParent(), &a1);
  EXPECT_EQ(a11.GetHandle(), &a11);
  // Geometry follows the parent chain from the content origin.
  const UiPoint origin = host.ContentOrigin();
  // a lies at 0, a1 at 5 within it and a11 at 1 within that: 0 + 5 + 1 = 6 on both axes.
  EXPECT_EQ(a11.HostOrigin(), (UiPoint{origin.x + 6, origin.y + 6}));
  EXPECT_EQ(a11.HostBounds(), (UiRect{origin.x + 6, origin.y + 6, 10, 10}));
}

TEST_F(DisplayListTest, SetParentMovesTheWholeSubtree) {
  Build();
  using Nodes = std::vector<std::pair<const UiControl*, int>>;
  // The result is the parent in effect after the call. a11 is not named here but moves along, from
  // depth 2 to 3.
  EXPECT_EQ(a1.SetParent(&b1), &b1);
  EXPECT_EQ(Walk(host), (Nodes{{&a, 0}, {&a2, 1}, {&b, 0}, {&b1, 1}, {&a1, 2}, {&a11, 3}}));
  // Up to the window: appended at the end, depth 0, the subtree keeps its nesting.
  EXPECT_EQ(a1.SetParent(hwnd), nullptr);
  EXPECT_EQ(Walk(host), (Nodes{{&a, 0}, {&a2, 1}, {&b, 0}, {&b1, 1}, {&a1, 0}, {&a11, 1}}));
  const UiPoint origin = host.ContentOrigin();
  // Positions stay relative to the parent: a1 keeps its 5, 5, now counted from the content origin,
  // so a11 is back at 5 + 1 = 6. Below b1 its x offset was 150 + 5 + 5 + 1 = 161.
  EXPECT_EQ(a11.HostOrigin(), (UiPoint{origin.x + 6, origin.y + 6}));
  // Refused: a top-level control to the window, a control below itself, the same parent.
  EXPECT_EQ(a1.SetParent(hwnd), nullptr);
  // a1 has no parent at this point, so nullptr alone does not tell a refusal from a move; the walk
  // below does.
  EXPECT_EQ(a1.SetParent(&a11), nullptr);
  EXPECT_EQ(a2.SetParent(&a), &a);
  EXPECT_EQ(Walk(host), (Nodes{{&a, 0}, {&a2, 1}, {&b, 0}, {&b1, 1}, {&a1, 0}, {&a11, 1}}));
}

TEST_F(DisplayListTest, DestroySendsDestroyToChildrenFirstThenResetsThem) {
  Build();
  std::vector<const UiControl*> destroyed;
  for (RecordingControl* c : {&a, &a1, &a11, &a2})
    c->BindEvent(kEventDestroy, [&](UiControl* h, std::intptr_t, std::intptr_t) {
      destroyed.push_back(h);
      return 0;
    });
  EXPECT_TRUE(a.Destroy());
  // The descendants come in list order, so a1 is told before its own child a11, and the destroyed
  // root is told last.
  EXPECT_EQ(destroyed, (std::vector<const UiControl*>{&a1, &a11, &a2, &a}));
  using Nodes = std::vector<std::pair<const UiControl*, int>>;
  EXPECT_EQ(Walk(host), (Nodes{{&b, 0}, {&b1, 1}}));
  for (RecordingControl* c : {&a, &a1, &a11, &a2}) {
    EXPECT_FALSE(c->IsCreated());
    EXPECT_EQ(c->GetHandle(), nullptr);
    EXPECT_EQ(c->GetHostWindow(), nullptr);
    EXPECT_EQ(c->PrevNode(), nullptr);
    EXPECT_EQ(c->NextNode(), nullptr);
    EXPECT_FALSE(c->Move(1, 1));
  }
  for (RecordingControl* c : {&a1, &a11, &a2}) EXPECT_TRUE(c->Got(kEventReset));
  EXPECT_FALSE(a.Destroy());
  // Objects are reused: created again, they join the list anew.
  ASSERT_TRUE(a.Make(hwnd, 0, 0, 10, 10));
  // a joins at the end, behind b, and its former children do not come back with it.
  EXPECT_EQ(Walk(host), (Nodes{{&b, 0}, {&b1, 1}, {&a, 0}}));
}

TEST_F(DisplayListTest, CreateFailsWithoutAHostOrTwice) {
  Open();
  RecordingControl c;
  HWND plain = testing_support::MakeTopLevel(50, 50);
  EXPECT_EQ(c.Make(plain, 0, 0, 10, 10), nullptr);
  // An object on which Make was never called has no host to pass on to a child.
  RecordingControl notCreated;
  EXPECT_EQ(c.Make(&notCreated, 0, 0, 10, 10), nullptr);
  // The two failed attempts must leave c unattached, or this one would be refused like the next.
  EXPECT_EQ(c.Make(hwnd, 0, 0, 10, 10), &c);
  EXPECT_EQ(c.Make(hwnd, 0, 0, 10, 10), nullptr);
  DestroyWindow(plain);
}

TEST_F(DisplayListTest, AControlOutsideItsParentIsNeverHitNorInvalidated) {
  Open(400, 300, testing_support::Options(1));
  RecordingControl parent, inside, outside;
  ASSERT_TRUE(parent.Make(hwnd, 10, 10, 100, 100));
  ASSERT_TRUE(inside.Make(&parent, 0, 0, 20, 20));
  // x = 150 lies beyond the parent's width of 100, so nothing is left after clipping. HostOrigin
  // is not clipped and still gives the point to probe.
  ASSERT_TRUE(outside.Make(&parent, 150, 10, 20, 20));
  EXPECT_TRUE(IsEmpty(outside.HostBounds()));
  const UiPoint o = outside.HostOrigin();
  EXPECT_EQ(host.Controls().HitTest({o.x + 1, o.y + 1}), nullptr);
  // Zeroed here so that only the three repaint requests below can raise the count.
  host.ResetComposeStats();
  outside.InvalidateRect(0, 0, 20, 20);
  outside.Invalidate();
  outside.Redraw();
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  // Partly inside: clipped to the parent.
  outside.Move(90, 10);
  // 90 + 20 reaches 110, and the parent ends at 100, so 10 of the 20 pixels remain.
  EXPECT_EQ(outside.HostBounds().width, 10);
}

TEST_F(DisplayListTest, MoveRecomputesTheSubtreeAndRecreatesTheCanvasOnlyForANewSize) {
  Build();
  HDC before = a.GetCanvasDC();
  EXPECT_TRUE(a.Move(20, 30));
  EXPECT_EQ(a.GetCanvasDC(), before);
  const UiPoint origin = host.ContentOrigin();
  // The new position of a is added to the unchanged offsets below it: 20 + 5 + 1 = 26 and 30 + 5 +
  // 1 = 36.
  EXPECT_EQ(a11.HostOrigin(), (UiPoint{origin.x + 26, origin.y + 36}));
  EXPECT_EQ(a.Last(kEventMove)->wparam, 20);
  // An empty optional leaves that coordinate as it was; only the size changes, which calls for a
  // new canvas.
  EXPECT_TRUE(a.Move(std::nullopt, std::nullopt, 120, 90));
  EXPECT_EQ(a.Canvas().Size(), (UiSize{120, 90}));
  EXPECT_EQ(a.Last(kEventSize)->lparam, 90);
  EXPECT_EQ(a.Width(), 120);
  EXPECT_EQ(a.Left(5), 5);
}

}  // namespace
}  // namespace voru
