#!/usr/bin/env python3
"""Draws the toolkit's 22 built-in pictures (picture_01.png ... picture_22.png): 17 skin pictures,
the message box's four icon pictures (error, question, warning, information; 47 x 57) and the
progress bar's default strip (track and fill, 19 x 11).

Our own art in a soft blue and white theme. Each picture is drawn as "logical" frames first
(what is seen); the nine-patch guide lines (magenta 0xFFFF00FF top/bottom or left/right
pixels, their other pixels copied from the neighbour) are then inserted at the guide
positions, and strip frames are joined with purple 0xFF7F007F marker columns. Only the
Python standard library is used, and the output is byte-for-byte reproducible:

    python3 res/toolkit/draw_pictures.py [output folder, default: this script's folder]
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # supersampling per axis for anti-aliased edges

MAGENTA = (255, 0, 255, 255)
PURPLE = (127, 0, 127, 255)

# The theme.
WHITE = (255, 255, 255)
BLUE = (52, 140, 228)
BLUE_DARK = (32, 108, 196)
BLUE_LIGHT = (214, 233, 252)
BLUE_PALE = (238, 246, 255)
BORDER = (150, 182, 218)
BORDER_BLUE = (86, 156, 226)
GREY_TEXT = (88, 104, 128)
GREY = (150, 158, 170)
GREY_PALE = (214, 218, 224)
SHADOW = (20, 40, 70)
RED = (228, 72, 72)
RED_DARK = (190, 44, 44)


class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # straight RGBA, 0..1

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] / 255.0 * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def put(self, x, y, rgba):
        self.px[y * self.w + x] = list(rgba)

    def put8(self, x, y, rgba8):
        self.px[y * self.w + x] = [c / 255.0 for c in rgba8]


# --- shapes: functions of a point (x, y) in pixel units, true inside ----------------------


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def ring(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def fill(img, shape, colour, alpha=1.0):
    """colour: an RGB tuple or a function (x, y) -> RGB; alpha may be a function too."""
    n = SAMPLES
    for y in range(img.h):
        for x in range(img.w):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    if shape(x + (sx + 0.5) / n, y + (sy + 0.5) / n):
                        hits += 1
            if hits:
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                a = alpha(x + 0.5, y + 0.5) if callable(alpha) else alpha
                img.blend(x, y, c, a * hits / (n * n))


def clear(img, shape):
    """Takes away what lies inside the shape, in proportion to how much of a pixel it covers."""
    n = SAMPLES
    for y in range(img.h):
        for x in range(img.w):
            hits = sum(shape(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                       for sy in range(n) for sx in range(n))
            if hits:
                img.px[y * img.w + x][3] *= 1 - hits / (n * n)


def vertical(stops):
    """A colour function from (y, rgb) stops, flat outside them."""
    def colour(_x, y):
        if y <= stops[0][0]:
            return stops[0][1]
        for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
            if y <= y1:
                t = (y - y0) / (y1 - y0) if y1 > y0 else 1
                return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))
        return stops[-1][1]
    return colour


def shadow(img, x0, y0, x1, y1, r, spread, strength, colour=SHADOW):
    """A soft shadow around a rounded rectangle: alpha falls off over `spread` pixels."""
    for y in range(img.h):
        for x in range(img.w):
            px, py = x + 0.5, y + 0.5
            cx = min(max(px, x0 + r), x1 - r)
            cy = min(max(py, y0 + r), y1 - r)
            d = math.hypot(px - cx, py - cy) - r  # outside distance to the rounded edge
            if d < spread:
                t = max(0.0, 1 - max(d, 0) / spread)
                img.blend(x, y, colour, strength * t * t)


# --- frames, guides and strips ----------------------------------------------------------


def insert_guides(img, columns=(), rows=()):
    """Inserts guide lines at the given final positions (ascending): their inner pixels copy
    the neighbour before them, their end pixels are magenta."""
    for gx in columns:
        out = Image(img.w + 1, img.h)
        for y in range(img.h):
            for x in range(out.w):
                src = x if x < gx else (x - 1 if x > gx else max(gx - 1, 0))
                out.put(x, y, img.get(src, y))
        out.put8(gx, 0, MAGENTA)
        out.put8(gx, out.h - 1, MAGENTA)
        img = out
    for gy in rows:
        out = Image(img.w, img.h + 1)
        for y in range(out.h):
            src = y if y < gy else (y - 1 if y > gy else max(gy - 1, 0))
            for x in range(out.w):
                out.put(x, y, img.get(x, src))
        out.put8(0, gy, MAGENTA)
        out.put8(out.w - 1, gy, MAGENTA)
        img = out
    # the guide columns' end pixels may have been overwritten by a copied row: set them again
    for gx in columns:
        img.put8(gx, 0, MAGENTA)
        img.put8(gx, img.h - 1, MAGENTA)
    return img


def strip(frames):
    h = frames[0].h
    out = Image(sum(f.w for f in frames) + len(frames) - 1, h)
    x0 = 0
    for i, f in enumerate(frames):
        if i:
            for y in range(h):
                out.put8(x0, y, PURPLE)
            x0 += 1
        for y in range(h):
            for x in range(f.w):
                out.put(x0 + x, y, f.get(x, y))
        x0 += f.w
    return out


def nine(w, h, columns, rows, draw):
    """A frame of final size w x h with guides: draws its logical picture, then inserts."""
    img = Image(w - len(columns), h - len(rows))
    draw(img)
    return insert_guides(img, columns, rows)


def plain(w, h, draw):
    img = Image(w, h)
    draw(img)
    return img


# --- the pictures -----------------------------------------------------------------------


def window_frame():  # 1: rounded window frame with a soft shadow
    # The inside stays transparent: the window's background (and its alpha) shows through, the
    # frame only adds the border line and the shadow around it.
    def draw(img):  # 27 x 30
        shadow(img, 5, 4, 22, 25, 6, 5.5, 0.22)
        body = round_rect(5, 4, 22, 25, 6)
        clear(img, body)
        fill(img, ring(body, round_rect(6, 5, 21, 24, 5)), BORDER)
    return nine(29, 32, [13, 15], [15, 17], draw)


def message_frame():  # 2: tall light-blue panel
    def draw(img):  # 17 x 75
        shadow(img, 1, 1, 16, 74, 4, 1.5, 0.12)
        body = round_rect(1, 1, 16, 73, 4)
        fill(img, body, vertical([(1, (248, 252, 255)), (30, BLUE_LIGHT)]))
        fill(img, ring(body, round_rect(2, 2, 15, 72, 3)), BORDER)
    return nine(19, 77, [8, 10], [37, 40], draw)


def button_frame(w, top, middle, bottom, border, glow=None, alpha=1.0):
    def draw(img):  # (w - 2) x 22
        x1 = img.w
        if glow:
            shadow(img, 1, 1, x1 - 1, 21, 3, 1.5, 0.35, glow)
        body = round_rect(0.5, 0.5, x1 - 0.5, 21.5, 3.5)
        fill(img, body, vertical([(1, top), (9, middle), (12, middle), (21, bottom)]), alpha)
        fill(img, ring(body, round_rect(1.5, 1.5, x1 - 1.5, 20.5, 2.5)), border, alpha)
    return draw


def text_button():  # 3: push-button frames
    def focus(img):  # a blue ring inside the edge, transparent inside
        body = round_rect(0.5, 0.5, img.w - 0.5, 21.5, 3.5)
        fill(img, ring(round_rect(1.5, 1.5, img.w - 1.5, 20.5, 2.5),
                       round_rect(2.5, 2.5, img.w - 2.5, 19.5, 1.5)), BLUE, 0.55)
        fill(img, ring(body, round_rect(1.5, 1.5, img.w - 1.5, 20.5, 2.5)), BORDER_BLUE)
    frames = [
        nine(13, 24, [5, 7], [9, 13],
             button_frame(13, (255, 255, 255), (244, 248, 253), (226, 236, 248), BORDER)),
        nine(13, 24, [5, 7], [9, 13],
             button_frame(13, (250, 253, 255), (226, 240, 254), (196, 224, 252), BORDER_BLUE)),
        nine(11, 24, [4, 6], [9, 13],
             button_frame(11, (178, 212, 246), (196, 224, 251), (214, 234, 253), BLUE_DARK)),
        nine(13, 24, [5, 7], [9, 13], focus),
        nine(12, 24, [4, 6], [9, 13],
             button_frame(12, (246, 246, 247), (238, 239, 241), (230, 231, 234), GREY_PALE)),
    ]
    return strip(frames)


def check_box():  # 4: box normal, hovered, disabled; tick
    def box(border, top, bottom, glow=None):
        def draw(img):
            if glow:
                shadow(img, 2.5, 2.5, 15.5, 15.5, 2.5, 2.5, 0.45, glow)
            body = round_rect(2.5, 2.5, 15.5, 15.5, 2.5)
            fill(img, body, vertical([(3, top), (15, bottom)]))
            fill(img, ring(body, round_rect(3.5, 3.5, 14.5, 14.5, 1.5)), border)
        return plain(18, 18, draw)

    def tick(img):
        fill(img, union(segment(5, 9, 8, 12.2, 2.2), segment(8, 12.2, 13.2, 5.6, 2.2)),
             (40, 70, 110))
    return strip([box(GREY, WHITE, (236, 240, 246)),
                  box(BORDER_BLUE, WHITE, BLUE_LIGHT, BLUE),
                  box(GREY_PALE, (248, 248, 249), (240, 241, 243)),
                  plain(18, 18, tick)])


def option_button():  # 5: option circle normal, hovered, disabled; dot
    def circ(border, top, bottom, glow=None):
        def draw(img):
            if glow:
                shadow(img, 9.5, 9.5, 9.5, 9.5, 0, 9, 0.45, glow)
            fill(img, circle(9.5, 9.5, 6.8), border)
            fill(img, circle(9.5, 9.5, 5.8), vertical([(3, top), (16, bottom)]))
        return plain(19, 19, draw)

    def dot(img):
        fill(img, circle(9.5, 9.5, 3.2), BLUE_DARK)
        fill(img, circle(8.8, 8.6, 1.2), WHITE, 0.5)
    return strip([circ(GREY, WHITE, (236, 240, 246)),
                  circ(BORDER_BLUE, WHITE, BLUE_LIGHT, BLUE),
                  circ(GREY_PALE, (248, 248, 249), (240, 241, 243)),
                  plain(19, 19, dot)])


def picture_frame():  # 6: thin frame, transparent inside
    def draw(img):  # 10 x 10
        fill(img, ring(round_rect(0, 0, 10, 10, 2), round_rect(1, 1, 9, 9, 1)), BORDER)
    return nine(12, 12, [5, 7], [5, 7], draw)


def bar():  # 7: light-blue bar
    def draw(img):  # 61 x 20
        body = round_rect(0.5, 0.5, 60.5, 19.5, 4)
        fill(img, body, vertical([(1, (238, 247, 255)), (10, BLUE_LIGHT), (19, (196, 222, 250))]))
        fill(img, ring(body, round_rect(1.5, 1.5, 59.5, 18.5, 3)), BORDER)
    return nine(63, 22, [7, 9], [9, 11], draw)


def edit_frame():  # 8: edit frame normal, hovered, focused
    def frame(border, glow=None):
        def draw(img):  # 12 x 27
            if glow:
                shadow(img, 1.5, 1.5, 10.5, 25.5, 2, 1.8, 0.5, glow)
            body = round_rect(1, 1, 11, 26, 2)
            fill(img, body, WHITE)
            fill(img, ring(body, round_rect(2, 2, 10, 25, 1)), border)
        return nine(14, 29, [5, 8], [6, 21], draw)
    return strip([frame(BORDER), frame(BORDER_BLUE), frame(BLUE, BLUE)])


def combo_arrow():  # 9: drop-down arrow states
    def state(background, arrow):
        def draw(img):
            if background:
                fill(img, round_rect(0.5, 2.5, 10.5, 21.5, 2.5), background)
            fill(img, polygon([(2.5, 10), (8.5, 10), (5.5, 14)]), arrow)
        return plain(11, 24, draw)
    return strip([state(None, GREY_TEXT), state(BLUE_LIGHT, BLUE_DARK), state(BLUE, WHITE)])


def combo_pieces():  # 10: three small blue state pieces
    def first(img):  # 12 x 13
        body = round_rect(0.5, 0.5, 11.5, 12.5, 2.5)
        fill(img, body, BLUE_LIGHT)
        fill(img, ring(body, round_rect(1.5, 1.5, 10.5, 11.5, 1.5)), BORDER_BLUE)

    def solid(colour):
        def draw(img):  # 9 x 13
            fill(img, round_rect(0.5, 0.5, 8.5, 12.5, 2.5), colour)
        return draw
    return strip([nine(14, 15, [5, 8], [5, 7], first),
                  nine(11, 15, [4, 6], [6, 8], solid(BLUE)),
                  nine(11, 15, [4, 6], [6, 8], solid(BLUE_DARK))])


def arrow_button(w, h, points, state):
    """A scroll-bar arrow: a triangle, on a light rounded square when hovered or pressed."""
    def draw(img):
        if state == 1:
            fill(img, round_rect(1, 1, w - 1, h - 1, 3), BLUE_LIGHT)
        elif state == 2:
            fill(img, round_rect(1, 1, w - 1, h - 1, 3), (186, 214, 246))
        fill(img, polygon(points), [GREY, BLUE, BLUE_DARK][state])
    return plain(w, h, draw)


THUMB = [(176, 198, 226), (122, 168, 222), (72, 136, 212)]


def scroll_vertical():  # 11: track, up x3, down x3, thumb x3
    def track(img):  # 16 x 14
        fill(img, round_rect(4, 0, 12, 14, 4), (232, 239, 248))

    def thumb(colour):
        def draw(img):  # 12 x 14
            fill(img, round_rect(2, 0.5, 10, 13.5, 4), colour)
        return draw
    up = [(8, 5), (12, 10), (4, 10)]
    down = [(4, 6), (12, 6), (8, 11)]
    return strip([nine(16, 16, [], [6, 8], track)]
                 + [arrow_button(16, 16, up, s) for s in range(3)]
                 + [arrow_button(16, 16, down, s) for s in range(3)]
                 + [nine(12, 16, [], [6, 8], thumb(c)) for c in THUMB])


def scroll_horizontal():  # 12: track, left x3, right x3, thumb x3
    def track(img):  # 14 x 16
        fill(img, round_rect(0, 4, 14, 12, 4), (232, 239, 248))

    def thumb(colour):
        def draw(img):  # 14 x 16
            fill(img, round_rect(0.5, 4, 13.5, 12, 4), colour)
        return draw
    left = [(5, 8), (10, 4), (10, 12)]
    right15 = [(5, 4), (10, 8), (5, 12)]
    right = [(6, 4), (11, 8), (6, 12)]
    return strip([nine(16, 16, [7, 9], [], track)]
                 + [arrow_button(16, 16, left, s) for s in range(3)]
                 + [arrow_button(15, 16, right15, 0)]
                 + [arrow_button(16, 16, right, s) for s in (1, 2)]
                 + [nine(16, 16, [7, 9], [], thumb(c)) for c in THUMB])


def slider():  # 13: track and two knob looks
    def track(img):  # 161 x 17
        fill(img, round_rect(0, 6, 161, 11, 1),
             vertical([(6, (206, 228, 252)), (11, (140, 190, 240))]))
        fill(img, segment(0, 6.5, 161, 6.5, 1), WHITE, 0.6)

    def knob(border, glow=None):
        def draw(img):
            if glow:
                shadow(img, 1.5, 1.5, 8.5, 15.5, 3, 1.5, 0.5, glow)
            body = round_rect(1.5, 1.5, 8.5, 15.5, 3)
            fill(img, body, vertical([(2, WHITE), (15, (226, 236, 248))]))
            fill(img, ring(body, round_rect(2.5, 2.5, 7.5, 14.5, 2)), border)
        return plain(10, 17, draw)
    return strip([nine(163, 17, [1, 161], [], track), knob(BORDER_BLUE), knob(BLUE, BLUE)])


def glyph_close(cx, cy):
    return union(segment(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5, 1.6),
                 segment(cx + 4.5, cy - 4.5, cx - 4.5, cy + 4.5, 1.6))


def square_outline(x0, y0, x1, y1, w=1.3):
    return ring(round_rect(x0, y0, x1, y1, 0.8), round_rect(x0 + w, y0 + w, x1 - w, y1 - w, 0))


def glyph_maximise(cx, cy):
    return square_outline(cx - 5, cy - 4.5, cx + 5, cy + 4.5)


def glyph_restore(cx, cy):
    back = square_outline(cx - 2.5, cy - 5.5, cx + 5.5, cy + 2)
    front = square_outline(cx - 5.5, cy - 2.5, cx + 2.5, cy + 5.5)
    hidden = round_rect(cx - 5.5, cy - 2.5, cx + 2.5, cy + 5.5, 0)
    return union(front, lambda x, y: back(x, y) and not hidden(x, y))


def glyph_minimise(cx, cy):
    return segment(cx - 5, cy + 3, cx + 5, cy + 3, 1.6)


def glyph_menu(cx, cy):
    return polygon([(cx - 5, cy - 2), (cx + 5, cy - 2), (cx, cy + 3.5)])


def glyph_settings(cx, cy):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append(segment(cx + 3.2 * math.cos(a), cy + 3.2 * math.sin(a),
                             cx + 6.2 * math.cos(a), cy + 6.2 * math.sin(a), 2.2))
    wheel = union(circle(cx, cy, 4.6), *teeth)
    return lambda x, y: wheel(x, y) and not circle(cx, cy, 2)(x, y)


def glyph_skin(cx, cy):  # a shirt
    return polygon([(cx - 2, cy - 6), (cx + 2, cy - 6), (cx + 6.5, cy - 3), (cx + 4.5, cy),
                    (cx + 3, cy - 1), (cx + 3, cy + 6), (cx - 3, cy + 6), (cx - 3, cy - 1),
                    (cx - 4.5, cy), (cx - 6.5, cy - 3)])


def caption_button(w, glyph, state, close=False):
    def draw(img):
        cx, cy = w / 2, 10
        if state:
            if close:
                fill(img, round_rect(0, 0, w, 20, 3), [None, RED, RED_DARK][state])
            else:
                fill(img, round_rect(1, 0, w - 1, 20, 3), WHITE, [0, 0.45, 0.8][state])
        colour = WHITE if close and state else [GREY_TEXT, BLUE_DARK, BLUE_DARK][state]
        # a faint white halo keeps the glyph readable on dark skins
        fill(img, glyph(cx, cy + 0.8), WHITE, 0.35 if not state else 0)
        fill(img, glyph(cx, cy), colour)
    return plain(w, 20, draw)


def caption_buttons():  # 14: close, maximise, restore, minimise, menu, settings, skin; x3 each
    frames = [caption_button(42, glyph_close, s, close=True) for s in range(3)]
    for glyph in (glyph_maximise, glyph_restore, glyph_minimise, glyph_menu, glyph_settings,
                  glyph_skin):
        frames += [caption_button(28, glyph, s) for s in range(3)]
    return strip(frames)


def icon_grid_item():  # 15: empty, item hovered, item selected
    def cell(fill_colour, alpha, border):
        def draw(img):  # 72 x 67
            body = round_rect(0.5, 0.5, 71.5, 66.5, 5)
            fill(img, body, vertical([(1, WHITE), (66, fill_colour)]), alpha)
            fill(img, ring(body, round_rect(1.5, 1.5, 70.5, 65.5, 4)), border)
        return draw
    return strip([Image(3, 69),
                  nine(74, 69, [9, 65], [7, 59], cell((200, 226, 252), 0.45, (160, 200, 242))),
                  nine(74, 69, [8, 64], [7, 59], cell((160, 204, 250), 0.65, BORDER_BLUE))])


def popup_menu():  # 16: menu body with shadow, highlight, two submenu arrows
    def body(img):  # 55 x 20: body x 5..45, y 4..11 (margins 5, 4, 10, 9)
        shadow(img, 6, 6, 47, 13, 2, 6, 0.28)
        shadow(img, 5, 4, 45, 11, 2, 2, 0.06)
        r = round_rect(5, 4, 45, 11, 2)
        fill(img, r, WHITE)
        fill(img, ring(r, round_rect(6, 5, 44, 10, 1)), (204, 212, 224))

    def highlight(img):  # 9 x 20
        fill(img, round_rect(0.5, 0.5, 8.5, 19.5, 2.5),
             vertical([(1, (132, 190, 246)), (19, (92, 160, 236))]))

    def arrow(colour):
        def draw(img):
            fill(img, polygon([(1, 7), (4.5, 11), (1, 15)]), colour)
        return plain(5, 22, draw)
    return strip([nine(57, 22, [36, 38], [6, 8], body), nine(11, 22, [4, 6], [6, 8], highlight),
                  arrow((112, 118, 128)), arrow((250, 252, 255))])


def tooltip():  # 17: tooltip background
    def draw(img):  # 67 x 24
        shadow(img, 1, 1, 66, 23, 3, 1.5, 0.18)
        body = round_rect(0.5, 0.5, 65.5, 22.5, 3)
        fill(img, body, vertical([(1, WHITE), (22, (230, 241, 253))]))
        fill(img, ring(body, round_rect(1.5, 1.5, 64.5, 21.5, 2)), BORDER)
    return nine(69, 26, [10, 58], [5, 21], draw)


# --- the message box's pictures: 47 x 57, a symbol over a soft shadow ------------------------

BOX_W, BOX_H = 47, 57
BOX_CX, BOX_CY, BOX_R = 23.5, 27, 19.5


def arc(cx, cy, r, width, start, end):
    """A stroke along a circle, from angle `start` to `end` (degrees, clockwise from the
    right, y pointing down), with round ends."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [circle(cx + r * math.cos(a), cy + r * math.sin(a), width / 2) for a in (a0, a1)]

    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) <= width / 2:
            a = math.atan2(y - cy, x - cx)
            while a < a0:
                a += 2 * math.pi
            if a <= a1:
                return True
        return ends[0](x, y) or ends[1](x, y)
    return inside


