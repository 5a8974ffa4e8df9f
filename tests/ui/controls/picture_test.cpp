// UiPicture on a real layered window: the inside of frame pictures, clipping, fading and
// stretching, and the animation of GIF pictures counted step by step.
#include "button_test_support.h"
#include "ui/controls/picture.h"
#include "ui/core/control_timers.h"

namespace voru {
namespace {

using testing_support::FixtureBytes;
using testing_support::HostFixture;
using testing_support::Near;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::SetPixelOf;
using testing_support::SolidBitmap;

constexpr Argb kBack = 0xFF0000FF;
constexpr Argb kLine = 0xFF808080;

// A size x size frame: a faint shadow ring at inset 1 and an opaque line ring at inset 2.
UiImage SquareFrame(int size) {
  UiImage image = NewBitmap(size, size);
  for (int i = 1; i < size - 1; ++i) {
    for (auto [x, y] : {std::pair{i, 1}, {i, size - 2}, {1, i}, {size - 2, i}})
      SetPixelOf(image, x, y, 0x50000000);
  }
  for (int i = 2; i < size - 2; ++i) {
    for (auto [x, y] : {std::pair{i, 2}, {i, size - 3}, {2, i}, {size - 3, i}})
      SetPixelOf(image, x, y, kLine);
  }
  return image;
}

// A 24 x 24 frame whose line is a rounded rectangle of radius 6 from (2, 2) to (21, 21).
UiImage RoundFrame() {
  UiImage image = NewBitmap(24, 24);
  UiGraphics g = GraphicsFromImage(image.get());
  UiPath path = NewPath();
  AddRoundRect(path.get(), 2, 2, 19, 19, 6);
  UiPen pen = Pen(kLine, 1);
  DrawPath(g.get(), pen.get(), path.get());
  return image;
}

FrameClip Analyse(Gdiplus::GpImage* image) {
  return AnalysePictureFrame(ImageWidth(image), ImageHeight(image),
                             [image](int x, int y) { return ImagePixel(image, x, y); });
}

class PictureTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
};

TEST(PictureFrame, TheInsideIsFoundFromTheFramePixels) {
  UiImage square = SquareFrame(12), round = RoundFrame();
  const FrameClip s = Analyse(square.get());
  EXPECT_EQ(s, (FrameClip{2, 2, 2, 2, -1}));  // square corners: radius 0 or less
  const FrameClip r = Analyse(round.get());
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_GT(r.radius, 2);
  // A magenta guide at the start of the middle row moves the sampling row up by one; there
  // the line is faint on the left, so the inside starts one pixel further in.
  UiImage guided = SquareFrame(12);
  SetPixelOf(guided, 2, 5, 0x30000000);
  EXPECT_EQ(Analyse(guided.get()).left, 2);
  SetPixelOf(guided, 1, 6, kNinePatchGuide);
  EXPECT_EQ(Analyse(guided.get()).left, 3);
  // The built-in frame picture has a thin inside margin.
  const FrameClip builtIn = Analyse(EmbeddedPicture(Picture::kPictureFrame));
  EXPECT_GE(builtIn.left, 0);
  EXPECT_LE(builtIn.left, 4);
}

TEST_F(PictureTest, TheBackColourFillsTheClipAndTheFrameIsDrawnOver) {
  UiImage square = SquareFrame(12), round = RoundFrame();
  UiPicture flat, rounded;
  ASSERT_TRUE(flat.Create(hwnd, "图片_方", 0, 0, 12, 12, nullptr, std::nullopt, false, kBack,
                          square.get(), false, ""));
  ASSERT_TRUE(rounded.Create(hwnd, "图片_圆", 20, 0, 24, 24, nullptr, std::nullopt, false, kBack,
                             round.get(), false, ""));
  EXPECT_EQ(flat.Kind(), kKindPicture);
  EXPECT_EQ(flat.Clip(), Analyse(square.get()));
  const UiCanvas& f = flat.Canvas();
  EXPECT_EQ(f.PixelAt(0, 6), 0u);     // outside the clip and the frame: clear
  EXPECT_EQ(f.PixelAt(2, 6), kLine);  // the frame line over everything
  EXPECT_EQ(f.PixelAt(3, 3), kBack);  // the inside corner of a square clip
  EXPECT_EQ(f.PixelAt(6, 6), kBack);
  const UiCanvas& r = rounded.Canvas();
  EXPECT_EQ(r.PixelAt(12, 12), kBack);
  EXPECT_EQ(r.PixelAt(2, 2), 0u) << rounded.Clip().radius;  // cut off by the round corner
  EXPECT_EQ(r.PixelAt(2, 12), kLine);
}

TEST_F(PictureTest, ThePictureIsFadedOverTheBackColourAndStretchedOnRequest) {
  UiImage square = SquareFrame(12);
  UiImage red = SolidBitmap(4, 4, 0xFFFF0000);
  UiPicture natural, faded;
  ASSERT_TRUE(natural.Create(hwnd, "n", 0, 0, 12, 12, red.get(), std::nullopt, false, kBack,
                             square.get(), false, ""));
  EXPECT_EQ(natural.Canvas().PixelAt(3, 3), 0xFFFF0000u);  // natural size: 4 x 4 at (0, 0)
  EXPECT_EQ(natural.Canvas().PixelAt(6, 6), kBack);
  natural.Stretch(true);
  EXPECT_EQ(natural.Canvas().PixelAt(6, 6), 0xFFFF0000u);
  ASSERT_TRUE(
      faded.Create(hwnd, "f", 20, 0, 12, 12, red.get(), 128, true, kBack, square.get(), false, ""));
  EXPECT_TRUE(Near(faded.Canvas().PixelAt(6, 6), 0xFF80007F, 3))
      << std::hex << faded.Canvas().PixelAt(6, 6);
  faded.BackColour(0xFFFFFFFF);
  EXPECT_TRUE(Near(faded.Canvas().PixelAt(6, 6), 0xFFFF7F7F, 3));
}

TEST_F(PictureTest, ASingleFramePictureTurnsAnimationOffAndStaysStill) {
  UiImage still = LoadImageFromBytes(FixtureBytes("one_frame.gif"));
  ASSERT_TRUE(still);
  UiPicture p;
  ASSERT_TRUE(p.Create(hwnd, "p", 0, 0, 40, 40, still.get(), std::nullopt, true, kBack,
                       std::nullopt, true, ""));
  EXPECT_FALSE(p.Animate());
  EXPECT_EQ(ControlTimerCount(&p), 0);
  EXPECT_TRUE(p.FrameDelays().empty());
  EXPECT_FALSE(p.Animate(true));
}

TEST_F(PictureTest, AThreeFrameGifStepsWithItsOwnDelaysAndStartsAgain) {
  UiImage gif = LoadImageFromBytes(FixtureBytes("three_frames.gif"));
  ASSERT_TRUE(gif);
  UiPicture p;
  ASSERT_TRUE(p.Create(hwnd, "p", 0, 0, 40, 40, gif.get(), std::nullopt, true, kBack, std::nullopt,
                       true, ""));
  EXPECT_TRUE(p.Animate());
  EXPECT_EQ(p.FrameDelays(), (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(ControlTimerCount(&p), 1);
  const Argb colours[] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00};
  const UiPoint o = p.HostOrigin();
  struct Step {
    int index;
    int interval;
  };
  EXPECT_EQ(p.TimerInterval(), 100);
  EXPECT_EQ(p.Canvas().PixelAt(20, 20), colours[0]);
  // Each tick shows the next frame on the screen and waits that frame's delay.
  for (const Step& s : {Step{2, 200}, Step{3, 300}, Step{1, 100}, Step{2, 200}}) {
    p.SendEvent(kEventTimer, 1, 0);
    EXPECT_EQ(p.FrameIndex(), s.index);
    EXPECT_EQ(p.TimerInterval(), s.interval);
    EXPECT_EQ(p.Canvas().PixelAt(20, 20), colours[s.index - 1]);
    EXPECT_EQ(host.ComposeCanvas().PixelAt(o.x + 20, o.y + 20), colours[s.index - 1]);
  }
  // The real timer goes round by itself.
  std::vector<int> seen{p.FrameIndex()};
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (p.FrameIndex() != seen.back()) seen.push_back(p.FrameIndex());
        return seen.size() >= 4;
      },
      "three frames on the real timer"));
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
  // Hidden, it stops; shown, it goes on from where it was, with that frame's delay.
  p.Visible(false);
  EXPECT_EQ(ControlTimerCount(&p), 0);
  const int at = p.FrameIndex();
  p.Visible(true);
  EXPECT_EQ(ControlTimerCount(&p), 1);
  EXPECT_EQ(p.FrameIndex(), at);
  EXPECT_EQ(p.TimerInterval(), (at * 10) * 10);
  // Switching it off stops the timer; a new picture starts from its first frame.
  p.Animate(false);
  EXPECT_EQ(ControlTimerCount(&p), 0);
  p.Animate(true);
  EXPECT_EQ(p.FrameIndex(), 1);
  EXPECT_EQ(ControlTimerCount(&p), 1);
  p.Destroy();
  EXPECT_EQ(ControlTimerCount(&p), 0);
  EXPECT_EQ(p.Image(), nullptr);
}

}  // namespace
}  // namespace voru
