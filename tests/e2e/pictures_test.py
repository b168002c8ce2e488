#!/usr/bin/env python3
"""The harness's own readings of pictures, on pictures made here (no
display, no Wine): the demo's readout read back glyph by glyph, the cubes'
boxes, a row's pixels as bits and the share of pixels that differ. The
readout's decoder counts mismatches with bit masks; here it must choose as
the score it stands for, counted pixel by pixel, does.

    pictures_test.py

Python standard library only.
"""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demoview  # noqa: E402
import pictures  # noqa: E402

TEXT = demoview.READOUT_COLOUR
W, H = 800, 600


def blank(width=W, height=H):
    return bytearray(width * height * 3)


def put(rgb, x, y, colour, width=W):
    i = (y * width + x) * 3
    rgb[i:i + 3] = bytes(colour)


# A small font of 7-pixel cells in the probe's record form: each glyph its
# pixels from its box's top-left, the box placed ox right of the pen and oy
# above the baseline. "j" reaches left of its cell and below the baseline,
# "W" into the next cell; "i" and "l", "O" and "Q" differ in a few pixels
# only.
SHAPES = {
    "P": (0, 9, ["####.", "#...#", "#...#", "####.", "#....", "#....", "#....", "#....", "#...."]),
    "o": (0, 6, [".###.", "#...#", "#...#", "#...#", "#...#", ".###."]),
    "s": (0, 6, [".####", "#....", ".###.", "....#", "....#", "####."]),
    "X": (0, 9, ["#...#", "#...#", ".#.#.", ".#.#.", "..#..", ".#.#.", ".#.#.", "#...#", "#...#"]),
    ":": (2, 6, ["##", "##", "..", "..", "##", "##"]),
    "-": (1, 4, ["#####"]),
    "0": (0, 9, [".###.", "#...#", "#..##", "#.#.#", "#.#.#", "##..#", "#...#", "#...#", ".###."]),
    "1": (1, 9, ["..#", ".##", "#.#", "..#", "..#", "..#", "..#", "..#", "###"]),
    "2": (0, 9, [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#....", "#....", "#####"]),
    "i": (2, 9, ["#", ".", "#", "#", "#", "#", "#", "#", "#"]),
    "l": (2, 9, ["#", "#", "#", "#", "#", "#", "#", "#", "#"]),
    "j": (-2, 7, ["...#", "....", "...#", "...#", "...#", "...#", "...#", "...#", "#..#", ".##."]),
    "O": (0, 9, [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."]),
    "Q": (0, 9, [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", "#.#.#", "#..##", ".####"]),
    "W": (0, 9, ["#......#", "#......#", "#......#", "#..##..#", "#..##..#", "#.#..#.#", "#.#..#.#", "##....##",
                 "#......#"]),
}


def font():
    table = {" ": {"ox": 0, "oy": 0, "inc": 7, "on": []}}
    for ch, (ox, oy, rows) in SHAPES.items():
        table[ch] = {"ox": ox, "oy": oy, "inc": 7,
                     "on": [(c, r) for r, row in enumerate(rows) for c, v in enumerate(row) if v == "#"]}
    return table


def draw(rgb, glyphs, text, baseline, pen=0):
    for ch in text:
        g = glyphs[ch]
        for c, r in g["on"]:
            x, y = pen + g["ox"] + c, baseline - g["oy"] + r
            if 0 <= x < W and 0 <= y < H:
                put(rgb, x, y, TEXT)
        pen += g["inc"]


def slow_line(glyphs, on, baseline):
    """The readout's choice by its definition: at each pen the glyph (or the
    blank) with the fewest mismatched pixels over the cell and the glyph's
    own box, the first such in the font's order; three blanks end it."""
    advance = glyphs["0"]["inc"]
    cell = set((x, y) for x in range(advance) for y in range(baseline - 10, baseline + 3))

    def score(pen, g):
        expected = set() if g is None else set((pen + g["ox"] + c, baseline - g["oy"] + r) for c, r in g["on"])
        region = set((pen + x, y) for x, y in cell) | expected
        return sum(1 for p in region if (p in on) != (p in expected))
    text, blanks, pen = "", 0, 0
    for _ in range(40):
        best, best_score = " ", score(pen, None)
        if best_score:
            for ch, g in glyphs.items():
                if ch != " " and score(pen, g) < best_score:
                    best, best_score = ch, score(pen, g)
        if best == " ":
            blanks += 1
            if blanks >= 3:
                break
        else:
            blanks = 0
        text += best
        pen += advance
    return text.rstrip()


class ReadoutTest(unittest.TestCase):
    def setUp(self):
        self.glyphs = font()
        self.reader = demoview.Readout(self.glyphs)

    def test_lines_read_back_with_their_values(self):
        rgb = blank()
        lines = ["Pos X: -120", "Pos X:  0", "", "Pos X: 2 1"]
        for i, line in enumerate(lines):
            draw(rgb, self.glyphs, line, 10 + 12 * i)
        values, read = self.reader.read(pictures.Image(W, H, bytes(rgb)))
        self.assertEqual(read, lines + [""] * 7)
        self.assertEqual(values["pos_x"], -120)
        self.assertIsNone(values["pos_y"])              # its line reads another label
        self.assertIsNone(values["pos_z"])

    def test_close_glyphs_and_a_glyph_beyond_its_cell(self):
        rgb = blank()
        draw(rgb, self.glyphs, "ilOQjWjW-i", 10)
        _, read = self.reader.read(pictures.Image(W, H, bytes(rgb)), ["pos_x"])
        self.assertEqual(read[0], "ilOQjWjW-i")

    def test_a_small_picture_of_the_first_lines(self):
        rgb = blank()
        draw(rgb, self.glyphs, "Pos X: 12", 34)
        corner = pictures.Image(W, H, bytes(rgb)).crop(0, 0, 260, 40)
        _, read = self.reader.read(corner, ["pos_z"])
        self.assertEqual(read[2], "Pos X: 12")

    def test_chooses_as_the_pixel_by_pixel_score_on_damaged_text(self):
        rng = random.Random(3)
        keys = [k for k in self.glyphs if k != " "]
        for _ in range(10):
            rgb = blank()
            for i in range(11):
                text = "".join(rng.choice(keys + [" "]) for _ in range(rng.randint(0, 30)))
                draw(rgb, self.glyphs, text, 10 + 12 * i, rng.choice([0, 1, 3]))
            for _ in range(600):
                x, y = rng.randrange(262), rng.randrange(150)
                near = tuple(max(0, min(255, c + rng.randint(-8, 8))) for c in TEXT)
                put(rgb, x, y, rng.choice([near, (0, 0, 0), TEXT]))
            image = pictures.Image(W, H, bytes(rgb))
            on = set((x, y) for y in range(150) for x in range(260) if demoview.is_text(image.pixel(x, y)))
            _, read = self.reader.read(image)
            self.assertEqual(read, [slow_line(self.glyphs, on, 10 + 12 * i) for i in range(11)])


class CubesTest(unittest.TestCase):
    def test_boxes_of_touching_columns(self):
        rgb = blank()
        for y in range(0, H):
            for x in range(797, 800):
                put(rgb, x, y, (0, 0, 31))               # the last columns, blue just above 30
        for x in range(0, 40):
            for y in range(100 + x, 200):
                put(rgb, x, y, (51, 0, 128))             # from the first column, ragged top
        for x in range(300, 302):
            put(rgb, x, 50, (0, 200, 0))                 # two columns: too narrow
        for x in range(400, 410):
            put(rgb, x, 300, (200, 31, 0))
            put(rgb, x, 301, TEXT)                       # text colour is no cube
            put(rgb, x, 302, (255, 30, 30))              # neither is red with green and blue at 30
            put(rgb, x + 100, 10, TEXT)
        put(rgb, 405, 320, (102, 153, 0))
        boxes = demoview.measure_cubes(pictures.Image(W, H, bytes(rgb)))
        self.assertEqual(boxes, [(0, 100, 40, 200), (400, 300, 410, 321), (797, 0, 800, 600)])

    def test_nothing_on_black(self):
        self.assertEqual(demoview.measure_cubes(pictures.Image(W, H, bytes(blank()))), [])


class ImageTest(unittest.TestCase):
    def test_bits_of_a_row(self):
        rgb = blank(20, 3)
        for x, colour in ((2, (200, 0, 0)), (3, (200, 200, 0)), (7, (200, 0, 9)), (19, (255, 0, 0))):
            put(rgb, x, 1, colour, 20)
        image = pictures.Image(20, 3, bytes(rgb))
        red = pictures.channel_test(lambda v: v > 100)
        no_green = pictures.channel_test(lambda v: v == 0)
        self.assertEqual(image.bits(1, 0, 20, [red, None, None]), 1 << 2 | 1 << 3 | 1 << 7 | 1 << 19)
        self.assertEqual(image.bits(1, 0, 20, [red, no_green, None]), 1 << 2 | 1 << 7 | 1 << 19)
        self.assertEqual(image.bits(1, 3, 8, [red, None, None]), 1 << 0 | 1 << 4)
        self.assertEqual(image.bits(0, 0, 20, [red, None, None]), 0)

    def test_difference_counts_pixels_not_bytes(self):
        a = blank(10, 10)
        b = bytearray(a)
        b[0:3] = b"\x01\x01\x01"                        # one pixel, three channels
        b[3 * 55 + 2] = 7                               # one pixel, its blue
        b[3 * 99] = 255                                 # the last pixel, its red
        self.assertEqual(pictures.Image(10, 10, bytes(a)).difference(pictures.Image(10, 10, bytes(b))), 0.03)
        self.assertEqual(pictures.Image(10, 10, bytes(a)).difference(pictures.Image(10, 10, bytes(a))), 0.0)


if __name__ == "__main__":
    unittest.main()