def rounded_triangle(points, r):
    """A triangle with corners rounded by r: the triangle shrunk about its incentre by r, and
    everything within r of it."""
    (ax, ay), (bx, by), (cx, cy) = points
    a = math.hypot(bx - cx, by - cy)
    b = math.hypot(ax - cx, ay - cy)
    c = math.hypot(ax - bx, ay - by)
    ix, iy = (a * ax + b * bx + c * cx) / (a + b + c), (a * ay + b * by + c * cy) / (a + b + c)
    s = (a + b + c) / 2
    inradius = math.sqrt(s * (s - a) * (s - b) * (s - c)) / s
    k = (inradius - r) / inradius
    inner = [(ix + (px - ix) * k, iy + (py - iy) * k) for px, py in points]
    core = polygon(inner)
    edges = [segment(*inner[i], *inner[(i + 1) % 3], 2 * r) for i in range(3)]
    return lambda x, y: core(x, y) or any(e(x, y) for e in edges)


def soft_shadow(img, shape, dy, spread, strength, colour=SHADOW):
    """The shape's coverage moved down by dy and blurred (three box blurs of `spread` pixels),
    blended under what is drawn next."""
    n = SAMPLES
    cover = [sum(shape(x + (sx + 0.5) / n, y - dy + (sy + 0.5) / n)
                 for sy in range(n) for sx in range(n)) / (n * n)
             for y in range(img.h) for x in range(img.w)]
    k = max(1, int(spread))
    for _ in range(3):
        for horizontal in (True, False):
            out = []
            for y in range(img.h):
                for x in range(img.w):
                    total = 0.0
                    for d in range(-k, k + 1):
                        xx, yy = (x + d, y) if horizontal else (x, y + d)
                        if 0 <= xx < img.w and 0 <= yy < img.h:
                            total += cover[yy * img.w + xx]
                    out.append(total / (2 * k + 1))
            cover = out
    for y in range(img.h):
        for x in range(img.w):
            img.blend(x, y, colour, strength * cover[y * img.w + x])


def box_picture(body, top, bottom, light, dark, rim, glyph, glyph_colour):
    """The body (spanning rows top to bottom) over a soft drop shadow, lit from the top (a
    gradient and a gloss that fades out by the middle), with a thin darker rim and the glyph."""
    def gloss(_x, y):
        return 0.28 * max(0.0, 1 - (y - top) / ((bottom - top) * 0.55))

    def draw(img):
        soft_shadow(img, body, 2, 2, 0.35)
        fill(img, body, vertical([(top, light), (bottom, dark)]))
        fill(img, body, WHITE, gloss)
        fill(img, ring_of(body, 1.1), rim, 0.55)
        fill(img, glyph, glyph_colour)
    return plain(BOX_W, BOX_H, draw)


def ring_of(shape, width):
    """The band of `shape` within `width` of its edge (sampled on eight neighbours)."""
    offsets = [(width * math.cos(i * math.pi / 4), width * math.sin(i * math.pi / 4))
               for i in range(8)]
    return lambda x, y: shape(x, y) and not all(shape(x + dx, y + dy) for dx, dy in offsets)


def round_picture(light, dark, rim, glyph, glyph_colour):
    return box_picture(circle(BOX_CX, BOX_CY, BOX_R), BOX_CY - BOX_R, BOX_CY + BOX_R, light,
                       dark, rim, glyph, glyph_colour)


def box_error():  # 18: a red circle with a white cross
    cx, cy, d = BOX_CX, BOX_CY, 7.2
    cross = union(segment(cx - d, cy - d, cx + d, cy + d, 4.6),
                  segment(cx + d, cy - d, cx - d, cy + d, 4.6))
    return round_picture((246, 110, 100), (200, 40, 42), (150, 24, 28), cross, WHITE)


def box_question():  # 19: a blue circle with a question mark
    cx, cy = BOX_CX, BOX_CY
    hook = arc(cx, cy - 4.6, 6.2, 4.4, 180, 400)
    end = math.radians(400)
    knee = (cx + 6.2 * math.cos(end), cy - 4.6 + 6.2 * math.sin(end))
    stem = segment(knee[0], knee[1], cx, cy + 3.6, 4.4)
    mark = union(hook, stem, circle(cx, cy + 10.2, 2.7))
    return round_picture((96, 170, 240), BLUE_DARK, (22, 80, 160), mark, WHITE)


def box_warning():  # 20: a yellow triangle with an exclamation mark
    cx = BOX_CX
    points = [(cx, 8), (cx + 22, 46.5), (cx - 22, 46.5)]
    body = rounded_triangle(points, 4.5)
    mark = union(segment(cx, 21, cx, 32.5, 4.6), circle(cx, 39.5, 2.7))
    return box_picture(body, 8, 46.5, (255, 222, 110), (242, 170, 30), (190, 120, 10), mark,
                       (64, 48, 20))


