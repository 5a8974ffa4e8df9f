#!/usr/bin/env python3
"""Draws the two built-in item icons (our own art), 48 x 48 RGBA:

    default_program.png     a program: a window with a blue title bar, its three caption
                            buttons and a few lines of content
    default_document.png    a document: a white page with a folded top-right corner and lines
                            of text

An item gets one of them when neither its file's shell icon nor a thumbnail of the picture can
be made. It reuses the shapes and the PNG writer of res/toolkit/draw_pictures.py, uses only the
Python standard library, and its output is byte-for-byte reproducible:

    python3 res/shell/draw_icons.py [output folder, default: this script's folder]
"""

import os
import sys

sys.dont_write_bytecode = True  # leave no cache beside the toolkit's script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolkit"))
import draw_pictures as dp  # noqa: E402

SIZE = 48


def program_icon():
    def draw(img):
        dp.shadow(img, 4, 7, 44, 43, 4, 3.5, 0.25)
        body = dp.round_rect(4, 6, 44, 42, 4)
        dp.fill(img, body, dp.vertical([(14, dp.WHITE), (42, dp.BLUE_PALE)]))
        # the title bar: the top of the body, in the theme's blue
        dp.fill(img, lambda x, y: body(x, y) and y <= 15,
                dp.vertical([(6, (84, 166, 240)), (15, dp.BLUE_DARK)]))
        for cx, colour in ((30.5, dp.WHITE), (35, dp.WHITE), (39.5, (255, 150, 140))):
            dp.fill(img, dp.circle(cx, 10.5, 1.7), colour)
        dp.fill(img, dp.round_rect(7.5, 8.5, 18, 12.5, 1.5), dp.WHITE, 0.85)
        # content: a side panel and lines
        dp.fill(img, dp.round_rect(8, 19, 17, 38, 1.5), dp.BLUE_LIGHT)
        for y, end in ((21, 39), (26, 36), (31, 39), (36, 33)):
            dp.fill(img, dp.round_rect(20, y, end, y + 2, 1), dp.BORDER_BLUE, 0.8)
        dp.fill(img, dp.ring(body, dp.round_rect(5, 7, 43, 41, 3)), dp.BLUE_DARK)
    return dp.plain(SIZE, SIZE, draw)


def document_icon():
    fold = 11  # the folded corner's size

    def draw(img):
        left, top, right, bottom = 9, 4, 39, 44
        page = dp.polygon([(left, top), (right - fold, top), (right, top + fold),
                           (right, bottom), (left, bottom)])
        dp.shadow(img, left, top + 1, right, bottom + 1, 1, 3, 0.22)
        dp.clear(img, page)
        dp.fill(img, page, dp.vertical([(top, dp.WHITE), (bottom, (240, 245, 252))]))
        edge = dp.polygon([(left + 1, top + 1), (right - fold - 0.4, top + 1),
                           (right - 1, top + fold + 0.4), (right - 1, bottom - 1),
                           (left + 1, bottom - 1)])
        dp.fill(img, lambda x, y: page(x, y) and not edge(x, y), dp.BORDER)
        # the corner folded down: a small triangle with its own edge
        flap = dp.polygon([(right - fold, top), (right - fold, top + fold), (right, top + fold)])
        dp.fill(img, flap, dp.vertical([(top, dp.BLUE_LIGHT), (top + fold, (190, 214, 242))]))
        dp.fill(img, dp.union(dp.segment(right - fold, top, right - fold, top + fold, 1),
                              dp.segment(right - fold, top + fold, right, top + fold, 1)),
                dp.BORDER)
        # lines of text, the first one a heading in the theme's blue
        dp.fill(img, dp.round_rect(14, 12, 25, 15, 1.5), dp.BLUE)
        for y, end in ((20, 34), (25, 34), (30, 31), (35, 34)):
            dp.fill(img, dp.round_rect(14, y, end, y + 2, 1), dp.GREY, 0.9)
    return dp.plain(SIZE, SIZE, draw)


ICONS = [("default_program.png", program_icon), ("default_document.png", document_icon)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, make in ICONS:
        img = make()
        if (img.w, img.h) != (SIZE, SIZE):
            sys.exit(f"{name}: {img.w} x {img.h}, expected {SIZE} x {SIZE}")
        dp.write_png(img, os.path.join(out, name))


if __name__ == "__main__":
    main()
