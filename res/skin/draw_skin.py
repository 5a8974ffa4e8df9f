#!/usr/bin/env python3
"""Draws the skin pictures that the program loads from its res folder (our own art):

    Selectpage.png              5 nine-patch frames for category tabs (100 x 26), small buttons
                                (26 x 26) and icon-grid cells (90 x 90): 1 empty, 2 hovered,
                                3 pressed (also the selected cell), 4 disabled, 5 selected tab
                                (also the focused button)
    menu_select_platform.png    the same five roles for the settings window's page selector
    00169[65x37x8BPP].png       the scroll arrow of the category strips, pointing right; the
                                name is the program's, the picture is 15 x 26, the size of the
                                arrow button of a row of 26-pixel entries
    Imagetablehot.png           3 nine-patch frames drawn over 118 x 70 thumbnails: faint edge,
                                hovered, selected
    ScrollbarGrip.png           the built-in vertical scroll-bar strip with three grip frames
                                (normal, hovered, pressed) after it: 13 frames
    Informationframe.png        the message box's frame, a nine-patch: a rounded white panel
                                with a thin soft shadow, a light-blue title band (30 pixels, the
                                height of the title bar) and a pale footer behind the buttons

The organizer panel's pictures:

    MainWindowStyle.png         the panel's frame, a nine-patch drawn over the whole window: soft
                                shadow margins round a one-pixel border line with rounded
                                corners, a faint sheen and a hairline under the 30-pixel title
                                area, transparent inside (the background shows through)
    bkg.png, bkg.jpg            the panel's default background, 1000 x 700; the program loads the
                                JPEG, which ImageMagick's convert makes from the PNG (only when the
                                PNG changed or the JPEG is missing)
    icon_Can_Add.png            16 x 16 icons of the add and edit buttons (a plus, a pencil)
    deskbtn_edit.png
    Meun/menu_icon_new1..3.png  18 x 18 menu icons, one line-icon family: exit, settings, contact;
    Meun/Right menu-N.png       the item menu's open (1), open with (2), move to (4), send to (5),
                                refresh (6), delete (7), details (8), and the send-to menu's
                                desktop shortcut (001); "Meun" and the blank are the names the
                                program loads
    Icon/filemanager_hover.png  the default category icon, 20 x 20: a folder with a small label

The dialogs' pictures:

    SkinWindowStyle.png         the frame of the dialogs drawn with the panel's background (the
                                About and settings windows): the panel's frame with a pale title
                                band
    00178[63x22x8BPP].png       the item details window's frame: the same geometry with a deeper
                                blue title band over a light panel, since the window draws no
                                background of its own (the name is the program's)
    00892[31x53x8BPP].png       the category window's frame: the same border and shadow round a
                                light panel, without a title area (the window has no title bar)
    button (3).png              the dialogs' push button, 5 nine-patch frames: normal, hovered,
                                pressed, disabled, focused; a blue body for white captions

The update window's pictures:

    SkinWindowStyle1.png        its frame: the panel's frame with a light-blue title band
    RLogin/floatpanel.acc.N.png the spinner shown while it checks, 72 x 72, N = 1 to 7: seven
                                dots round a circle, a strong head and a fading tail one step on
                                in each frame

The skin window's pictures:

    AlpahEstablish.png          its transparency slider's strip, 17 pixels high: a track (a
                                nine-patch whose middle, a pale-to-blue gradient, stretches over
                                the slider) and three 12-pixel knob looks: normal, under the
                                pointer, pressed
    Imageerrorsign.png          shown in place of the thumbnails when there are none, 63 x 48: a
                                picture frame with hills and a red cross badge
    RLogin/000N.png             the spinner while the catalogue or a wallpaper loads, 35 x 35,
                                N = 1 to 7: the update window's spinner, smaller

It reuses the shapes, guides, strips and the PNG writer of res/toolkit/draw_pictures.py, uses
only the Python standard library (and ImageMagick for the one JPEG), and its output is
byte-for-byte reproducible:

    python3 res/skin/draw_skin.py [output folder, default: this script's folder]
"""

import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # leave no cache beside the toolkit's script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolkit"))
import draw_pictures as dp  # noqa: E402

# A frame of the selectors: 20 x 20 with guides at 6 and 13, so the corners and edges keep
# 6 pixels and the 6-pixel middle stretches.
SELECTOR = (20, 20, [6, 13], [6, 13])


def selector_frame(draw):
    w, h, columns, rows = SELECTOR
    return dp.nine(w, h, columns, rows, draw)


def rounded(fill_colour, fill_alpha, border, border_alpha, inner=None):
    """A rounded panel over the whole 18 x 18 logical frame, with an optional inner ring."""
    def draw(img):
        body = dp.round_rect(0.5, 0.5, 17.5, 17.5, 4)
        dp.fill(img, body, fill_colour, fill_alpha)
        if inner:
            dp.fill(img, dp.ring(dp.round_rect(1.5, 1.5, 16.5, 16.5, 3),
                                 dp.round_rect(2.5, 2.5, 15.5, 15.5, 2)), inner, 0.8)
        dp.fill(img, dp.ring(body, dp.round_rect(1.5, 1.5, 16.5, 16.5, 3)), border, border_alpha)
    return draw


