// Colour packing and TextStyle defaulting.
#include <gtest/gtest.h>

#include "ui/draw/colour.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

// Checks two things: the conversion between a Colorref, which holds red in its lowest byte, and an
// ARGB value, which holds blue there and alpha in the top byte, and the rules by which
// MakeTextStyle fills in arguments that were not given. The style cases are built from
// DefaultTextStyle(), which the tests share, so the test that replaces it must put the saved style
// back. The literal values expected of the default hold only while no other style has been set.
TEST(DrawColour, MakeArgbSwapsRedAndBlueAndPutsAlphaOnTop) {
  EXPECT_EQ(MakeArgb(0x0000FF, 128), 0x80FF0000u);  // pure red at half alpha
  EXPECT_EQ(MakeArgb(0xFF8800, 200), 0xC80088FFu);
  EXPECT_EQ(MakeArgb(0x123456), 0xFF563412u);  // alpha 255 when none is given
}

TEST(DrawColour, ArgbToColorrefIsTheReverse) {
  EXPECT_EQ(ArgbToColorref(0x80FF0000), (ColorrefAlpha{0x0000FF, 128}));
  for (Colorref c : {0x000000u, 0x123456u, 0xFFFFFFu, 0xFF8800u}) {
    EXPECT_EQ(ArgbToColorref(MakeArgb(c, 77)), (ColorrefAlpha{c, 77}));
  }
  EXPECT_EQ(AlphaOf(0x640088FF), 100);
}

TEST(DrawTextStyle, DefaultStyleAfterStart) {
  const TextStyle& d = DefaultTextStyle();
  EXPECT_EQ(d.fontName, "宋体");
  EXPECT_EQ(d.size, 16);
  EXPECT_EQ(d.fontStyle, 0);
  EXPECT_EQ(d.textColour, 0xFF000000u);
  EXPECT_FLOAT_EQ(d.glowScale, 2.0f);
  EXPECT_EQ(d.glowColour, 0xC80088FFu);
  EXPECT_EQ(d.outlineColour, 0x640088FFu);
  EXPECT_EQ(d.effect, kTextGlow);
}

TEST(DrawTextStyle, FieldsNotGivenFallBackToTheDefault) {
  const TextStyle& d = DefaultTextStyle();
  struct Case {
    const char* what;
    TextStyle made;
    TextStyle expected;
  };
  auto with = [&](auto change) {
    TextStyle s = d;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"all not given", MakeTextStyle("", 0, std::nullopt, 0, 0.0f, 0, 0, 0), d},
      {"size 10 is not given", MakeTextStyle("", 10, std::nullopt, 0, 0, 0, 0, 0), d},
      {"size 11 stays", MakeTextStyle("", 11, std::nullopt, 0, 0, 0, 0, 0),
       with([](TextStyle& s) { s.size = 11; })},
      {"tiny glow scale is not given", MakeTextStyle("", 0, std::nullopt, 0, 1e-8f, 0, 0, 0), d},
      {"effect 1 draws plain text", MakeTextStyle("", 0, std::nullopt, 0, 0, 0, 0, 1),
       with([](TextStyle& s) { s.effect = kTextPlain; })},
      {"font style 0 given stays 0", MakeTextStyle("", 0, 0, 0, 0, 0, 0, 0), d},
      {"everything given",
       MakeTextStyle("Arial", 20, 1, 0xFF112233, 3.5f, 0x11223344, 0x55667788, 2),
       TextStyle{"Arial", 20, 1, 0xFF112233, 3.5f, 0x11223344, 0x55667788, kTextOutline}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, c.expected) << c.what;
}

TEST(DrawTextStyle, MissingFontStyleTakesTheDefaultsStyle) {
  // A copy rather than a reference, because it has to keep the old values while the default is
  // replaced.
  const TextStyle saved = DefaultTextStyle();
  TextStyle bold = saved;
  bold.fontStyle = 1;
  // The usual default has font style 0, which cannot tell a missing argument from a given 0. With
  // a default of 1 the two calls below must differ.
  SetDefaultTextStyle(bold);
  EXPECT_EQ(MakeTextStyle("", 0, std::nullopt, 0, 0, 0, 0, 0).fontStyle, 1);
  EXPECT_EQ(MakeTextStyle("", 0, 0, 0, 0, 0, 0, 0).fontStyle, 0);
  SetDefaultTextStyle(saved);
}

}  // namespace
}  // namespace voru
