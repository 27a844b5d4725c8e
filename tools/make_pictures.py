#!/usr/bin/python3
"""Draws the coin faces and the hexagram line bars shown in the main window.

Usage: /usr/bin/python3 tools/make_pictures.py [OUTPUT_DIR]

Also draws the application icon, the eagle face on a transparent ground. By
default the pictures go to assets/ and the icons to data/icons/; with
OUTPUT_DIR, everything goes there, the icons into OUTPUT_DIR/icons/.
"""

import math
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

WINDOW_GREY = (0xEF, 0xEF, 0xEF)
INK = (0, 0, 0)

SS = 8  # supersampling factor: everything is drawn this much larger, then reduced
COIN_PX = 92
BAR_SIZE = (80, 15)
BAR_ROWS = (3, 12)  # first row of the bar, first row below it
BAR_GAP = 14

# Radii in final pixels, from the coin's centre.
R_EDGE = 44.0
R_RIM_IN = 39.6
R_RING = 36.9
R_TEXT_BASE = 28.6
R_TEXT_CAP = 35.0

# Relief heights on a 0..255 scale; only their differences matter for shading.
H_RIM = 205
H_FIELD = 80
H_RING = 118
H_TEXT = 160
H_NUMERAL = 175
H_FEATHER, H_COVERT, H_BODY, H_HEAD = 150, 168, 178, 186
GROOVE = 34  # how deep the lines between feathers cut

METAL_STOPS = [(0.0, (0xE3, 0xB8, 0x5A)), (0.5, (0xB8, 0x86, 0x2F)), (1.0, (0x7A, 0x54, 0x18))]
HIGHLIGHT = (0xFF, 0xF4, 0xD0)
SHADOW = (0x3A, 0x22, 0x06)


