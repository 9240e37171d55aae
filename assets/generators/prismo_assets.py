#!/usr/bin/env python3
"""The art pipeline's one entry point; the build calls it, and so can you.

  prismo_assets.py manifest             pictures as "path width height" (HDR pixels)
  prismo_assets.py sounds               the sound names
  prismo_assets.py svg DIR              writes every picture's SVG under DIR (only changed files)
  prismo_assets.py raster SVG W H OUT_HDR OUT_HD OUT_SD   one picture at the three resolutions
  prismo_assets.py physics FILE         writes the shape file
  prismo_assets.py sound NAME FILE      synthesises one sound as MP3
  prismo_assets.py contact-sheet RESOURCES FILE   HD pictures on one sheet
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from prismo_art import catalog  # noqa: E402
from prismo_art.output import raster, write_if_changed  # noqa: E402


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    cmd, args = argv[1], argv[2:]
    if cmd == "manifest":
        for pic in catalog.pictures():
            print("%s %d %d" % (pic.path, pic.width, pic.height))
    elif cmd == "sounds":
        from prismo_art import sounds
        for name in sounds.names():
            print(name)
    elif cmd == "svg":
        out_dir = args[0]
        changed = 0
        for pic in catalog.pictures():
            changed += write_if_changed(os.path.join(out_dir, pic.path[:-4] + ".svg"), pic.svg())
        print("svg: %d of %d pictures changed" % (changed, len(catalog.pictures())))
    elif cmd == "raster":
        return raster(args[0], int(args[1]), int(args[2]), args[3:6])
    elif cmd == "physics":
        from prismo_art import physics, playfield
        write_if_changed(args[0], physics.plist(playfield.bodies()))
    elif cmd == "sound":
        from prismo_art import sounds
        sounds.build(args[0], args[1])
    elif cmd == "contact-sheet":
        from prismo_art import contact_sheet
        contact_sheet.build(args[0], args[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
