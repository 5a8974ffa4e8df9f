// The skin pictures of res/skin (drawn by res/skin/draw_skin.py) as the controls use them: their
// frames, drawn as nine-patches at the sizes of tabs, buttons, cells and thumbnails, show no
// guide or marker pixel, keep their corners, and each role shows what it promises.
#include <string>

#include "button_test_support.h"
#include "ui/controls/scroll_bar.h"

namespace voru {
namespace {

using testing_support::InkBox;

UiImage SkinPicture(const std::string& name) {
  return LoadImageFromFile("fixtures/skin/" + name);
}

// Frame `frame` of a strip drawn into a fresh transparent canvas of the given size.
UiCanvas Drawn(Gdiplus::GpImage* picture, int frame, UiSize size) {
  UiCanvas canvas;
  canvas.Create(size.width, size.height);
  DrawStripFrame(canvas.GetDC(), picture, SplitStrip(picture), frame, 0, 0, size.width, size.height,
                 255, true);
  return canvas;
}

// Any pixel of the guide or marker colours (fully opaque magenta or purple).
bool ShowsGuidePixels(const UiCanvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Argb p = canvas.PixelAt(x, y);
      if (p == kNinePatchGuide || p == kStripMarker) return true;
    }
  return false;
}

int Alpha(const UiCanvas& canvas, int x, int y) {
  return static_cast<int>(canvas.PixelAt(x, y) >> 24);
}

TEST(SkinPictures, SelectorFramesStretchToTabsButtonsAndCells) {
  for (const char* name : {"Selectpage.png", "menu_select_platform.png"}) {
    SCOPED_TRACE(name);
    UiImage picture = SkinPicture(name);
    ASSERT_TRUE(picture);
    ASSERT_EQ(StripFrameCount(SplitStrip(picture.get())), 5);
    for (const UiSize size : {UiSize{100, 26}, UiSize{26, 26}, UiSize{90, 90}}) {
      SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
      // Frame 1 is empty.
      EXPECT_EQ(InkBox(Drawn(picture.get(), 1, size)), UiRect{});
      for (int frame = 2; frame <= 5; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const UiCanvas canvas = Drawn(picture.get(), frame, size);
        EXPECT_FALSE(ShowsGuidePixels(canvas));
        EXPECT_EQ(InkBox(canvas), (UiRect{0, 0, size.width, size.height}));
        // The middle is covered; the stretched middle band is even along both axes.
        const int w = size.width, h = size.height;
        EXPECT_GT(Alpha(canvas, w / 2, h / 2), 0);
        EXPECT_EQ(canvas.PixelAt(w / 2, h / 2), canvas.PixelAt(w / 2 + 2, h / 2 + 2));
      }
    }
    // The selected look stands out most: it covers its middle the most.
    const UiSize tab{100, 26};
    for (int frame = 2; frame <= 4; ++frame)
      EXPECT_GT(Alpha(Drawn(picture.get(), 5, tab), 50, 13),
                Alpha(Drawn(picture.get(), frame, tab), 50, 13));
  }
  // The tabs' frames have round corners that keep their size at every size.
  UiImage page = SkinPicture("Selectpage.png");
  for (const UiSize size : {UiSize{100, 26}, UiSize{90, 90}}) {
    const UiCanvas canvas = Drawn(page.get(), 5, size);
    EXPECT_LT(Alpha(canvas, 0, 0), 64);
    EXPECT_LT(Alpha(canvas, size.width - 1, size.height - 1), 64);
    EXPECT_GT(Alpha(canvas, 6, 0), 128);
  }
}

TEST(SkinPictures, TheScrollArrowPointsRight) {
  UiImage arrow = SkinPicture("00169[65x37x8BPP].png");
  ASSERT_TRUE(arrow);
  EXPECT_EQ(ImageSize(arrow.get()), (UiSize{15, 26}));
  UiCanvas canvas;
  canvas.Create(15, 26);
  {
    CanvasGraphics graphics(canvas);
    ASSERT_TRUE(DrawImageAt(graphics.get(), arrow.get(), 0, 0));
  }
  // Dark ink: tall at its left edge, a point at its right.
  auto inkRows = [&](int x) {
    int rows = 0;
    for (int y = 0; y < 26; ++y) rows += Alpha(canvas, x, y) > 200 ? 1 : 0;
    return rows;
  };
  const UiRect ink = InkBox(canvas, 200);
  ASSERT_GT(ink.width, 3);
  EXPECT_LE(4 * inkRows(Right(ink) - 1), inkRows(ink.x));
}

TEST(SkinPictures, ThumbnailHighlightsEdgeHoverAndSelected) {
  UiImage hot = SkinPicture("Imagetablehot.png");
  ASSERT_TRUE(hot);
  ASSERT_EQ(StripFrameCount(SplitStrip(hot.get())), 3);
  const UiSize cell{118, 70};
  int previousEdge = 0;
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const UiCanvas canvas = Drawn(hot.get(), frame, cell);
    EXPECT_FALSE(ShowsGuidePixels(canvas));
    // The thumbnail shows through the middle; the edge grows stronger from frame to frame.
    EXPECT_LT(Alpha(canvas, 59, 35), 64);
    const int edge = Alpha(canvas, 59, 0);
    EXPECT_GT(edge, previousEdge);
    previousEdge = edge;
  }
}

TEST(SkinPictures, TheGripStripIsTheBuiltInBarWithThreeGripFrames) {
  UiImage grip = SkinPicture("ScrollbarGrip.png");
  ASSERT_TRUE(grip);
  const StripTable frames = SplitStrip(grip.get());
  ASSERT_EQ(StripFrameCount(frames), 13);
  Gdiplus::GpImage* builtIn = EmbeddedPicture(Picture::kScrollVertical);
  ASSERT_EQ(ImageHeight(grip.get()), ImageHeight(builtIn));
  for (int x = 0; x < ImageWidth(builtIn); ++x)
    for (int y = 0; y < ImageHeight(builtIn); ++y)
      ASSERT_EQ(ImagePixel(grip.get(), x, y), ImagePixel(builtIn, x, y)) << x << ", " << y;
  for (int frame = 11; frame <= 13; ++frame) {
    EXPECT_EQ(StripFrameWidth(frames, frame), StripFrameWidth(frames, 8));
    EXPECT_NE(InkBox(Drawn(grip.get(), frame, {12, 16})), UiRect{});
  }
}

}  // namespace
}  // namespace voru