def box_information():  # 21: a blue circle with an "i"
    cx, cy = BOX_CX, BOX_CY
    mark = union(circle(cx, cy - 9.5, 2.9), segment(cx, cy - 2.5, cx, cy + 9.5, 4.8))
    return round_picture((96, 170, 240), BLUE_DARK, (22, 80, 160), mark, WHITE)


def progress_bar():  # 22: track and fill of the progress bar, two frames of 9 x 11
    # The guides leave 3-pixel ends and 4-pixel top and bottom bands, so a bar of any length and
    # of the usual 14..24 pixel heights keeps round ends; the fill is drawn over the track.
    def track(img):  # 7 x 9
        body = round_rect(0.5, 0.5, 6.5, 8.5, 3)
        fill(img, body, vertical([(1, (226, 234, 244)), (8, (246, 250, 255))]))
        fill(img, ring(body, round_rect(1.5, 1.5, 5.5, 7.5, 2)), BORDER)

    def bar_fill(img):  # 7 x 9
        body = round_rect(0.5, 0.5, 6.5, 8.5, 3)
        fill(img, body, vertical([(1, (120, 190, 250)), (4, BLUE), (8, BLUE_DARK)]))
        fill(img, segment(2, 2, 5, 2, 1), WHITE, 0.45)
        fill(img, ring(body, round_rect(1.5, 1.5, 5.5, 7.5, 2)), (28, 96, 176), 0.8)
    return strip([nine(9, 11, [3, 5], [4, 6], track), nine(9, 11, [3, 5], [4, 6], bar_fill)])


