"""One sheet with every HD picture on a mid-grey ground and its path under it,
so the whole set can be reviewed at a glance."""

import base64
import os
import struct
import subprocess

from . import catalog, font, svg

CELL_W, CELL_H, COLS = 240, 210, 8
IMAGE_BOX = (220, 168)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def build(resources, out_png):
    pics = catalog.pictures()
    rows = (len(pics) + COLS - 1) // COLS
    width, height = COLS * CELL_W, rows * CELL_H + 20
    body = [svg.rect(0, 0, width, height, fill=svg.grey(0.5))]
    for i, pic in enumerate(pics):
        col, row = i % COLS, i // COLS
        x0, y0 = col * CELL_W, row * CELL_H + 10
        path = os.path.join(resources, "HD", pic.path)
        w, h = png_size(path)
        k = min(1.0, IMAGE_BOX[0] / w, IMAGE_BOX[1] / h)
        dw, dh = w * k, h * k
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        body.append(svg.rect(x0 + 10, y0, IMAGE_BOX[0], IMAGE_BOX[1], fill=svg.grey(0.46)))
        body.append('<image x="%s" y="%s" width="%s" height="%s" href="data:image/png;base64,%s"/>'
                    % (svg.fmt(x0 + 10 + (IMAGE_BOX[0] - dw) / 2), svg.fmt(y0 + (IMAGE_BOX[1] - dh) / 2),
                       svg.fmt(dw), svg.fmt(dh), data))
        label = "%s  %dx%d%s" % (pic.path, w, h, "  tinted" if pic.tinted else "")
        size = font.fit_size(label, CELL_W - 12, 12, "Regular")
        body.append(svg.path(font.text_path(label, x0 + CELL_W / 2, y0 + IMAGE_BOX[1] + 16, size, "Regular"),
                             fill="#fff"))
    doc = svg.document(width, height, body)
    tmp = out_png + ".svg"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(doc)
    subprocess.run(["rsvg-convert", "-o", out_png, tmp], check=True)
    os.remove(tmp)
