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

It reuses the shapes, guides, strips and the PNG writer of res/toolkit/draw_pictures.py, uses
only the Python standard library, and its output is byte-for-byte reproducible:

    python3 res/skin/draw_skin.py [output folder, default: this script's folder]
"""

import os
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


# name, drawing, size, frames
PICTURES = [
    ("Selectpage.png", select_page, (104, 20), 5),
    ("menu_select_platform.png", menu_select_platform, (104, 20), 5),
    ("00169[65x37x8BPP].png", scroll_arrow, (15, 26), 1),
    ("Imagetablehot.png", image_table_hot, (74, 24), 3),
    ("ScrollbarGrip.png", scrollbar_grip, (196, 16), 13),
    ("Informationframe.png", information_frame, (40, 110), 1),
]


def frame_count(img):
    markers = sum(1 for x in range(1, img.w)
                  if img.get(x, 0) == img.get(x, img.h - 1) == tuple(c / 255 for c in dp.PURPLE))
    return markers + 1


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make, size, frames in PICTURES:
        img = make()
        if (img.w, img.h) != size or frame_count(img) != frames:
            sys.exit(f"{name}: {img.w} x {img.h} with {frame_count(img)} frames, expected "
                     f"{size[0]} x {size[1]} with {frames}")
        dp.write_png(img, os.path.join(out, name))


if __name__ == "__main__":
    main()
