#!/usr/bin/env python3
"""Finishes the page's folder once the program and the page's files are in
it: the icons of the installed page (the desktop icon's face, from the same
font and drawing), the service worker with this build's cache name and
file list, and a gzip and a brotli copy beside each file for servers that
send them as they are.

    make_site.py FONT.psf.gz SITE_DIR WORKER_TEMPLATE BROTLI

Everything it writes depends only on its inputs (no times, no names of
the machine), so two builds of the same sources give the same folder.
"""

import gzip
import hashlib
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
import make_icon  # noqa: E402  (the desktop icon's drawing, shared)

WORKER = "service-worker.js"
# Already compressed: a copy would be no smaller.
STORED_AS_THEY_ARE = (".png",)
COMPRESSED = (".gz", ".br")


def icon_pictures(glyph):
    """The page's icons: the face on the whole square, and for launchers
    that cut icons to a shape ("maskable") the face inside the circle that
    every such shape keeps (40% of the size round the centre)."""
    pictures = {f"icon-{size}.png": make_icon.draw(glyph, size) for size in (32, 192, 512)}
    size = 512
    # The largest square whose corners are inside that circle.
    inner = int(0.8 * size / 2 ** 0.5)
    inner -= (size - inner) % 2  # the same margin on every side
    face = make_icon.draw(glyph, inner)
    margin = (size - inner) // 2
    blank = [False] * size
    pictures["icon-maskable-512.png"] = ([blank] * margin +
                                         [[False] * margin + row + [False] * margin for row in face] +
                                         [blank] * margin)
    return pictures


def site_files(site):
    return sorted(name for name in os.listdir(site)
                  if os.path.isfile(os.path.join(site, name)) and not name.endswith(COMPRESSED) and
                  name != WORKER)


def build_name(site, files):
    """A digest of every file's name and bytes: it changes with any file."""
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            content = f.read()
        digest.update(f"{name}\0{len(content)}\0".encode())
        digest.update(content)
    return digest.hexdigest()[:16]


def worker(template, build, files):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for mark in ("@BUILD@", "@FILES@"):
        if mark not in text:
            raise ValueError(f"{template} has no {mark}")
    listed = json.dumps(["./"] + files, indent=2)
    return text.replace("@BUILD@", build).replace("@FILES@", listed).encode("utf-8")


def compress(site, name, brotli):
    path = os.path.join(site, name)
    with open(path, "rb") as f:
        content = f.read()
    # mtime 0 and no file name: the same bytes in, the same copy out.
    make_icon.write_if_changed(path + ".gz", gzip.compress(content, compresslevel=9, mtime=0))
    squeezed = subprocess.run([brotli, "--quality=11", "--stdout", path], check=True,
                              stdout=subprocess.PIPE).stdout
    make_icon.write_if_changed(path + ".br", squeezed)


def main(argv):
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    font, site, template, brotli = argv[1:]
    try:
        glyph = make_icon.face_glyph(font)
        for name, picture in icon_pictures(glyph).items():
            make_icon.write_if_changed(os.path.join(site, name), make_icon.png(picture))
        files = site_files(site)
        make_icon.write_if_changed(os.path.join(site, WORKER),
                                   worker(template, build_name(site, files), files))
        for name in files + [WORKER]:
            if not name.endswith(STORED_AS_THEY_ARE):
                compress(site, name, brotli)
        # Copies of files that are gone would be served in their place.
        for name in os.listdir(site):
            if name.endswith(COMPRESSED) and not os.path.isfile(os.path.join(site, name[:-3])):
                os.remove(os.path.join(site, name))
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print(f"make_site.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
