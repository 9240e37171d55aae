"""Writing what the pipeline makes: text files are rewritten only when their text
changed (so the build's time stamps say what changed), and a picture's SVG is
rasterised at full size, a half and a quarter in one go."""

import os
import subprocess
import sys

# Full size, a half and a quarter: HDR, HD and SD for the pictures, and the scale
# folders 1, 0.5 and 0.25 for the skeleton atlases.
DIVISORS = (1, 2, 4)


def write_if_changed(path, text):
    """Writes text to path atomically unless the file already holds it; True if it wrote."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def raster(svg_path, width, height, outputs):
    """Rasterises svg_path to outputs[i] at (width, height) / DIVISORS[i], all at once.

    Returns 0 when every picture was written, 1 otherwise (each failure is printed)."""
    procs = []
    for out, div in zip(outputs, DIVISORS):
        os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
        procs.append(subprocess.Popen(["rsvg-convert", "-w", str(width // div), "-h", str(height // div),
                                       "-o", out, svg_path]))
    failed = [p.args for p in procs if p.wait() != 0]
    for args in failed:
        print("raster: failed: %s" % " ".join(args), file=sys.stderr)
    return 1 if failed else 0
