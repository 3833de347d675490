#!/usr/bin/env python3
"""Makes the Windows program's icon, a multi-size .ico, from the page icon's
SVG. Each size is drawn by rsvg-convert (Debian's librsvg2-bin, a build-time
tool that tools/setup-windows.sh installs) and stored as PNG, which Windows
reads in icons of every size since Vista.

    tools/make_icon.py SVG ICO [--sizes 16,20,24,32,40,48,64,256]
"""
import argparse
import shutil
import struct
import subprocess
import sys

DEFAULT_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def render_png(svg, size):
    png = subprocess.run(
        ["rsvg-convert", "--width", str(size), "--height", str(size), "--format", "png", svg],
        check=True, stdout=subprocess.PIPE).stdout
    if not png.startswith(PNG_SIGNATURE):
        raise ValueError(f"rsvg-convert gave no PNG for size {size}")
    width, height = struct.unpack(">II", png[16:24])
    if (width, height) != (size, size):
        raise ValueError(f"rsvg-convert drew {width}x{height} for size {size}")
    return png


def ico_file(images):
    """The ICO container: a header, one 16-byte entry per image (a size of
    256 is written as 0), then the images in the same order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("svg")
    parser.add_argument("ico")
    parser.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)))
    args = parser.parse_args()
    if shutil.which("rsvg-convert") is None:
        sys.exit("make_icon.py: rsvg-convert is missing (Debian package librsvg2-bin; tools/setup-windows.sh --build)")
    sizes = sorted({int(size) for size in args.sizes.split(",")})
    if any(size < 1 or size > 256 for size in sizes):
        sys.exit("make_icon.py: icon sizes are 1 to 256")
    images = [(size, render_png(args.svg, size)) for size in sizes]
    with open(args.ico, "wb") as out:
        out.write(ico_file(images))


if __name__ == "__main__":
    main()
