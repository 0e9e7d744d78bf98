#!/usr/bin/env python3
"""Draws the application icon (a camera iris) and writes it as a 13-image .ico file."""
import math
import struct
import sys
import zlib

# (size, bits per pixel) in the order of the icon group; 32 bits at 256 is stored as PNG.
IMAGES = [(48, 4), (32, 4), (24, 4), (16, 4),
          (48, 8), (32, 8), (24, 8), (16, 8),
          (256, 32),
          (48, 32), (32, 32), (24, 32), (16, 32)]

# The standard 16-colour palette that 4-bit icons are drawn with.
VGA_PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
               (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
               (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
               (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
# The entries of that palette that suit a grey iris on blue glass: black, navy, silver,
# grey, blue and white; nearer hues such as teal would tint the blades.
VGA_FAMILY = [0, 4, 7, 8, 12, 15]

BLADE_COUNT = 6
BODY_RADIUS = 0.47
RIM_WIDTH = 0.05
IRIS_RADIUS = 0.385
OPENING_RADIUS = 0.17
OPENING_TURN = math.radians(-75)
LIGHT_ANGLE = math.radians(-135)

BARREL_INNER = (58, 64, 74)
BARREL_OUTER = (30, 33, 39)
RIM = (150, 160, 172)
SEAM = (22, 25, 30)
GLASS_CENTRE = (60, 140, 235)
GLASS_EDGE = (12, 40, 96)
HIGHLIGHT = (235, 245, 255)


def Coverage(distance, pixel):
    """Share of a pixel inside a shape, from the signed distance (negative inside) of its centre."""
    return min(1.0, max(0.0, 0.5 - distance / pixel))


def Mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


class Iris:
    """The picture in unit coordinates (0..1, y down), sampled once per pixel with analytic edges.

    A flat picture is drawn in plain colours of the 16-colour palette, for the 4-bit images.
    """

    def __init__(self, size, flat):
        self.size = size
        self.flat = flat
        self.pixel = 1.0 / size
        small = self.small = size <= 24
        # Small images drop the barrel for a bigger iris and keep whole-pixel strokes,
        # so that the blades still read at 16x16.
        self.body = 0.5 - 0.5 / size if small else BODY_RADIUS
        self.rim = 0.0 if small else RIM_WIDTH
        self.iris = self.body - 1.1 / size if small else IRIS_RADIUS
        self.seam = max(0.022, 1.0 / size)
        self.opening = OPENING_RADIUS * 1.25 if small else OPENING_RADIUS
        turns = [OPENING_TURN + k * 2 * math.pi / BLADE_COUNT for k in range(BLADE_COUNT)]
        self.vertices = [(0.5 + self.opening * math.cos(t), 0.5 + self.opening * math.sin(t))
                         for t in turns]
        # Edge k runs from vertex k to vertex k+1; its line, extended past vertex k+1 to the
        # rim, is the seam between blade k and blade k+1.
        self.edges = []
        for k in range(BLADE_COUNT):
            x0, y0 = self.vertices[k]
            x1, y1 = self.vertices[(k + 1) % BLADE_COUNT]
            length = math.hypot(x1 - x0, y1 - y0)
            dx, dy = (x1 - x0) / length, (y1 - y0) / length
            self.edges.append((x0, y0, dx, dy))
        self.shades = []
        for k in range(BLADE_COUNT):
            x0, y0, dx, dy = self.edges[k]
            facing = math.cos(math.atan2(dx, -dy) - LIGHT_ANGLE)
            self.shades.append(0.5 + 0.5 * facing)

    def OutsideEdge(self, k, x, y):
        """Signed distance from the line of edge k, positive away from the opening."""
        x0, y0, dx, dy = self.edges[k]
        return (x - x0) * dy - (y - y0) * dx

    def SeamDistance(self, k, x, y):
        """Distance from the seam that continues edge k beyond its far vertex."""
        x0, y0, dx, dy = self.edges[k]
        x1, y1 = self.vertices[(k + 1) % BLADE_COUNT]
        along = (x - x1) * dx + (y - y1) * dy
        if along < 0:
            return math.hypot(x - x1, y - y1)
        return abs(self.OutsideEdge(k, x, y))

    def BladeColour(self, k, radius):
        shade = self.shades[k]
        if self.flat:
            return VGA_PALETTE[7] if shade > 0.5 else VGA_PALETTE[8]
        base = Mix((70, 80, 95), (175, 188, 204), shade)
        darkening = 0.3 if self.small else 0.6
        return Mix(base, (base[0] * 0.7, base[1] * 0.7, base[2] * 0.7),
                   (radius - self.opening) / (self.iris - self.opening) * darkening)

    def Glass(self, radius):
        if self.flat:
            return VGA_PALETTE[12] if radius < 0.7 * self.opening else VGA_PALETTE[4]
        return Mix(GLASS_CENTRE, GLASS_EDGE, min(1.0, radius / self.opening))

    def Seam(self):
        return VGA_PALETTE[0] if self.flat else SEAM

    def Sample(self, x, y):
        """Straight (not premultiplied) RGB and alpha of the picture at one point."""
        px = self.pixel
        r = math.hypot(x - 0.5, y - 0.5)
        alpha = Coverage(r - self.body, px)
        if alpha == 0.0:
            return (0.0, 0.0, 0.0), 0.0
        colour = VGA_PALETTE[7] if self.flat else RIM
        barrel = (VGA_PALETTE[0] if self.flat
                  else Mix(BARREL_INNER, BARREL_OUTER, min(1.0, r / self.body)))
        colour = Mix(colour, barrel, Coverage(r - (self.body - self.rim), px))
        inner = Coverage(r - self.iris, px)
        if inner > 0.0:
            outside = [self.OutsideEdge(k, x, y) for k in range(BLADE_COUNT)]
            opening = max(outside)
            if opening > 0:
                # The blade is the first of the run of edges that the point lies beyond.
                blade = next(k for k in range(BLADE_COUNT)
                             if outside[k] > 0 and outside[k - 1] <= 0)
                iris = self.BladeColour(blade, r)
            else:
                iris = self.BladeColour(0, r)
            iris = Mix(iris, self.Glass(r), Coverage(opening, px))
            hx, hy = x - (0.5 - 0.05), y - (0.5 - 0.05)
            spot = math.hypot(hx / 0.055, hy / 0.035) - 1.0
            iris = Mix(iris, VGA_PALETTE[15] if self.flat else HIGHLIGHT,
                       0.85 * Coverage(spot * 0.04, px))
            seam = min(self.SeamDistance(k, x, y) for k in range(BLADE_COUNT))
            if not self.small:
                seam = min(seam, abs(opening))
            iris = Mix(iris, self.Seam(), Coverage(seam - self.seam / 2, px))
            colour = Mix(colour, iris, inner)
            if not self.small:
                colour = Mix(colour, self.Seam(),
                             Coverage(abs(r - self.iris) - self.seam / 2, px))
        return colour, alpha

    def Render(self):
        """Rows top-down of (r, g, b, a) byte tuples."""
        rows = []
        for j in range(self.size):
            row = []
            for i in range(self.size):
                colour, alpha = self.Sample((i + 0.5) * self.pixel, (j + 0.5) * self.pixel)
                row.append(tuple(int(round(c)) for c in colour) + (int(round(alpha * 255)),))
            rows.append(row)
        return rows


def Nearest(palette, candidates, colour):
    return min(candidates,
               key=lambda n: sum((palette[n][c] - colour[c]) ** 2 for c in range(3)))


def MedianCut(colours, count):
    """A palette of at most count colours for the given (r, g, b) list."""
    boxes = [list(colours)]
    while len(boxes) < count:
        widest = None
        for n, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spans = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(3)]
            span = max(spans)
            if span > 0 and (widest is None or span > widest[0]):
                widest = (span, n, spans.index(span))
        if widest is None:
            break
        _, n, channel = widest
        box = sorted(boxes.pop(n), key=lambda c: c[channel])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return [tuple(int(round(sum(c[k] for c in box) / len(box))) for k in range(3))
            for box in boxes if box]


def RowBytes(bits, width):
    return (bits * width + 31) // 32 * 4


def PackRow(indices, bits):
    out = bytearray()
    per_byte = 8 // bits
    for n in range(0, len(indices), per_byte):
        value = 0
        for m in range(per_byte):
            index = indices[n + m] if n + m < len(indices) else 0
            value |= index << (8 - bits * (m + 1))
        out.append(value)
    return bytes(out)


def Padded(data, length):
    return data + b"\0" * (length - len(data))


def BitmapImage(rows, bits):
    """An icon image in bitmap form: header, colour table, colour rows and mask rows, bottom-up."""
    size = len(rows)
    opaque_limit = 1 if bits == 32 else 128
    mask = [[1 if pixel[3] < opaque_limit else 0 for pixel in row] for row in rows]
    if bits == 32:
        table = b""
        colour_rows = [b"".join(bytes((p[2], p[1], p[0], p[3])) if p[3] else b"\0\0\0\0"
                                for p in row) for row in rows]
    else:
        if bits == 4:
            palette = VGA_PALETTE
            candidates = VGA_FAMILY
        else:
            # Entry 0 stays black: transparent pixels are black under a set mask bit.
            opaque = [p[:3] for row in rows for p in row if p[3] >= opaque_limit]
            palette = [(0, 0, 0)] + MedianCut(opaque, 255)
            palette += [(0, 0, 0)] * (256 - len(palette))
            candidates = range(len(palette))
        cache = {}
        colour_rows = []
        for row, mask_row in zip(rows, mask):
            indices = []
            for pixel, hidden in zip(row, mask_row):
                if hidden:
                    indices.append(0)
                    continue
                if pixel[:3] not in cache:
                    cache[pixel[:3]] = Nearest(palette, candidates, pixel[:3])
                indices.append(cache[pixel[:3]])
            colour_rows.append(PackRow(indices, bits))
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    colour_stride = RowBytes(bits, size)
    mask_stride = RowBytes(1, size)
    pixels = b"".join(Padded(r, colour_stride) for r in reversed(colour_rows))
    masks = b"".join(Padded(PackRow(m, 1), mask_stride) for m in reversed(mask))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                         len(pixels) + len(masks), 0, 0, 0, 0)
    return header + table + pixels + masks


def PngImage(rows):
    """A complete 8-bit RGBA PNG file, not interlaced."""
    def Chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", header)
            + Chunk(b"IDAT", zlib.compress(raw, 9)) + Chunk(b"IEND", b""))


def IconFile(images):
    """An .ico file: directory of (size, bits, data) entries followed by the images."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    body = b""
    for size, bits, data in images:
        colours = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits,
                                 len(data), offset + len(body))
        body += data
    return directory + body


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: MakeIcon.py OUTPUT.ico")
    pictures = {}
    images = []
    for size, bits in IMAGES:
        flat = bits == 4
        if (size, flat) not in pictures:
            pictures[size, flat] = Iris(size, flat).Render()
        rows = pictures[size, flat]
        data = PngImage(rows) if size == 256 else BitmapImage(rows, bits)
        images.append((size, bits, data))
    with open(sys.argv[1], "wb") as out:
        out.write(IconFile(images))


if __name__ == "__main__":
    main()
