"""Every picture the game loads, gathered from the modules that draw them."""

import functools

from . import effects, playfield, skins, ui


@functools.lru_cache(maxsize=None)
def _all():
    pics = []
    for module in (playfield, effects, skins, ui):
        pics.extend(module.pictures())
    paths = [p.path for p in pics]
    dup = {p for p in paths if paths.count(p) > 1}
    if dup:
        raise ValueError("pictures drawn twice: %s" % ", ".join(sorted(dup)))
    return tuple(pics)


def pictures():
    return list(_all())