def nothing(_img):
    pass


def select_page():
    return dp.strip([
        selector_frame(nothing),
        selector_frame(rounded(dp.BLUE_LIGHT, 0.55, dp.BORDER_BLUE, 0.6)),
        selector_frame(rounded((186, 214, 246), 0.7, dp.BLUE, 0.85)),
        selector_frame(rounded(dp.GREY_PALE, 0.35, dp.GREY, 0.35)),
        selector_frame(rounded((236, 244, 254), 0.95, dp.BLUE, 0.9, dp.WHITE)),
    ])


def flat(fill_colour, fill_alpha, accent=None):
    """A flat entry with slightly rounded corners and an optional accent bar at its left."""
    def draw(img):
        dp.fill(img, dp.round_rect(0, 0, 18, 18, 1.5), fill_colour, fill_alpha)
        if accent:
            dp.fill(img, dp.round_rect(0, 0, 3, 18, 1.5), accent)
    return draw


def menu_select_platform():
    return dp.strip([
        selector_frame(nothing),
        selector_frame(flat((226, 238, 252), 0.9)),
        selector_frame(flat((200, 224, 250), 0.95, dp.BLUE_LIGHT)),
        selector_frame(flat((240, 240, 242), 0.6)),
        selector_frame(flat(dp.WHITE, 1.0, dp.BLUE)),
    ])


def scroll_arrow():
    def draw(img):  # 15 x 26: a rounded triangle with a faint halo for dark backgrounds
        halo = dp.polygon([(4, 7), (12, 13), (4, 19)])
        dp.fill(img, halo, dp.WHITE, 0.45)
        dp.fill(img, dp.polygon([(5, 8.5), (10.5, 13), (5, 17.5)]), dp.GREY_TEXT)
    return dp.plain(15, 26, draw)


def image_table_hot():
    # Frames 24 x 24 with guides at 8 and 15: corners of 8 pixels hold the selected badge.
    def frame(draw):
        return dp.nine(24, 24, [8, 15], [8, 15], draw)

    def edge(img):  # 22 x 22 logical
        body = dp.round_rect(0, 0, 22, 22, 3)
        dp.fill(img, dp.ring(body, dp.round_rect(1, 1, 21, 21, 2)), dp.WHITE, 0.35)

    def hover(img):
        body = dp.round_rect(0, 0, 22, 22, 3)
        dp.fill(img, body, dp.WHITE, 0.15)
        dp.fill(img, dp.ring(body, dp.round_rect(2, 2, 20, 20, 1.5)), dp.WHITE, 0.9)

    def selected(img):
        body = dp.round_rect(0, 0, 22, 22, 3)
        dp.fill(img, body, dp.BLUE, 0.12)
        dp.fill(img, dp.ring(body, dp.round_rect(3, 3, 19, 19, 1)), dp.BLUE)
        # a check badge in the bottom-right corner, which keeps its size
        dp.fill(img, dp.circle(17, 17, 4.2), dp.WHITE)
        dp.fill(img, dp.circle(17, 17, 3.4), dp.BLUE_DARK)
        dp.fill(img, dp.union(dp.segment(15.2, 17.1, 16.5, 18.4, 1.1),
                              dp.segment(16.5, 18.4, 18.9, 15.7, 1.1)), dp.WHITE)
    return dp.strip([frame(edge), frame(hover), frame(selected)])


def scrollbar_grip():
    def grip(alpha):
        def draw(img):  # 12 x 16: three short lines across the thumb
            for y in (5.5, 8, 10.5):
                dp.fill(img, dp.segment(3.5, y, 8.5, y, 1.2), dp.WHITE, alpha)
        return dp.plain(12, 16, draw)
    return dp.strip([dp.scroll_vertical(), grip(0.75), grip(0.9), grip(1.0)])


def information_frame():
    # Logical 38 x 108, guides at columns 18 and 21 and rows 40 and 51 (110 x 40 in all). The
    # border lies at x 3 and y 2 (the host puts its content one pixel inside, at 5, 4 once the
    # frame is drawn at 1, 1), so the title band spans the 30 rows of the title bar; the footer
    # keeps its height at the bottom, around the buttons that sit 40 pixels above the bottom.
    def draw(img):
        w, h = img.w, img.h
        dp.shadow(img, 3, 3, w - 3, h - 3, 5, 3, 0.25)
        body = dp.round_rect(3, 2, w - 3, h - 4, 5)
        dp.clear(img, body)
        title_bottom = 33
        footer_top = h - 43
        dp.fill(img, body, dp.WHITE)
        dp.fill(img, lambda x, y: body(x, y) and y < title_bottom, dp.vertical(
            [(3, (242, 248, 255)), (title_bottom, (206, 228, 251))]))
        dp.fill(img, lambda x, y: body(x, y) and title_bottom <= y < title_bottom + 1,
                (184, 208, 236))
        dp.fill(img, lambda x, y: body(x, y) and y >= footer_top, (242, 247, 253))
        dp.fill(img, lambda x, y: body(x, y) and footer_top <= y < footer_top + 1,
                (222, 232, 244))
        dp.fill(img, dp.ring(body, dp.round_rect(4, 3, w - 4, h - 5, 4)), dp.BORDER)
    return dp.nine(40, 110, [18, 21], [40, 51], draw)


