"""The 32-bit BMP writer of the texture generators."""
import struct


def clamp(v):
    return max(0, min(255, int(v)))


def bmp(pixel, size):
    """A bottom-up size x size 32-bit BMP of pixel(x, y) -> (r, g, b, a), with a BITMAPV4 header
    carrying the alpha mask."""
    rows = []
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            r, g, b, a = pixel(x, y)
            row += bytes((clamp(b), clamp(g), clamp(r), clamp(a)))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 108, size, size, 1, 32, 3, len(pixels), 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    info += struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)  # sRGB; end points and gamma unused
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels
