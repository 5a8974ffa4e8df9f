#!/usr/bin/env python3
"""Writes the item lists of two preset categories, which the program carries and writes into its
data folder when the user switches the preset on:

    I_WebCategorize.Dat   "常用网站": 28 well-known public web sites
    I_Installed.dat       "装机必备": 9 widely used free programs, recognised on the machine by
                          their uninstall key ("reg=" + key name), with the address of the maker's
                          download of the installer as remark

Both are item list files of the data store: magic "da", version 1, the record count n, the
offset H = 14 + 4n of the record area, n record offsets from H, then the records, each eight
length-prefixed fields (name, icon, path, kind, command line, shortcuts, web site, remark; all
integers little-endian, texts GBK). An icon is a zlib stream of a 48 x 48 PNG: a coloured tile
with a white glyph of what the item is, drawn here with the shapes and the PNG writer of
res/toolkit/draw_pictures.py (no logos). The items are our own choice from public knowledge.

Only the Python standard library is used, and the output is byte-for-byte reproducible (fixed
order, no time stamps, zlib level 9):

    python3 res/presets/make_presets.py [output folder, default: this script's folder]
"""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # leave no cache beside the toolkit's script
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolkit"))
import draw_pictures as dp  # noqa: E402

ICON_SIZE = 48
ZLIB_LEVEL = 9
WHITE = (255, 255, 255)

# --- glyphs: each draws white shapes on a tile, `tile` being the tile's colour for cut-outs ----


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def lines(*points, width=3.2):
    """A polyline through the points, as one shape."""
    return dp.union(*(dp.segment(x0, y0, x1, y1, width)
                      for (x0, y0), (x1, y1) in zip(points, points[1:])))


def search(img, tile):
    dp.fill(img, dp.ring(dp.circle(21, 21, 11), dp.circle(21, 21, 7.5)), WHITE)
    dp.fill(img, dp.segment(29, 29, 37, 37, 5.5), WHITE)


def globe(img, tile):
    dp.fill(img, dp.ring(dp.circle(24, 24, 14), dp.circle(24, 24, 11.5)), WHITE)
    dp.fill(img, dp.ring(ellipse(24, 24, 6.5, 12.5), ellipse(24, 24, 4.3, 11.5)), WHITE)
    dp.fill(img, dp.union(dp.segment(11, 24, 37, 24, 2.4), dp.segment(14, 17, 34, 17, 2),
                          dp.segment(14, 31, 34, 31, 2)), WHITE)


def bag(img, tile):
    dp.fill(img, dp.round_rect(11, 18, 37, 38, 3.5), WHITE)
    handle = dp.ring(dp.circle(24, 18, 7), dp.circle(24, 18, 4.6))
    dp.fill(img, lambda x, y: y < 18 and handle(x, y), WHITE)
    dp.fill(img, dp.union(dp.circle(18.5, 23, 1.6), dp.circle(29.5, 23, 1.6)), tile)


def bubble(img, tile):
    dp.fill(img, dp.union(dp.round_rect(9, 10, 39, 31, 7),
                          dp.polygon([(15, 28), (13, 39), (24, 30)])), WHITE)
    dp.fill(img, dp.union(dp.circle(17, 20.5, 2.2), dp.circle(24, 20.5, 2.2),
                          dp.circle(31, 20.5, 2.2)), tile)


def people(img, tile):
    dp.fill(img, dp.union(dp.circle(31, 17, 5), ellipse(31, 33, 9, 7.5)), WHITE, 0.7)
    dp.fill(img, dp.union(dp.circle(19, 18, 6), ellipse(19, 35, 11, 8.5)), WHITE)


def envelope(img, tile):
    dp.fill(img, dp.round_rect(9, 14, 39, 35, 3), WHITE)
    dp.fill(img, lines((11, 16.5), (24, 27), (37, 16.5), width=2.6), tile)


def pin(img, tile):
    dp.fill(img, dp.union(dp.circle(24, 19, 11), dp.polygon([(14, 23), (34, 23), (24, 40)])),
            WHITE)
    dp.fill(img, dp.circle(24, 19, 4.5), tile)


def play(img, tile):
    dp.fill(img, dp.round_rect(8, 11, 40, 37, 5), WHITE)
    dp.fill(img, dp.polygon([(20, 16.5), (20, 31.5), (32, 24)]), tile)


def book(img, tile):
    dp.fill(img, dp.polygon([(8, 13), (22.8, 16), (22.8, 37), (8, 34)]), WHITE)
    dp.fill(img, dp.polygon([(40, 13), (25.2, 16), (25.2, 37), (40, 34)]), WHITE)
    dp.fill(img, dp.union(dp.segment(11, 20, 20, 22, 1.5), dp.segment(11, 25, 20, 27, 1.5),
                          dp.segment(28, 22, 37, 20, 1.5), dp.segment(28, 27, 37, 25, 1.5)),
            tile)


def smile(img, tile):
    dp.fill(img, dp.circle(24, 24, 14.5), WHITE)
    dp.fill(img, dp.union(dp.circle(19, 20, 2.3), dp.circle(29, 20, 2.3)), tile)
    mouth = dp.ring(dp.circle(24, 24, 9), dp.circle(24, 24, 6.5))
    dp.fill(img, lambda x, y: y > 26 and mouth(x, y), tile)


def newspaper(img, tile):
    dp.fill(img, dp.round_rect(10, 10, 38, 38, 2.5), WHITE)
    dp.fill(img, dp.round_rect(14, 14, 23, 23, 1), tile)
    dp.fill(img, dp.union(dp.segment(26, 15.5, 34, 15.5, 2), dp.segment(26, 21, 34, 21, 2),
                          dp.segment(14, 27, 34, 27, 2), dp.segment(14, 32.5, 34, 32.5, 2)), tile)


def tag(img, tile):
    dp.fill(img, dp.polygon([(10, 10), (25, 10), (39, 24), (25, 38), (10, 23)]), WHITE)
    dp.fill(img, dp.circle(17, 17, 3), tile)


def coin(img, tile):
    dp.fill(img, dp.circle(24, 24, 15), WHITE)
    dp.fill(img, dp.union(lines((17.5, 14), (24, 23), (30.5, 14), width=2.8),
                          dp.segment(24, 23, 24, 35, 2.8), dp.segment(18, 25, 30, 25, 2.4),
                          dp.segment(18, 30, 30, 30, 2.4)), tile)


def directory(img, tile):
    for y in (14, 24, 34):
        dp.fill(img, dp.round_rect(9, y - 3.5, 16, y + 3.5, 1.5), WHITE)
        dp.fill(img, dp.segment(20, y, 39, y, 3.4), WHITE)


def code(img, tile):
    dp.fill(img, dp.union(lines((17, 14), (8, 24), (17, 34)), lines((31, 14), (40, 24), (31, 34)),
                          dp.segment(27, 12, 21, 36, 3.2)), WHITE)


def note(img, tile):
    dp.fill(img, dp.union(ellipse(17, 33, 5.5, 4.5), ellipse(32, 30, 5.5, 4.5),
                          dp.segment(21.5, 33, 21.5, 13, 2.6), dp.segment(36.5, 30, 36.5, 10, 2.6),
                          dp.polygon([(20.2, 12), (37.8, 8.5), (37.8, 14.5), (20.2, 18)])), WHITE)


def keyboard(img, tile):
    dp.fill(img, dp.round_rect(7, 14, 41, 35, 3.5), WHITE)
    for row, y in enumerate((18, 23)):
        for i in range(6):
            x = 10.5 + i * 5 + row * 1.5
            dp.fill(img, dp.round_rect(x, y, x + 3, y + 3, 0.6), tile)
    dp.fill(img, dp.round_rect(15, 28.5, 33, 31.5, 0.8), tile)


def picture(img, tile):
    dp.fill(img, dp.round_rect(8, 11, 40, 37, 3), WHITE)
    dp.fill(img, dp.union(dp.polygon([(11, 34), (21, 20), (30, 34)]),
                          dp.polygon([(24, 34), (30, 26), (37, 34)]), dp.circle(32, 18, 3)), tile)


def controller(img, tile):
    dp.fill(img, dp.union(dp.round_rect(8, 16, 40, 32, 7), dp.circle(14, 30, 6),
                          dp.circle(34, 30, 6)), WHITE)
    dp.fill(img, dp.union(dp.round_rect(12.5, 22.5, 20.5, 25.5, 0.5),
                          dp.round_rect(15, 20, 18, 28, 0.5)), tile)
    dp.fill(img, dp.union(dp.circle(30, 22, 1.9), dp.circle(34, 26, 1.9)), tile)


def shield(img, tile):
    dp.fill(img, dp.polygon([(24, 8), (38, 13), (37, 26), (24, 40), (11, 26), (10, 13)]), WHITE)
    dp.fill(img, lines((17, 24), (22, 29), (31, 19), width=3.4), tile)


def icon(colour, glyph):
    """A 48 x 48 tile in `colour` (a gentle gradient) with its glyph, as PNG bytes."""
    img = dp.Image(ICON_SIZE, ICON_SIZE)
    light = tuple(min(255, c + 34) for c in colour)
    dp.fill(img, dp.round_rect(2, 2, 46, 46, 10), dp.vertical([(3, light), (45, colour)]))
    glyph(img, colour)
    return dp.png_bytes(img)


# --- the lists ----------------------------------------------------------------------------