# --- the organizer panel: frame, background, icons --------------------------------------


def analyse_frame(img):
    """The window host's frame analysis, on the 8-bit pixels the PNG will hold: the frame and
    content insets (left, top, right, bottom) and the corner sizes."""
    def px(x, y):
        return tuple(min(255, max(0, round(c * 255))) for c in img.get(x, y))

    def scan(start, step, count, at):
        seen = False
        for n in range(count):
            i = start + n * step
            a = at(i)[3]
            if a > 200 or (a == 0 and seen):
                return i
            seen = seen or a > 0
        return None

    w, h = img.w, img.h
    row, column = h // 2, w // 2
    if px(1, row) == dp.MAGENTA:
        row -= 1
    if px(column, 1) == dp.MAGENTA:
        column -= 1
    left = scan(0, 1, w, lambda x: px(x, row))
    right = scan(w - 1, -1, w, lambda x: px(x, row))
    top = scan(0, 1, h, lambda y: px(column, y))
    bottom = scan(h - 1, -1, h, lambda y: px(column, y))
    frame = (left + 1, top + 1, w - right - 1, h - bottom - 1)
    corner = (scan(0, 1, w, lambda x: px(x, top + 1)) - 2,
              scan(0, 1, h, lambda y: px(left + 1, y)) - 2)
    symmetric = px(left, row) == px(right, row) and px(column, top) == px(column, bottom)
    content = tuple(v + symmetric for v in frame)
    return frame, content, corner


# The panel's frame: shadow margins (left, top, right, bottom) around a one-pixel border line
# with corners of radius FRAME_RADIUS. The host clips the background to a rounded rectangle
# whose corner it reads from the picture, (corner + 1) wide; margins of 12 make that corner as
# round as the drawn one, so no background shows past the border line.
FRAME_MARGINS = (12, 12, 12, 14)
FRAME_RADIUS = 7
FRAME_BORDER = (138, 170, 210)
TITLE_HEIGHT = 30
# The host samples the middle row and column: they are the stretched ones between the guides,
# below the title area, so the whole title area lies in the fixed top part.
FRAME_SIZE = (2 * FRAME_MARGINS[0] + 30, 2 * (FRAME_MARGINS[1] + TITLE_HEIGHT + 8))
# What the host's analysis must find: the border line one pixel in from the margins (the right
# one a pixel less, as the analysis counts it), the same colour on opposite sides so the
# content starts a pixel further in, and corners of 13 (a clip 14 wide, radius 7).
FRAME_EXPECTED = ((13, 13, 12, 14), (14, 14, 13, 15), (13, 13))


# The small windows that draw no background (the category and details windows) place their
# controls from the frame's content insets, at positions made for a slim frame: theirs has a
# short shadow, so the controls stay inside the border line.
SLIM_FRAME_MARGINS = (4, 3, 4, 6)
SLIM_FRAME_EXPECTED = ((5, 4, 4, 6), (6, 5, 5, 7), (5, 4))


def window_style(title_band=None, title=True, panel=None, slim=False):
    """A skinned window's frame; `title_band` (top and bottom colours) tints the title area of
    a dialog, the panel's own frame leaves it clear over its background. Without `title` the
    frame has no title area; `panel` (top and bottom colours) fills the inside of a window
    that draws no background of its own; `slim` gives it the short shadow of the small
    windows."""
    ml, mt, mr, mb = SLIM_FRAME_MARGINS if slim else FRAME_MARGINS
    w, h = FRAME_SIZE
    x0, y0, x1, y1 = ml, mt, w - 2 - mr, h - 2 - mb     # the border's outer edges, logical
    # ambient shadow and key light from above: (spread, strength, drop)
    shadows = ((3.5, 0.12, 0), (3, 0.18, 2)) if slim else ((12, 0.09, 0), (10, 0.16, 3))
    expected = SLIM_FRAME_EXPECTED if slim else FRAME_EXPECTED

    def draw(img):
        for spread, strength, drop in shadows:
            dp.shadow(img, x0, y0 + drop, x1, y1 + drop, FRAME_RADIUS, spread, strength)
        body = dp.round_rect(x0, y0, x1, y1, FRAME_RADIUS)
        dp.clear(img, body)
        inner = dp.round_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, FRAME_RADIUS - 1)

        # the title area: a faint white sheen fading downwards and a hairline under it
        def in_title(x, y):
            return inner(x, y) and y < y0 + 1 + TITLE_HEIGHT

        def sheen(_x, y):
            return 0.42 - 0.24 * (y - y0 - 1) / TITLE_HEIGHT
        if panel:
            dp.fill(img, inner, dp.vertical([(y0 + 1, panel[0]), (y1 - 1, panel[1])]))
        if title and title_band:
            dp.fill(img, in_title, dp.vertical([(y0 + 1, title_band[0]),
                                                (y0 + 1 + TITLE_HEIGHT, title_band[1])]), 0.55)
        if title:
            dp.fill(img, in_title, dp.WHITE, sheen)
            dp.fill(img, lambda x, y: inner(x, y) and y0 + 1 + TITLE_HEIGHT <= y
                    < y0 + 2 + TITLE_HEIGHT, dp.BORDER, 0.45)
        # a white inner edge lifts the border line off the background
        dp.fill(img, dp.ring(inner, dp.round_rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2,
                                                  FRAME_RADIUS - 2)), dp.WHITE, 0.35)
        dp.fill(img, dp.ring(body, inner), FRAME_BORDER)
    gx, gy = w // 2, h // 2
    img = dp.nine(w, h, [gx - 1, gx + 1], [gy - 1, gy + 1], draw)
    found = analyse_frame(img)
    if found != expected:
        sys.exit(f"window frame: frame insets, content insets and corner {found}, "
                 f"expected {expected}")
    return img


