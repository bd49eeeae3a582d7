"""The standalone SVG charts render in rsvg-convert (librsvg) as they do in
Chromium: rsvg-convert ignores textLength, so a legend squeezed with it runs
past the chart's right margin and off its edge. Each chart of a real area
(the example plan, its porphyry model given a long title, screened under the
example economic scenario) is rendered to PNG
and the strip of the legend rows right of the plot's right edge must be white.

The plot's right edge and the legend's first line are read from each SVG
(its frame rectangle and its first legend text), not taken from the code."""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SOURCE = os.environ["KESTON_SOURCE_DIR"]
BINARY = os.environ["KESTON_BINARY_DIR"]
LONG_TITLE = ('"PORPHYRY COPPER DEPOSITS OF THE ANDES AND THE SOUTHWEST, WITH MOLYBDENUM AND '
              'GOLD BY-PRODUCTS (CU, MO, AU), USGS OFR 2008-1155, REVISED GRADE AND TONNAGE"')


def read_png(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {color}, interlace {interlace}")
    channels = 4 if color == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return width, height, rows


def white(pixel):
    r, g, b, a = pixel
    return a == 0 or (r >= 250 and g >= 250 and b >= 250)


def main():
    rsvg = shutil.which("rsvg-convert")
    if rsvg is None:
        print("rsvg-convert (librsvg2-bin) is not installed")
        sys.exit(1)
    failed = False
    with tempfile.TemporaryDirectory() as work:
        models = os.path.join(BINARY, "examples")
        for name in os.listdir(models):
            if name.endswith((".DEF", ".PAR", ".DAT")):
                shutil.copy(os.path.join(models, name), work)
        shutil.copy(os.path.join(SOURCE, "examples", "example-plan.toml"), work)
        with open(os.path.join(work, "17.DEF"), encoding="ascii") as f:
            lines = f.read().split("\n")
        lines[2] = LONG_TITLE
        with open(os.path.join(work, "17.DEF"), "w", encoding="ascii") as f:
            f.write("\n".join(lines))
        shutil.copy(os.path.join(SOURCE, "examples", "economic-example.toml"), work)
        # The area screened too, so that its economic charts are drawn.
        for command in (["assess/kestonb", "--batch", "example-plan.toml"],
                        ["econ/kestone", "economic-example.toml", "EXAMPLE"],
                        ["report/kestonr", "--format", "html", "EXAMPLE"]):
            r = subprocess.run([os.path.join(BINARY, command[0])] + command[1:], cwd=work,
                               capture_output=True, text=True)
            if r.returncode != 0:
                print(f"{' '.join(command)}: status {r.returncode}\n{r.stderr}")
                sys.exit(1)
        folder = os.path.join(work, "EXAMPLE-report")
        charts = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))
        if not charts:
            print("no chart written")
            sys.exit(1)
        if not any("-econ1-" in name for name in charts):
            print(f"no economic chart written: {charts}")
            sys.exit(1)
        long_legend = False
        for name in charts:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                svg = f.read()
            frame = re.search(r'<rect x="([0-9.]+)" y="[0-9.]+" width="([0-9.]+)" height="[0-9.]+" '
                              r'fill="none" stroke="#555555"', svg)
            legend = re.search(r'<text x="[0-9.]+" y="([0-9.]+)" text-anchor="start">', svg)
            if not frame or not legend:
                print(f"{name}: no plot frame or no legend text")
                failed = True
                continue
            long_legend = long_legend or "PORPHYRY COPPER DEPOSITS OF THE ANDES" in svg
            right = float(frame.group(1)) + float(frame.group(2))
            top = float(legend.group(1)) - 14  # the first legend line's ascenders
            png = os.path.join(work, name + ".png")
            subprocess.run([rsvg, "-o", png, os.path.join(folder, name)], check=True)
            width, height, rows = read_png(png)
            ink = [(x, y) for y in range(int(top), height) for x in range(int(right) + 2, width)
                   if not white(rows[y][x])]
            if ink:
                print(f"{name}: {len(ink)} pixels right of the plot's edge x = {right} in the "
                      f"legend rows, the first at {ink[0]}")
                failed = True
        if not long_legend:
            print("no chart has the long model title in its legend")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
