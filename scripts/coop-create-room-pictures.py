#!/usr/bin/env python3
"""Draws the six pictures of the co-op create-room dialog (our own placeholder art) and prints them as the C++ text
constants of src/coop/CoopCreateRoomArt.cpp: 8-bit RGBA PNG files, not interlaced, as Base64 text."""
import base64
import math
import struct
import zlib

FONT = {  # 5 x 7 glyphs, one string a row
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    '?': ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    ' ': ["00000"] * 7,
}


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            r, g, b, a = rgba
            br, bg, bb, ba = self.px[y][x]
            fa = a / 255
            out_a = a + ba * (1 - fa)
            if out_a == 0:
                return
            mix = lambda c, bc: int((c * a + bc * ba * (1 - fa)) / out_a)
            self.px[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(out_a))

    def circle(self, cx, cy, radius, rgba):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius:
                    self.put(x, y, rgba)

    def rect(self, x0, y0, w, h, rgba, radius=0):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                dx = max(x0 + radius - x - 0.5, 0, x + 0.5 - (x0 + w - radius))
                dy = max(y0 + radius - y - 0.5, 0, y + 0.5 - (y0 + h - radius))
                if radius == 0 or math.hypot(dx, dy) <= radius:
                    self.put(x, y, rgba)

    def triangle(self, a, b, c, rgba):
        xs = [a[0], b[0], c[0]]
        ys = [a[1], b[1], c[1]]
        def side(p, q, r):
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                p = (x + 0.5, y + 0.5)
                s1, s2, s3 = side(a, b, p), side(b, c, p), side(c, a, p)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.put(x, y, rgba)

    def text(self, x, y, words, cell, rgba, shadow=None):
        for i, ch in enumerate(words):
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        if shadow:
                            self.rect(x + (i * 6 + gx) * cell + 2, y + gy * cell + 2, cell, cell, shadow)
                        self.rect(x + (i * 6 + gx) * cell, y + gy * cell, cell, cell, rgba)

    def png(self):
        raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in self.px)
        chunk = lambda kind, data: struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xffffffff)
        head = struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)
        return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


GOLD, INK, NIGHT = (242, 196, 109, 255), (26, 23, 20, 255), (26, 18, 48, 255)


def gedo():
    p = Picture(303, 329)
    p.rect(0, 0, 303, 329, (58, 33, 64, 255), 40)
    p.circle(151, 180, 110, (120, 96, 140, 255))
    p.triangle((70, 110), (100, 20), (120, 100), (200, 190, 170, 255))
    p.triangle((233, 110), (203, 20), (183, 100), (200, 190, 170, 255))
    for cx in (110, 192):
        p.circle(cx, 170, 26, (240, 220, 120, 255))
        p.circle(cx, 170, 10, INK)
    p.rect(101, 240, 101, 22, INK, 8)
    for x in range(108, 196, 16):
        p.rect(x, 240, 8, 12, (240, 236, 220, 255))
    return p


def label(w, h, words, cell, colour):
    p = Picture(w, h)
    width = (len(words) * 6 - 1) * cell
    p.text((w - width) // 2, (h - 7 * cell) // 2, words, cell, colour, shadow=(0, 0, 0, 160))
    return p


def help_button(face, ring, offset):
    p = Picture(90, 102)
    p.circle(45, 51 + offset, 44, INK)
    p.circle(45, 51 + offset, 40, ring)
    p.circle(45, 51 + offset, 34, face)
    p.text(45 - 12, 51 + offset - 17, '?', 5, (255, 255, 255, 255))
    return p


pictures = [
    ('GEDO_PORTRAIT_PNG', gedo()),
    ('BATTLE_SCORE_PNG', label(260, 35, 'BATTLE SCORE', 3, GOLD)),
    ('EVENT_BOSS_PNG', label(320, 51, 'EVENT BOSS', 5, (250, 199, 117, 255))),
    ('HELP_UP_PNG', help_button((58, 90, 138, 255), GOLD, 0)),
    ('HELP_OVER_PNG', help_button((84, 124, 186, 255), (255, 224, 140, 255), 0)),
    ('HELP_DOWN_PNG', help_button((40, 64, 104, 255), GOLD, 2)),
]
for name, picture in pictures:
    text = base64.b64encode(picture.png()).decode()
    lines = [text[i:i + 110] for i in range(0, len(text), 110)]
    print(f'const std::string_view CoopCreateRoomArt::{name} =')
    print('\n'.join(f'    "{line}"' for line in lines) + ';')