def main_window_style():
    return window_style()


def update_window_style():
    # The update window's frame: the panel's geometry (the host finds the same insets and
    # corners), with a light-blue title band that marks it as a dialog over the background.
    return window_style(((236, 245, 255), (200, 224, 250)))


def dialog_window_style():
    return window_style(((244, 249, 255), (214, 232, 252)))


def details_window_style():
    # the window draws no background of its own: the frame carries the light panel too
    return window_style(((226, 240, 255), (168, 204, 244)), panel=((250, 252, 255), (232, 241, 252)),
                        slim=True)


def category_window_style():
    return window_style(title=False, panel=((250, 252, 255), (232, 241, 252)), slim=True)


def dialog_button():
    """The dialogs' push button: a blue body under a white caption."""
    def focus_ring(img):
        dp.fill(img, dp.ring(dp.round_rect(1.5, 1.5, img.w - 1.5, 20.5, 2.5),
                             dp.round_rect(2.5, 2.5, img.w - 2.5, 19.5, 1.5)), dp.WHITE, 0.7)

    def focused(w, top, middle, bottom, border):
        body = dp.button_frame(w, top, middle, bottom, border)

        def draw(img):
            body(img)
            focus_ring(img)
        return draw
    blue = ((112, 172, 236), (72, 140, 220), (54, 120, 204), (40, 96, 170))
    return dp.strip([
        dp.nine(13, 24, [5, 7], [9, 13], dp.button_frame(13, *blue)),
        dp.nine(13, 24, [5, 7], [9, 13],
                dp.button_frame(13, (140, 194, 246), (98, 162, 232), (76, 142, 222),
                                (48, 108, 184))),
        dp.nine(13, 24, [5, 7], [9, 13],
                dp.button_frame(13, (44, 104, 180), (54, 118, 198), (70, 134, 212),
                                (32, 80, 150))),
        dp.nine(13, 24, [5, 7], [9, 13],
                dp.button_frame(13, (200, 206, 214), (186, 193, 203), (176, 183, 194),
                                (160, 166, 176))),
        dp.nine(13, 24, [5, 7], [9, 13], focused(13, *blue)),
    ])


# The update window's spinner: SPINNER_DOTS dots round a circle, one frame per step; the head
# is the strongest dot and the tail fades behind it, so the seven frames played in turn show
# one smooth turn.
SPINNER_SIZE = 72
SPINNER_DOTS = 7


def spinner_frame(step, size=SPINNER_SIZE):
    scale = size / SPINNER_SIZE  # the same spinner at any size

    def draw(img):
        c = size / 2
        for k in range(SPINNER_DOTS):
            angle = 2 * math.pi * k / SPINNER_DOTS - math.pi / 2
            behind = (step - k) % SPINNER_DOTS  # 0 at the head
            x, y = c + 24 * scale * math.cos(angle), c + 24 * scale * math.sin(angle)
            r = (6.5 - 0.45 * behind) * scale
            # a halo over any background
            dp.fill(img, dp.circle(x, y, r + 1.2 * max(scale, 0.7)), dp.WHITE, 0.85)
            colour = dp.BLUE if behind < 2 else (122, 172, 228)
            dp.fill(img, dp.circle(x, y, r), colour, 1.0 - 0.11 * behind)
    return draw


# The skin window's spinner, centred on its thumbnail list.
SMALL_SPINNER_SIZE = 35

# The transparency slider: a track whose middle runs from pale (see-through) to blue (solid),
# and a round-ended knob; 17 pixels high like the slider in the skin window.
SLIDER_HEIGHT = 17
SLIDER_KNOB = 12


def alpha_slider():
    def track(img):  # 38 x 17 logical; guides at 8 and 31 keep the rounded ends
        ends = (206, 222, 242)

        def colour(x, _y):
            t = min(1.0, max(0.0, (x - 7) / 23))
            return tuple(round(ends[i] + (dp.BLUE[i] - ends[i]) * t) for i in range(3))
        dp.fill(img, dp.round_rect(0.5, 6, 37.5, 11, 2.5), (255, 255, 255), 0.9)
        dp.fill(img, dp.round_rect(1.5, 7, 36.5, 10, 1.5), colour)

    def knob(border, top, bottom, glow=False):
        def draw(img):
            if glow:
                dp.shadow(img, 2, 2, 10, 15, 4, 1.5, 0.45, dp.BLUE)
            body = dp.round_rect(2, 2, 10, 15, 4)
            dp.fill(img, body, dp.vertical([(2, top), (15, bottom)]))
            dp.fill(img, dp.ring(body, dp.round_rect(3, 3, 9, 14, 3)), border)
        return dp.plain(SLIDER_KNOB, SLIDER_HEIGHT, draw)
    return dp.strip([dp.nine(40, SLIDER_HEIGHT, [8, 31], [], track),
                     knob(dp.BORDER_BLUE, dp.WHITE, (226, 236, 248)),
                     knob(dp.BLUE, dp.WHITE, (214, 233, 252), glow=True),
                     knob(dp.BLUE_DARK, (200, 222, 246), (168, 204, 242))])