def find_font(patterns, fallback):
    for pattern in patterns:
        try:
            out = subprocess.run(["fc-match", "-f", "%{file}", pattern],
                                 capture_output=True, text=True, check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            continue
        if out and Path(out).is_file():
            return out
    return fallback


DEJAVU = "/usr/share/fonts/truetype/dejavu/"
# The caption cut is drawn wider for tiny sizes; its regular weight survives embossing
# at five pixels tall, where bold letters fill in.
LETTER_FONT = find_font(["PT Sans Caption", "PT Sans", "DejaVu Sans"], DEJAVU + "DejaVuSans.ttf")
NUMERAL_FONT = find_font(["PT Sans:bold", "DejaVu Sans:bold"], DEJAVU + "DejaVuSans-Bold.ttf")


def px(v):
    return v * SS


def centre():
    return COIN_PX * SS / 2


def to_canvas(points, mirror=False):
    c = centre()
    return [(c + px(-x if mirror else x), c + px(y)) for x, y in points]


def disc(draw, r, fill, cx=0.0, cy=0.0):
    c = centre()
    draw.ellipse([c + px(cx - r), c + px(cy - r), c + px(cx + r), c + px(cy + r)], fill=fill)


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(v):
    return int(min(255, max(0, v)))


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def coin_blank():
    """Height map of the bare coin: rounded rim, flat field, thin inner ring."""
    size = COIN_PX * SS
    height = Image.new("L", (size, size), 0)
    draw = ImageDraw.Draw(height)
    for i in range(int(R_EDGE * SS), int(R_RIM_IN * SS) - 1, -1):
        r = i / SS
        # Rounded outer shoulder, flat top, short steep wall down to the field.
        outer = smooth((R_EDGE - r) / 1.6)
        inner = smooth((r - R_RIM_IN) / 0.9)
        disc(draw, r, int(round(H_RIM * min(outer, 0.55 + 0.45 * inner))))
    # A flat field: any gentle slope here would show as terraces once the heights are quantised.
    disc(draw, R_RIM_IN, H_FIELD)
    ring = Image.new("L", (size, size), 0)
    ring_draw = ImageDraw.Draw(ring)
    disc(ring_draw, R_RING + 0.45, 255)
    disc(ring_draw, R_RING - 0.45, 0)
    height.paste(H_RING, (0, 0), ring)
    return height


def coin_mask():
    size = COIN_PX * SS
    mask = Image.new("L", (size, size), 0)
    disc(ImageDraw.Draw(mask), R_EDGE, 255)
    return mask


def glyph_stamp(ch, font):
    """A square image with the glyph's baseline midpoint at its centre."""
    side = int(font.size * 2.4)
    stamp = Image.new("L", (side, side), 0)
    ImageDraw.Draw(stamp).text((side / 2, side / 2), ch, font=font, fill=255, anchor="ms")
    return stamp


def arc_text(height, text, font, radius, level, bottom, tracking):
    """Lays text along a circle: over the top reading clockwise, along the bottom upright."""
    widths = [font.getlength(ch) for ch in text]
    total = sum(widths) + tracking * (len(text) - 1)
    r_canvas = px(radius)
    # Spacing is measured halfway up the letters, so neither their feet nor their tops crowd.
    cap = -font.getbbox("Н", anchor="ms")[1]
    r_mid = r_canvas + (-cap / 2 if bottom else cap / 2)
    pos = -total / 2
    c = centre()
    for ch, w in zip(text, widths):
        mid = pos + w / 2
        pos += w + tracking
        if ch == " ":
            continue
        angle = mid / r_mid
        if bottom:
            x, y = c + r_canvas * math.sin(angle), c + r_canvas * math.cos(angle)
            turn = math.degrees(angle)
        else:
            x, y = c + r_canvas * math.sin(angle), c - r_canvas * math.cos(angle)
            turn = -math.degrees(angle)
        stamp = glyph_stamp(ch, font).rotate(turn, resample=Image.BICUBIC)
        half = stamp.size[0] // 2
        height.paste(level, (int(round(x)) - half, int(round(y)) - half), stamp)


def star(cx, cy, r_out, r_in, points=5, turn=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def tails_relief():
    height = coin_blank()
    draw = ImageDraw.Draw(height)
    letters = ImageFont.truetype(LETTER_FONT, int(px(8.2)))
    arc_text(height, "ВЕЛИРОН", letters, R_TEXT_BASE, H_TEXT, bottom=False, tracking=px(1.5))
    # Bottom lettering hangs inward from its baseline, so its baseline sits on the outer radius.
    arc_text(height, "И-ЦЗИН", letters, R_TEXT_CAP, H_TEXT, bottom=True, tracking=px(1.5))
    for side in (-1, 1):
        draw.polygon(to_canvas(star(side * 31.8, -1.0, 2.6, 1.1)), fill=H_TEXT)

    numeral_font = ImageFont.truetype(NUMERAL_FONT, int(px(40)))
    stamp = Image.new("L", height.size, 0)
    ImageDraw.Draw(stamp).text((centre(), centre() + px(0.8)), "1", font=numeral_font, fill=255, anchor="mm")
    height.paste(H_NUMERAL, (0, 0), stamp)
    return height


def feather(base, tip, width, cap=0.9):
    """A vane from quill to tip: slightly tapered sides, a long rounded point."""
    (bx, by), (tx, ty) = base, tip
    length = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / length, (ty - by) / length
    nx, ny = -uy, ux
    body = max(0.0, length - cap * width)

    def at(along, across):
        return (bx + ux * along + nx * across, by + uy * along + ny * across)

    right = [at(s, width * h) for s, h in ((0.0, 0.30), (body * 0.5, 0.48), (body, 0.5))]
    steps = 12
    cap_pts = [at(body + math.sin(math.pi * i / steps) * (length - body),
                  math.cos(math.pi * i / steps) * width * 0.5) for i in range(steps + 1)]
    left = [at(s, -width * h) for s, h in ((body, 0.5), (body * 0.5, 0.48), (0.0, 0.30))]
    return right + cap_pts + left


def raised(height, polygon_pts, level, mirror=False, groove=True):
    """Stamps a shape at a level; its outline is cut lower so overlapping parts stay apart."""
    draw = ImageDraw.Draw(height)
    pts = to_canvas(polygon_pts, mirror)
    draw.polygon(pts, fill=level)
    if groove:
        draw.line(pts + pts[:1], fill=level - GROOVE, width=int(px(0.55)), joint="curve")


def polar(r, deg, origin=(0.0, 0.0)):
    a = math.radians(deg)
    return (origin[0] + r * math.cos(a), origin[1] + r * math.sin(a))


def wing(height, mirror):
    """A raised wing on the viewer's left (mirrored for the right): quills along the arm,
    tips on an arc just inside the ring."""
    wrist, shoulder = (-14.0, -18.5), (-6.0, -6.0)
    count = 8
    tips = [polar(lerp(32.5, 29.0, i / (count - 1)), lerp(-126, -198, i / (count - 1)), (0.0, -2.0))
            for i in range(count)]
    bases = [(lerp(wrist[0], shoulder[0], i / (count - 1)), lerp(wrist[1], shoulder[1], i / (count - 1)))
             for i in range(count)]
    # Lower feathers first, so each upper one overlaps the next like real plumage.
    for base, tip in reversed(list(zip(bases, tips))):
        raised(height, feather(base, tip, 5.8, cap=1.2), H_FEATHER, mirror)
    # Coverts: a shorter, higher row hiding the quills.
    for base, tip in reversed(list(zip(bases, tips))[:-1]):
        mid = (lerp(base[0], tip[0], 0.42), lerp(base[1], tip[1], 0.42))
        raised(height, feather(base, mid, 6.2, cap=0.7), H_COVERT, mirror)
    arm = [(-3.5, -12.0), (-10.0, -21.5), (-16.5, -21.5), (-14.5, -16.0), (-8.0, -4.5), (-4.0, -3.0)]
    raised(height, arm, H_COVERT + 14, mirror)


def eagle_relief():
    height = coin_blank()
    draw = ImageDraw.Draw(height)
    wing(height, mirror=False)
    wing(height, mirror=True)

    root = (0.0, 11.0)
    for angle, length in ((-30, 17.0), (30, 17.0), (-15, 19.0), (15, 19.0), (0, 20.0)):
        raised(height, feather(root, polar(length, 90 + angle, root), 5.4), H_FEATHER)

    for mirror in (False, True):
        # Feathered thigh ending in a ragged fringe, then three hooked talons.
        thigh = [(-3.5, 8.0), (-9.0, 10.0), (-12.0, 15.0), (-12.5, 18.5), (-11.0, 17.5), (-10.0, 19.5),
                 (-8.5, 18.0), (-7.0, 19.0), (-5.0, 15.5)]
        raised(height, thigh, H_COVERT, mirror)
        for toe in ([(-11.0, 19.0), (-15.0, 19.8), (-17.5, 21.5), (-17.8, 23.2)],
                    [(-10.5, 19.5), (-13.0, 23.0), (-13.2, 25.2), (-12.0, 26.2)],
                    [(-9.5, 19.5), (-8.8, 23.0), (-9.6, 25.0)]):
            pts = to_canvas(toe, mirror)
            draw.line(pts, fill=H_COVERT, width=int(px(1.4)), joint="curve")
            claw = pts[-1]
            r = px(0.55)
            draw.ellipse([claw[0] - r, claw[1] - r, claw[0] + r, claw[1] + r], fill=H_COVERT)

    body = [(-4.5, -12.0), (-7.5, -6.0), (-8.0, 2.0), (-6.5, 10.0), (-3.0, 15.5), (0.0, 16.5),
            (3.0, 15.5), (6.5, 10.0), (8.0, 2.0), (7.5, -6.0), (4.5, -12.0)]
    raised(height, body, H_BODY)
    # Breast feathers as rows of shallow chevrons.
    for row, y in enumerate((-4.0, 0.0, 4.0, 8.0, 12.0)):
        w = 5.6 - 0.5 * row
        draw.line(to_canvas([(-w, y - 1.6), (0.0, y + 0.6), (w, y - 1.6)]),
                  fill=H_BODY - GROOVE, width=int(px(0.5)), joint="curve")

    neck = [(-4.5, -12.0), (-5.5, -18.0), (-3.0, -23.0), (3.5, -22.5), (4.8, -17.0), (4.5, -12.0)]
    raised(height, neck, H_BODY, groove=False)
    # Head turned to the viewer's left, with a heavy hooked beak.
    disc(draw, 5.0, H_HEAD, cx=-1.0, cy=-22.5)
    beak = [(-4.0, -26.0), (-9.0, -26.2), (-12.6, -24.6), (-14.0, -21.8), (-13.4, -19.2),
            (-12.2, -20.6), (-10.8, -21.4), (-8.6, -20.8), (-5.0, -19.6)]
    raised(height, beak, H_HEAD - 6)
    draw.line(to_canvas([(-12.6, -22.6), (-8.0, -22.6), (-5.5, -21.8)]), fill=H_HEAD - GROOVE - 10,
              width=int(px(0.5)))
    disc(draw, 1.05, H_HEAD - GROOVE - 10, cx=-2.6, cy=-23.6)
    crown = [(-5.2, -27.2), (-6.0, -31.8), (-3.4, -29.8), (-1.0, -33.6), (1.2, -29.8), (3.8, -31.8),
             (3.0, -27.2)]
    raised(height, crown, H_HEAD - 10)
    return height


def metal_base(size):
    """Diagonal golden-brown gradient, bright at the top left where the light comes from."""
    lut = []
    for band in range(3):
        values = []
        for i in range(256):
            t = i / 255
            for (t0, c0), (t1, c1) in zip(METAL_STOPS, METAL_STOPS[1:]):
                if t <= t1:
                    values.append(int(round(lerp(c0[band], c1[band], (t - t0) / (t1 - t0)))))
                    break
        lut.append(values)
    # The ramp is smooth, so a coarse grid enlarged bicubically is as good as a full one.
    grid = 64
    diagonal = Image.new("L", (grid, grid))
    diagonal.putdata([clamp(255 * (x + y) / (2 * grid - 2)) for y in range(grid) for x in range(grid)])
    diagonal = diagonal.resize((size, size), Image.BICUBIC)
    return Image.merge("RGB", [diagonal.point(lut[b]) for b in range(3)])


def shifted(img, d):
    return ImageChops.offset(img, d, d)


def shade(height):
    """Lights the height map from the top left and returns the coin on the window grey."""
    size = height.size[0]
    soft = height.filter(ImageFilter.GaussianBlur(px(0.45)))
    d = int(px(0.4))
    # Positive where the surface tilts towards the light (height rises to the bottom right).
    slope = ImageChops.subtract(shifted(soft, -d), shifted(soft, d), scale=1.0, offset=128)
    # A wider second pass rounds the relief into volume instead of leaving flat plates.
    broad = height.filter(ImageFilter.GaussianBlur(px(1.4)))
    d2 = int(px(1.0))
    swell = ImageChops.subtract(shifted(broad, -d2), shifted(broad, d2), scale=1.0, offset=128)
    lit = ImageChops.add(slope.point(lambda v: clamp((v - 128) * 7)),
                         swell.point(lambda v: clamp((v - 128) * 2.5)))
    dark = ImageChops.add(slope.point(lambda v: clamp((128 - v) * 6)),
                          swell.point(lambda v: clamp((128 - v) * 2.0)))

    metal = metal_base(size)
    # Raised flats catch more light than the recessed field.
    polish = height.point(lambda v: clamp((v - H_FIELD - 15) * 0.6))
    bright = Image.blend(metal, Image.new("RGB", metal.size, HIGHLIGHT), 0.35)
    metal = Image.composite(bright, metal, polish)
    field = height.point(lambda v: 70 if v == H_FIELD else 0)
    metal = Image.composite(Image.new("RGB", metal.size, (0x6A, 0x48, 0x12)), metal,
                            field.filter(ImageFilter.GaussianBlur(px(0.3))))

    # A broad soft sheen on the upper left sells the metal more than any edge does.
    sheen = Image.new("L", metal.size, 0)
    disc(ImageDraw.Draw(sheen), R_EDGE * 0.55, 60, cx=-14.0, cy=-16.0)
    sheen = sheen.filter(ImageFilter.GaussianBlur(px(10)))
    metal = Image.composite(Image.new("RGB", metal.size, HIGHLIGHT), metal, sheen)

    metal = Image.composite(Image.new("RGB", metal.size, HIGHLIGHT), metal, lit)
    metal = Image.composite(Image.new("RGB", metal.size, SHADOW), metal, dark)

    mask = coin_mask()
    backdrop = Image.new("RGB", metal.size, WINDOW_GREY)
    drop = ImageChops.offset(mask, int(px(0.7)), int(px(1.1))).filter(ImageFilter.GaussianBlur(px(0.9)))
    drop = drop.point(lambda v: clamp(v * 0.38))
    backdrop = Image.composite(Image.new("RGB", metal.size, (0x80, 0x80, 0x80)), backdrop, drop)
    return Image.composite(metal, backdrop, mask)


def reduce(img, size):
    return img.resize(size, Image.LANCZOS, reducing_gap=3.0)


def coin_face(relief):
    return reduce(shade(relief), (COIN_PX, COIN_PX))


def bar(broken):
    img = Image.new("RGB", BAR_SIZE, WINDOW_GREY)
    draw = ImageDraw.Draw(img)
    width = BAR_SIZE[0]
    top, below = BAR_ROWS
    if broken:
        half = (width - BAR_GAP) // 2
        spans = [(0, half), (width - half, width)]
    else:
        spans = [(0, width)]
    for x0, x1 in spans:
        draw.rectangle([x0, top, x1 - 1, below - 1], fill=INK)
    return img


ICON_SIZES = (48, 64, 128, 256)


def icons():
    """The heads face on a transparent ground, for the desktop's icon theme."""
    face = shade(eagle_relief()).convert("RGBA")
    face.putalpha(coin_mask())
    return {f"veliron-{n}.png": reduce(face, (n, n)) for n in ICON_SIZES}


# The sizes Windows shows a program's own icon at: title bar, task bar, Explorer's views.
WINDOWS_ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def windows_icon(path):
    """The same face as one .ico file, which the Windows build puts in the program."""
    face = shade(eagle_relief()).convert("RGBA")
    face.putalpha(coin_mask())
    largest = reduce(face, (256, 256))
    sizes = [(n, n) for n in WINDOWS_ICON_SIZES]
    largest.save(path, "ICO", sizes=sizes, append_images=[reduce(face, s) for s in sizes[:-1]])


def pictures():
    return {
        "tails.jpg": coin_face(tails_relief()),
        "heads.jpg": coin_face(eagle_relief()),
        "solid.jpg": bar(broken=False),
        "broken.jpg": bar(broken=True),
    }


def font_name(path):
    """The font file with the family and style it holds, as the report names it."""
    family, style = ImageFont.truetype(path, 12).getname()
    return f"{path} ({family} {style})"


def main(argv):
    if len(argv) > 1:
        out_dir = Path(argv[1])
        icon_dir = out_dir / "icons"
    else:
        root = Path(__file__).resolve().parent.parent
        out_dir = root / "assets"
        icon_dir = root / "data" / "icons"
    print(f"lettering: {font_name(LETTER_FONT)}; numeral: {font_name(NUMERAL_FONT)}")
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, img in pictures().items():
        path = out_dir / name
        # 4:4:4 keeps the thin dark lines free of colour fringes.
        img.save(path, "JPEG", quality=95, subsampling=0, optimize=False, progressive=False)
        print(f"{path}: {img.size[0]}x{img.size[1]}")
    icon_dir.mkdir(parents=True, exist_ok=True)
    for name, img in icons().items():
        path = icon_dir / name
        img.save(path, "PNG", optimize=True)
        print(f"{path}: {img.size[0]}x{img.size[1]}")
    windows_icon(icon_dir / "veliron.ico")
    print(f"{icon_dir / 'veliron.ico'}: {', '.join(str(n) for n in WINDOWS_ICON_SIZES)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
