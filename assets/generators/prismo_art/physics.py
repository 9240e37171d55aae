"""The shape file: the playfield bodies as a property list in the units the
game's shape loader reads (HDR picture pixels about the picture's centre, y up)."""

from xml.sax.saxutils import escape

from . import geom


def _num(v):
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def _point(p):
    return "{%s,%s}" % (_num(p[0]), _num(p[1]))


def local_polygons(body):
    """The body's pieces in picture pixels about the centre, counter-clockwise."""
    return [geom.ccw([body.part.to_local(q) for q in poly]) for poly in body.polys]


def plist(bodies):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "  <key>bodies</key>", "  <dict>"]
    for name, body in bodies.items():
        out += ["    <key>%s</key>" % escape(name), "    <dict>",
                "      <key>anchorpoint</key>", "      <string>{0.5,0.5}</string>",
                "      <key>fixtures</key>", "      <array>", "        <dict>"]
        fields = [("filter_categoryBits", "integer", body.category),
                  ("filter_groupIndex", "integer", 0),
                  ("filter_maskBits", "integer", body.mask),
                  ("friction", "real", body.friction),
                  ("density", "real", body.density),
                  ("restitution", "real", body.restitution)]
        for key, kind, value in fields:
            out.append("          <key>%s</key><%s>%s</%s>" % (key, kind, _num(value), kind))
        out.append("          <key>isSensor</key><%s/>" % ("true" if body.sensor else "false"))
        out.append("          <key>fixture_type</key><string>POLYGON</string>")
        out += ["          <key>polygons</key>", "          <array>"]
        for poly in local_polygons(body):
            out.append("            <array>" + "".join("<string>%s</string>" % _point(q) for q in poly)
                       + "</array>")
        out += ["          </array>", "        </dict>", "      </array>", "    </dict>"]
    out += ["  </dict>", "  <key>metadata</key>", "  <dict>",
            "    <key>format</key><integer>1</integer>",
            "    <key>units</key><string>HDR picture pixels about the picture centre, y up</string>",
            "  </dict>", "</dict>", "</plist>", ""]
    return "\n".join(out)