def image_error_sign():
    def draw(img):  # a picture frame with hills and a red cross badge, 63 x 48
        frame = dp.round_rect(4, 4, 52, 40, 4)
        dp.fill(img, frame, dp.WHITE, 0.92)
        dp.fill(img, dp.ring(frame, dp.round_rect(5.5, 5.5, 50.5, 38.5, 3)), dp.GREY)
        inside = dp.round_rect(8, 8, 48, 36, 2)
        dp.fill(img, inside, dp.GREY_PALE)
        hills = dp.polygon([(8, 36), (20, 20), (29, 29), (36, 23), (48, 33), (48, 36)])
        dp.fill(img, lambda x, y: inside(x, y) and hills(x, y), dp.GREY)
        dp.fill(img, dp.circle(17, 15, 3.5), dp.WHITE)
        dp.fill(img, dp.circle(50, 36, 10), dp.WHITE)
        dp.fill(img, dp.circle(50, 36, 8.6), dp.RED)
        dp.fill(img, dp.union(dp.segment(46, 32, 54, 40, 2.2), dp.segment(54, 32, 46, 40, 2.2)),
                dp.WHITE)
    return dp.plain(63, 48, draw)


class Bitmap:
    """A large opaque picture kept as 8-bit rows: the point-sampled background would take
    minutes with the supersampling shapes. Offers what dp.write_png reads."""

    def __init__(self, w, h, rows):
        self.w, self.h, self.rows = w, h, rows

    def get(self, x, y):
        r = self.rows[y]
        return (r[3 * x] / 255, r[3 * x + 1] / 255, r[3 * x + 2] / 255, 1.0)


