"""What the game's window must show of its 800 x 600 drawing area in a window of any size,
worked out here from the scale rule itself, so that screenshots can be checked against it.

The rule: the area as large as the window allows in its own shape, centred, black around
it; a whole scale instead where that is nine tenths of the size that fits, or more (or
always, with whole scales only). At a whole scale every window pixel is the area pixel
under it. At any other size a window pixel is the mix of the area pixels it covers, each
by the share of the window pixel it covers, worked out here in floating point from the
pixels' edges: the game's own rounding may differ by a step or two in a mixed pixel, never
in one that lies within a single area pixel.
"""

import numpy
from PIL import Image

AREA_WIDTH = 800
AREA_HEIGHT = 600
# How far a mixed pixel may lie from the exact mix, in each channel.
MIX_TOLERANCE = 2


def layout(window_width, window_height, area_width=AREA_WIDTH, area_height=AREA_HEIGHT,
           whole_scales_only=False):
    """(left, top, width, height) of the area in a window of this size."""
    scale = min(window_width // area_width, window_height // area_height)
    if window_width * area_height <= window_height * area_width:
        fitted = (window_width, max(1, window_width * area_height // area_width))
    else:
        fitted = (max(1, window_height * area_width // area_height), window_height)
    if scale > 0 and (whole_scales_only or 10 * scale * area_width >= 9 * fitted[0]):
        width, height = area_width * scale, area_height * scale
    else:
        width, height = fitted
    return (window_width - width) // 2, (window_height - height) // 2, width, height


def is_whole_scale(window_width, window_height, whole_scales_only=False):
    width = layout(window_width, window_height, whole_scales_only=whole_scales_only)[2]
    return width % AREA_WIDTH == 0


def _taps(size, area_size):
    """For each of `size` window pixels along a side, the area pixels it covers and their
    shares of it, as (indices, shares) arrays of taps x size, and whether it lies within
    one area pixel."""
    step = area_size / size
    begin = numpy.arange(size, dtype=numpy.float64) * step
    end = begin + step
    first = numpy.floor(begin + 1e-9)
    taps = int(numpy.max(numpy.ceil(end - 1e-9) - first))
    indices, shares = [], []
    for k in range(taps):
        pixel = first + k
        overlap = numpy.clip(numpy.minimum(pixel + 1, end) - numpy.maximum(pixel, begin), 0, None)
        indices.append(numpy.clip(pixel, 0, area_size - 1).astype(numpy.intp))
        shares.append(overlap / step)
    shares = numpy.array(shares)
    single = (shares > 1e-9).sum(axis=0) == 1
    return numpy.array(indices), shares, single


def expected_mix(area, window_width, window_height, whole_scales_only=False):
    """The exact picture (a height x width x 3 float array) and a mask of the pixels that
    must be exact (those within one area pixel, and the black around the area)."""
    left, top, width, height = layout(window_width, window_height, area.width, area.height, whole_scales_only)
    source = numpy.asarray(area.convert("RGB"), dtype=numpy.float64)
    row_indices, row_shares, single_rows = _taps(height, area.height)
    column_indices, column_shares, single_columns = _taps(width, area.width)
    across = sum(source[:, i, :] * s[None, :, None] for i, s in zip(column_indices, column_shares))
    shown = sum(across[i, :, :] * s[:, None, None] for i, s in zip(row_indices, row_shares))
    picture = numpy.zeros((window_height, window_width, 3))
    exact = numpy.ones((window_height, window_width), dtype=bool)
    picture[top:top + height, left:left + width] = shown
    exact[top:top + height, left:left + width] = single_rows[:, None] & single_columns[None, :]
    return picture, exact


def expected_view(area, window_width, window_height, whole_scales_only=False):
    """The window as it must look, each mixed pixel rounded: an RGB image."""
    picture, _ = expected_mix(area, window_width, window_height, whole_scales_only)
    return Image.fromarray(numpy.rint(picture).astype(numpy.uint8), "RGB")


def view_difference(shot, area, whole_scales_only=False):
    """None when the screenshot of a whole window shows `area` by the rule; otherwise the
    first wrong pixel, what it shows and what the rule wants, and the share of the window
    that is right."""
    picture, exact = expected_mix(area, shot.width, shot.height, whole_scales_only)
    seen = numpy.asarray(shot.convert("RGB"), dtype=numpy.float64)
    off = numpy.abs(seen - picture).max(axis=2)
    wrong = numpy.where(exact, off > 1e-6, off > MIX_TOLERANCE + 1e-6)
    if not wrong.any():
        return None
    y, x = (int(i) for i in numpy.argwhere(wrong)[0])
    right = 1 - wrong.mean()
    return (x, y), tuple(int(v) for v in seen[y, x]), tuple(round(float(v), 1) for v in picture[y, x]), right


def close_fraction(a, b, tolerance=MIX_TOLERANCE):
    """The share of pixels of two equally sized RGB images within `tolerance` in every channel."""
    first = numpy.asarray(a.convert("RGB"), dtype=numpy.int16)
    second = numpy.asarray(b.convert("RGB"), dtype=numpy.int16)
    return float((numpy.abs(first - second).max(axis=2) <= tolerance).mean())


def area_pixel_under(point, window_size, whole_scales_only=False):
    """The area pixel that the centre of a window pixel falls on (one on the line between
    two goes to the left or upper one)."""
    left, top, width, height = layout(*window_size, whole_scales_only=whole_scales_only)

    def along(offset, area_size, size):
        # ceil((2 offset + 1) area_size / (2 size)) - 1, in whole numbers
        return -((-(2 * offset + 1) * area_size) // (2 * size)) - 1
    return along(point[0] - left, AREA_WIDTH, width), along(point[1] - top, AREA_HEIGHT, height)


def window_point_over(area_point, window_size, whole_scales_only=False):
    """A window pixel whose centre lies on the centre of an area pixel, or nearest to it."""
    left, top, width, height = layout(*window_size, whole_scales_only=whole_scales_only)
    return (left + int((area_point[0] + 0.5) * width / AREA_WIDTH),
            top + int((area_point[1] + 0.5) * height / AREA_HEIGHT))


def area_at_centres(shot, whole_scales_only=False):
    """The 800 x 600 area read back from a screenshot of a whole window: each area pixel
    from the window pixel under its centre. Where the area is shown 1.5 times or more,
    that window pixel lies within the area pixel, so the picture comes back exactly, and a
    row or column the window lost would show as its neighbour."""
    left, top, width, height = layout(*shot.size, whole_scales_only=whole_scales_only)
    xs = left + ((numpy.arange(AREA_WIDTH) + 0.5) * width / AREA_WIDTH).astype(numpy.intp)
    ys = top + ((numpy.arange(AREA_HEIGHT) + 0.5) * height / AREA_HEIGHT).astype(numpy.intp)
    pixels = numpy.asarray(shot.convert("RGB"))
    return Image.fromarray(numpy.ascontiguousarray(pixels[ys[:, None], xs[None, :]]), "RGB")


def linear_view_difference(shot, area, ignore=None):
    """As view_difference, for a picture scaled by a graphics card's linear filter rather
    than by the game's mixing: exact where a window pixel lies within one area pixel or the
    area is at a whole scale, and elsewhere never outside the colours of the area pixels
    the window pixel covers (a filter only mixes those), most within MIX_TOLERANCE of the
    exact mix. `ignore`, a box (left, top, right, bottom), is left out. None when it holds,
    else the first wrong pixel, what it shows, and the bounds."""
    left, top, width, height = layout(*shot.size, area.width, area.height)
    picture, exact = expected_mix(area, *shot.size)
    seen = numpy.asarray(shot.convert("RGB"), dtype=numpy.float64)
    source = numpy.asarray(area.convert("RGB"), dtype=numpy.float64)
    row_indices, row_shares, _ = _taps(height, area.height)
    column_indices, column_shares, _ = _taps(width, area.width)

    def bound(pick):
        across = pick(numpy.where(s[None, :, None] > 1e-9, source[:, i, :], numpy.nan)
                      for i, s in zip(column_indices, column_shares))
        return pick(numpy.where(s[:, None, None] > 1e-9, across[i, :, :], numpy.nan)
                    for i, s in zip(row_indices, row_shares))
    low = numpy.zeros_like(picture)
    high = numpy.zeros_like(picture)
    low[top:top + height, left:left + width] = bound(lambda arrays: numpy.fmin.reduce(list(arrays)))
    high[top:top + height, left:left + width] = bound(lambda arrays: numpy.fmax.reduce(list(arrays)))
    outside = ((seen < low - 1) | (seen > high + 1)).any(axis=2)
    wrong = numpy.where(exact, numpy.abs(seen - picture).max(axis=2) > 1e-6, outside)
    if ignore is not None:
        wrong[ignore[1]:ignore[3], ignore[0]:ignore[2]] = False
    close = (numpy.abs(seen - picture).max(axis=2) <= MIX_TOLERANCE + 1e-6)[~exact]
    if not wrong.any() and (close.size == 0 or close.mean() >= 0.95):
        return None
    if not wrong.any():
        return None, None, f"only {close.mean():.3f} of the mixed pixels within {MIX_TOLERANCE} of the mix", None
    y, x = (int(i) for i in numpy.argwhere(wrong)[0])
    return (x, y), tuple(int(v) for v in seen[y, x]), (tuple(low[y, x]), tuple(high[y, x])), 1 - wrong.mean()