# (name, address, tile colour, glyph): search, portals, shopping, microblog, social networks,
# web mail, maps, video, reading, jokes, news, classified ads, payment, a web-address
# directory, a programming forum.
WEB_SITES = [
    ("百度", "https://www.baidu.com/", (46, 100, 220), search),
    ("必应", "https://cn.bing.com/", (0, 132, 134), search),
    ("搜狗搜索", "https://www.sogou.com/", (236, 104, 44), search),
    ("新浪", "https://www.sina.com.cn/", (214, 48, 42), globe),
    ("网易", "https://www.163.com/", (200, 30, 40), globe),
    ("搜狐", "https://www.sohu.com/", (226, 170, 20), globe),
    ("腾讯网", "https://www.qq.com/", (24, 130, 220), globe),
    ("淘宝", "https://www.taobao.com/", (250, 96, 20), bag),
    ("京东", "https://www.jd.com/", (222, 30, 40), bag),
    ("天猫", "https://www.tmall.com/", (200, 20, 60), bag),
    ("新浪微博", "https://weibo.com/", (230, 70, 50), bubble),
    ("豆瓣", "https://www.douban.com/", (46, 150, 60), people),
    ("知乎", "https://www.zhihu.com/", (16, 110, 230), people),
    ("QQ邮箱", "https://mail.qq.com/", (30, 140, 200), envelope),
    ("网易邮箱", "https://mail.163.com/", (40, 160, 110), envelope),
    ("百度地图", "https://map.baidu.com/", (60, 120, 230), pin),
    ("高德地图", "https://www.amap.com/", (20, 150, 230), pin),
    ("哔哩哔哩", "https://www.bilibili.com/", (240, 100, 150), play),
    ("优酷", "https://www.youku.com/", (30, 150, 240), play),
    ("爱奇艺", "https://www.iqiyi.com/", (60, 180, 40), play),
    ("起点中文网", "https://www.qidian.com/", (200, 40, 40), book),
    ("煎蛋", "https://jandan.net/", (240, 170, 30), smile),
    ("新华网", "https://www.news.cn/", (190, 30, 30), newspaper),
    ("今日头条", "https://www.toutiao.com/", (230, 50, 50), newspaper),
    ("58同城", "https://www.58.com/", (250, 120, 20), tag),
    ("支付宝", "https://www.alipay.com/", (20, 120, 240), coin),
    ("2345网址导航", "https://www.2345.com/", (40, 110, 200), directory),
    ("CSDN", "https://www.csdn.net/", (200, 40, 30), code),
]

# (name, uninstall key name, download address, tile colour, glyph): a web browser, a music
# player, an input method, a picture viewer, three games, a video application, a PC security
# tool. Every key name is the one the program's installer has written for many versions.
SOFTWARE = [
    ("谷歌浏览器", "Google Chrome",
     "https://dl.google.com/chrome/install/ChromeStandaloneSetup64.exe", (66, 133, 244), globe),
    ("foobar2000 音乐播放器", "foobar2000", "https://www.foobar2000.org/download",
     (70, 80, 100), note),
    ("小狼毫输入法", "Weasel", "https://rime.im/download/", (60, 60, 70), keyboard),
    ("IrfanView 看图", "IrfanView64", "https://www.irfanview.com/64bit.htm", (200, 50, 50),
     picture),
    ("0 A.D. 古代文明策略游戏", "0 A.D.", "https://play0ad.com/download/win/", (150, 100, 50),
     controller),
    ("OpenTTD 运输大亨", "OpenTTD", "https://www.openttd.org/downloads/openttd-releases/latest",
     (60, 140, 80), controller),
    ("Warzone 2100 即时战略", "Warzone 2100", "https://wz2100.net/download/", (90, 100, 130),
     controller),
    ("VLC 媒体播放器", "VLC media player", "https://www.videolan.org/vlc/download-windows.html",
     (240, 130, 20), play),
    ("火绒安全软件", "HuorongSysdiag", "https://www.huorong.cn/", (230, 90, 40), shield),
]
# The one software item of kind 0 (the others are 2): the eighth.
SOFTWARE_KIND_0 = 8


def gbk(text):
    return text.encode("gbk")


def record(fields):
    return b"".join(struct.pack("<I", len(f)) + f for f in fields)


def item(name, icon_png, path, kind, remark=""):
    return record([gbk(name), zlib.compress(icon_png, ZLIB_LEVEL), gbk(path),
                   struct.pack("<i", kind), b"", b"", b"", gbk(remark)])


def list_file(records):
    n = len(records)
    offsets, at = [], 0
    for r in records:
        offsets.append(at)
        at += len(r)
    header = b"da" + struct.pack("<III", 1, n, 14 + 4 * n)
    return header + b"".join(struct.pack("<I", o) for o in offsets) + b"".join(records)


def web_sites():
    return list_file([item(name, icon(colour, glyph), address, 2)
                      for name, address, colour, glyph in WEB_SITES])


def software():
    return list_file([item(name, icon(colour, glyph), "reg=" + key,
                           0 if i == SOFTWARE_KIND_0 else 2, remark)
                      for i, (name, key, remark, colour, glyph) in enumerate(SOFTWARE, start=1)])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    if len(WEB_SITES) != 28 or len(SOFTWARE) != 9:
        sys.exit("the preset lists hold 28 web sites and 9 programs")
    os.makedirs(out, exist_ok=True)
    for name, make in (("I_WebCategorize.Dat", web_sites), ("I_Installed.dat", software)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