def smoothstep(e0, e1, v):
    t = min(1.0, max(0.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


BACKGROUND_SIZE = (1000, 700)


def background():
    """A calm light panel: a sky-like vertical gradient, a soft glow at the top left and two
    wide, blurred ribbons (one lighter, one bluer) across the lower half. The glow and the
    ribbons fade out towards the right and bottom edges: the host draws the picture at its own
    size and blends a larger window's rest into the picture's average colour."""
    w, h = BACKGROUND_SIZE
    top, low = (240, 246, 253), (218, 231, 248)
    deep = (182, 208, 242)
    fade_x = [1 - smoothstep(780, 990, x) for x in range(w)]
    # the ribbons' centre lines and half widths, per column
    ribbons = []
    for x in range(w):
        u = x / w
        ribbons.append((
            (420 - 150 * u + 38 * math.sin(u * 5.2 + 0.4), 70 + 30 * u),   # light, upper
            (520 - 110 * u + 30 * math.sin(u * 4.1 + 2.0), 55 + 25 * u),   # blue, lower
        ))
    rows = []
    for y in range(h):
        t = smoothstep(0, 600, y)
        base = [top[i] + (low[i] - top[i]) * t for i in range(3)]
        fade_y = 1 - smoothstep(560, 690, y)
        row = bytearray(3 * w)
        for x in range(w):
            c = list(base)
            f = fade_x[x] * fade_y
            if f > 0:
                glow = 0.55 * math.exp(-((x - 140) ** 2 + (y + 60) ** 2) / (2 * 330.0 ** 2))
                (c1, h1), (c2, h2) = ribbons[x]
                d1, d2 = (y - c1) / h1, (y - c2) / h2
                light = 0.45 * math.exp(-d1 * d1 * 2.2) * f + glow * f
                blue = 0.36 * math.exp(-d2 * d2 * 2.6) * f
                for i in range(3):
                    c[i] += (deep[i] - c[i]) * blue
                    c[i] += (255 - c[i]) * light
            row[3 * x:3 * x + 3] = bytes(min(255, max(0, round(v))) for v in c)
        rows.append(row)
    return Bitmap(w, h, rows)


# The line icons: one stroke width and one palette, so the family reads as one. Both blues are
# deep enough to stay readable on the menu's blue highlight as well as on its white body.
INK = (36, 96, 172)      # strokes
ACCENT = (26, 124, 226)  # accents: arrows, dots, the inner parts
TINT = (222, 237, 253)   # the light fill of closed shapes
TINT_DEEP = (186, 216, 248)  # the fill of a shape's nearer side
STROKE = 1.5


def polyline(points, width=STROKE, closed=False):
    ends = points + points[:1] if closed else points
    return dp.union(*[dp.segment(x0, y0, x1, y1, width)
                      for (x0, y0), (x1, y1) in zip(ends, ends[1:])])


def outline(x0, y0, x1, y1, r, width=STROKE):
    """A rounded rectangle's outline, centred on the given edges."""
    h = width / 2
    return dp.ring(dp.round_rect(x0 - h, y0 - h, x1 + h, y1 + h, r + h),
                   dp.round_rect(x0 + h, y0 + h, x1 - h, y1 - h, max(r - h, 0)))


def arc(cx, cy, r, start, end, width=STROKE):
    """An arc from angle `start` to `end` (degrees, clockwise on screen from 3 o'clock), with
    round ends."""
    a0, a1 = math.radians(start), math.radians(end)

    def on_arc(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        a = math.atan2(y - cy, x - cx)
        return (a - a0) % (2 * math.pi) <= (a1 - a0) % (2 * math.pi)
    caps = [dp.circle(cx + r * math.cos(a), cy + r * math.sin(a), width / 2) for a in (a0, a1)]
    return dp.union(on_arc, *caps)


def arrow_head(tip_x, tip_y, dx, dy, size=3.2, width=STROKE):
    """Two strokes meeting at the tip, opening back along (-dx, -dy)."""
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    bx, by = tip_x - ux * size, tip_y - uy * size
    px, py = -uy * size, ux * size
    return polyline([(bx + px, by + py), (tip_x, tip_y), (bx - px, by - py)], width)


def folder_body(img, x0, y0, x1, y1):
    """A folder: tab at the top left, body below; light fill, ink outline."""
    tab = dp.polygon([(x0, y0 + 2.5), (x0, y0), (x0 + 5.2, y0), (x0 + 6.8, y0 + 1.8),
                      (x0 + 6.8, y0 + 2.5)])
    body = dp.round_rect(x0, y0 + 1.8, x1, y1, 1.2)
    dp.fill(img, dp.union(tab, body), TINT)
    dp.fill(img, outline(x0, y0 + 2, x1, y1, 1.2), INK)
    dp.fill(img, polyline([(x0, y0 + 2.2), (x0, y0 + 0.2), (x0 + 5, y0 + 0.2),
                           (x0 + 6.6, y0 + 2)]), INK)


def plus_icon():  # 16 x 16: the add button; two-pixel bars on the pixel grid stay crisp
    def draw(img):
        dp.fill(img, dp.union(dp.segment(8, 3, 8, 13, 2), dp.segment(3, 8, 13, 8, 2)), INK)
    return dp.plain(16, 16, draw)


def pencil_icon():  # 16 x 16: the edit button
    def draw(img):
        # along the diagonal from the tip (2.5, 13.5) to the top end (13.5, 2.5)
        def at(t, side):  # t along the pencil, side across it (pixels)
            return (2.5 + t * 0.7071 + side * 0.7071, 13.5 - t * 0.7071 + side * 0.7071)
        body = dp.polygon([at(4.2, -2), at(14.2, -2), at(14.2, 2), at(4.2, 2)])
        tip = dp.polygon([at(0, 0), at(4.2, -2), at(4.2, 2)])
        dp.fill(img, body, TINT)
        dp.fill(img, tip, TINT)
        edge = polyline([at(4.2, -2), at(14.2, -2), at(14.2, 2), at(4.2, 2), at(0, 0)], 1.4,
                        closed=True)
        dp.fill(img, edge, INK)
        dp.fill(img, polyline([at(11.4, -2), at(11.4, 2)], 1.2), INK)  # the ferrule
        dp.fill(img, dp.circle(*at(0.9, 0), 1.0), INK)                 # the lead
    return dp.plain(16, 16, draw)


def menu_icon(draw):
    """The maker of an 18 x 18 menu icon."""
    return lambda: dp.plain(18, 18, draw)


def exit_icon(img):  # a power symbol
    dp.fill(img, arc(9, 9.8, 5.6, -52, 232), INK)
    dp.fill(img, dp.segment(9, 2.6, 9, 8.6, STROKE), ACCENT)


def gear_icon(img):
    teeth = [dp.segment(9 + 4.6 * math.cos(a), 9 + 4.6 * math.sin(a),
                        9 + 6.9 * math.cos(a), 9 + 6.9 * math.sin(a), 2.1)
             for a in (i * math.pi / 4 + math.pi / 8 for i in range(8))]
    dp.fill(img, dp.union(dp.circle(9, 9, 5.3), *teeth), INK)
    dp.fill(img, dp.circle(9, 9, 3.8), TINT)
    dp.fill(img, dp.circle(9, 9, 1.7), ACCENT)


def envelope_icon(img):
    dp.fill(img, dp.round_rect(2.5, 4.5, 15.5, 13.5, 1.2), TINT)
    dp.fill(img, outline(2.5, 4.5, 15.5, 13.5, 1.2), INK)
    dp.fill(img, polyline([(3.3, 5.4), (9, 9.6), (14.7, 5.4)]), ACCENT)


def open_icon(img):  # an open folder
    dp.fill(img, dp.polygon([(2, 14.5), (2, 4), (6.8, 4), (8.3, 5.6), (14, 5.6), (14, 8)]), TINT)
    dp.fill(img, polyline([(2.2, 14.2), (2.2, 4.2), (6.6, 4.2), (8.2, 5.8), (13.6, 5.8),
                           (13.6, 8.2)]), INK)
    front = [(2.4, 14.4), (5, 8.4), (16.2, 8.4), (13.6, 14.4)]
    dp.fill(img, dp.polygon(front), TINT_DEEP)
    dp.fill(img, polyline(front, closed=True), INK)


def open_with_icon(img):  # a window with an arrow going in
    dp.fill(img, dp.round_rect(2, 3, 16, 15, 1.2), dp.WHITE)
    dp.fill(img, dp.round_rect(2, 3, 16, 6.5, 1.2), TINT)
    dp.fill(img, outline(2.5, 3.5, 15.5, 14.5, 1.2), INK)
    dp.fill(img, dp.segment(2.5, 6.5, 15.5, 6.5, 1.2), INK)
    dp.fill(img, dp.union(dp.segment(5.6, 12.6, 11.2, 9, STROKE),
                          arrow_head(11.6, 8.8, 5.6, -3.6, 2.8)), ACCENT)


def move_to_icon(img):  # an arrow into a folder
    folder_body(img, 5, 4, 16, 15)
    arrow = dp.union(dp.segment(1.2, 10.5, 11, 10.5, STROKE), arrow_head(11.6, 10.5, 1, 0, 3))
    dp.clear(img, lambda x, y: 4 < x < 12.8 and 7 < y < 14)  # a gap where it crosses the edge
    dp.fill(img, dp.round_rect(5.75, 7.9, 15.25, 14.25, 0.6), TINT)
    dp.fill(img, arrow, ACCENT)


def send_to_icon(img):  # a paper plane
    wing = [(1.8, 8.4), (16.2, 2.4), (11.4, 15.6), (8.6, 10.2)]
    dp.fill(img, dp.polygon(wing), TINT)
    dp.fill(img, dp.polygon(wing[1:]), TINT_DEEP)
    dp.fill(img, polyline(wing, closed=True), INK)
    dp.fill(img, dp.segment(8.6, 10.2, 15.6, 3.0, 1.2), INK)


def refresh_icon(img):  # two arrows chasing each other round a circle
    r, cx, cy = 5.6, 9, 9
    for (start, end), colour in (((200, 318), INK), ((20, 138), ACCENT)):
        dp.fill(img, arc(cx, cy, r, start, end), colour)
        a = math.radians(end)
        # a solid head just past the arc's end, pointing along it (clockwise)
        tx, ty = -math.sin(a), math.cos(a)      # the direction of travel
        nx, ny = math.cos(a), math.sin(a)       # outwards
        bx, by = cx + r * nx, cy + r * ny
        dp.fill(img, dp.polygon([(bx + 3.6 * tx, by + 3.6 * ty), (bx + 2.6 * nx, by + 2.6 * ny),
                                 (bx - 2.6 * nx, by - 2.6 * ny)]), colour)


def delete_icon(img):  # a bin
    body = dp.polygon([(4.4, 5.5), (13.6, 5.5), (12.8, 15.6), (5.2, 15.6)])
    dp.fill(img, body, TINT)
    dp.fill(img, polyline([(4.4, 5.5), (5.2, 15.4), (12.8, 15.4), (13.6, 5.5)]), INK)
    dp.fill(img, dp.segment(2.6, 4.6, 15.4, 4.6, STROKE), INK)
    dp.fill(img, polyline([(7, 4.2), (7, 2.6), (11, 2.6), (11, 4.2)], 1.3), INK)
    dp.fill(img, dp.union(dp.segment(7.6, 8, 7.6, 13, 1.2), dp.segment(10.4, 8, 10.4, 13, 1.2)),
            ACCENT)


def details_icon(img):  # an "i" in a circle
    dp.fill(img, dp.circle(9, 9, 7), TINT)
    dp.fill(img, dp.ring(dp.circle(9, 9, 7.4), dp.circle(9, 9, 5.9)), INK)
    dp.fill(img, dp.circle(9, 5.6, 1.15), ACCENT)
    dp.fill(img, dp.segment(9, 8.4, 9, 12.8, 1.9), ACCENT)


def desktop_shortcut_icon(img):  # a monitor with a shortcut arrow
    dp.fill(img, dp.round_rect(1.5, 2.5, 16.5, 13, 1.2), TINT)
    dp.fill(img, outline(2, 3, 16, 12.5, 1.2), INK)
    dp.fill(img, dp.union(dp.segment(9, 12.5, 9, 15.2, STROKE),
                          dp.segment(5.6, 15.5, 12.4, 15.5, STROKE)), INK)
    dp.fill(img, dp.union(dp.segment(6.2, 10, 10.6, 5.8, STROKE),
                          arrow_head(11, 5.4, 1, -1, 2.8)), ACCENT)


def category_icon():  # 20 x 20: a blue folder with a small light accent
    def draw(img):
        back = dp.union(dp.round_rect(1.5, 3, 9, 8, 1.5), dp.round_rect(1.5, 5, 18.5, 16.5, 1.8))
        dp.fill(img, back, dp.vertical([(3, (96, 160, 228)), (16, (48, 118, 200))]))
        front = dp.round_rect(1.5, 7.5, 18.5, 17, 1.8)
        dp.fill(img, front, dp.vertical([(7.5, (140, 196, 250)), (17, (82, 152, 232))]))
        dp.fill(img, dp.segment(2.6, 8.3, 17.4, 8.3, 0.9), dp.WHITE, 0.55)  # the front's lip
        # the accent: a small label on the front
        dp.fill(img, dp.round_rect(11, 11.5, 16, 13.5, 1), dp.WHITE, 0.9)
    return dp.plain(20, 20, draw)


# name, drawing, size, frames: the organizer panel's pictures
PANEL_PICTURES = [
    ("MainWindowStyle.png", main_window_style, FRAME_SIZE, 1),
    ("icon_Can_Add.png", plus_icon, (16, 16), 1),
    ("deskbtn_edit.png", pencil_icon, (16, 16), 1),
    ("Meun/menu_icon_new1.png", menu_icon(exit_icon), (18, 18), 1),
    ("Meun/menu_icon_new2.png", menu_icon(gear_icon), (18, 18), 1),
    ("Meun/menu_icon_new3.png", menu_icon(envelope_icon), (18, 18), 1),
    ("Meun/Right menu-1.png", menu_icon(open_icon), (18, 18), 1),
    ("Meun/Right menu-2.png", menu_icon(open_with_icon), (18, 18), 1),
    ("Meun/Right menu-4.png", menu_icon(move_to_icon), (18, 18), 1),
    ("Meun/Right menu-5.png", menu_icon(send_to_icon), (18, 18), 1),
    ("Meun/Right menu-6.png", menu_icon(refresh_icon), (18, 18), 1),
    ("Meun/Right menu-7.png", menu_icon(delete_icon), (18, 18), 1),
    ("Meun/Right menu-8.png", menu_icon(details_icon), (18, 18), 1),
    ("Meun/Right menu-001.png", menu_icon(desktop_shortcut_icon), (18, 18), 1),
    ("Icon/filemanager_hover.png", category_icon, (20, 20), 1),
    ("SkinWindowStyle1.png", update_window_style, FRAME_SIZE, 1),
    ("SkinWindowStyle.png", dialog_window_style, FRAME_SIZE, 1),
    ("00178[63x22x8BPP].png", details_window_style, FRAME_SIZE, 1),
    ("00892[31x53x8BPP].png", category_window_style, FRAME_SIZE, 1),
    ("button (3).png", dialog_button, (69, 24), 5),
    ("bkg.png", background, BACKGROUND_SIZE, 1),
] + [(f"RLogin/floatpanel.acc.{n}.png",
      (lambda step: lambda: dp.plain(SPINNER_SIZE, SPINNER_SIZE, spinner_frame(step)))(n - 1),
      (SPINNER_SIZE, SPINNER_SIZE), 1) for n in range(1, SPINNER_DOTS + 1)]

# name, drawing, size, frames: the skin window's pictures
SKIN_WINDOW_PICTURES = [
    ("AlpahEstablish.png", alpha_slider, (40 + 3 * (SLIDER_KNOB + 1), SLIDER_HEIGHT), 4),
    ("Imageerrorsign.png", image_error_sign, (63, 48), 1),
] + [(f"RLogin/000{n}.png",
      (lambda step: lambda: dp.plain(SMALL_SPINNER_SIZE, SMALL_SPINNER_SIZE,
                                     spinner_frame(step, SMALL_SPINNER_SIZE)))(n - 1),
      (SMALL_SPINNER_SIZE, SMALL_SPINNER_SIZE), 1) for n in range(1, SPINNER_DOTS + 1)]


# name, drawing, size, frames
PICTURES = [
    ("Selectpage.png", select_page, (104, 20), 5),
    ("menu_select_platform.png", menu_select_platform, (104, 20), 5),
    ("00169[65x37x8BPP].png", scroll_arrow, (15, 26), 1),
    ("Imagetablehot.png", image_table_hot, (74, 24), 3),
    ("ScrollbarGrip.png", scrollbar_grip, (196, 16), 13),
    ("Informationframe.png", information_frame, (40, 110), 1),
]


# pictures the program loads as JPEG: drawn as PNG, then converted by ImageMagick
JPEGS = {"bkg.png": "bkg.jpg"}


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def to_jpeg(png, jpeg, changed):
    """Converts only a changed picture (or a missing JPEG), so that another ImageMagick's
    encoder does not rewrite an unchanged picture; -strip leaves out time stamps and profiles."""
    if changed or not os.path.exists(jpeg):
        subprocess.run(["convert", png, "-strip", "-quality", "90", jpeg], check=True)


def frame_count(img):
    markers = sum(1 for x in range(1, img.w)
                  if img.get(x, 0) == img.get(x, img.h - 1) == tuple(c / 255 for c in dp.PURPLE))
    return markers + 1


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make, size, frames in PICTURES + PANEL_PICTURES + SKIN_WINDOW_PICTURES:
        img = make()
        if (img.w, img.h) != size or frame_count(img) != frames:
            sys.exit(f"{name}: {img.w} x {img.h} with {frame_count(img)} frames, expected "
                     f"{size[0]} x {size[1]} with {frames}")
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        before = read_bytes(path)
        dp.write_png(img, path)
        if name in JPEGS:
            to_jpeg(path, os.path.join(out, JPEGS[name]), read_bytes(path) != before)


if __name__ == "__main__":
    main()