PICTURES = [window_frame, message_frame, text_button, check_box, option_button, picture_frame,
            bar, edit_frame, combo_arrow, combo_pieces, scroll_vertical, scroll_horizontal,
            slider, caption_buttons, icon_grid_item, popup_menu, tooltip, box_error, box_question,
            box_warning, box_information, progress_bar]

SIZES = [(29, 32), (19, 77), (66, 24), (75, 18), (79, 19), (12, 12), (63, 22), (44, 29),
         (35, 24), (38, 15), (157, 16), (168, 16), (185, 17), (650, 20), (153, 69), (81, 22),
         (69, 26), (47, 57), (47, 57), (47, 57), (47, 57), (19, 11)]


def png_bytes(img):
    """The picture as an 8-bit RGBA PNG: one IDAT at zlib level 9, no other chunks."""
    raw = bytearray()
    for y in range(img.h):
        raw.append(0)  # filter: none
        for x in range(img.w):
            r, g, b, a = img.get(x, y)
            if a <= 0:
                raw += b"\0\0\0\0"
            else:
                raw += bytes(min(255, max(0, round(c * 255))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", img.w, img.h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_png(img, path):
    with open(path, "wb") as f:
        f.write(png_bytes(img))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for number, (make, size) in enumerate(zip(PICTURES, SIZES), start=1):
        img = make()
        if (img.w, img.h) != size:
            sys.exit(f"picture {number}: {img.w} x {img.h}, expected {size[0]} x {size[1]}")
        write_png(img, os.path.join(out, f"picture_{number:02d}.png"))


if __name__ == "__main__":
    main()
