#!/usr/bin/env python3
"""Writes the demo's sound effects into content/sounds/ (16-bit mono PCM at 11025 Hz).

The files are committed; run this only to change them: python3 tools/make-sounds.py
"""
import math
import os
import struct

RATE = 11025
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")


class Noise:
    """A fixed pseudo-random sequence, so the files come out the same every time."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def envelope(i, n, attack=0.005, decay=4.0):
    t = i / RATE
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-decay * i / n)


def click(n):
    return [math.sin(2 * math.pi * 1800 * i / RATE) * envelope(i, n, 0.001, 6.0) for i in range(n)]


def shot(n):
    noise = Noise(7)
    return [(0.7 * noise.next() + 0.3 * math.sin(2 * math.pi * 90 * i / RATE)) *
            envelope(i, n, 0.002, 5.0) for i in range(n)]


def impact(n):
    noise = Noise(11)
    low = 0.0
    out = []
    for i in range(n):
        low += 0.2 * (noise.next() - low)  # muffled
        out.append((2.5 * low + 0.5 * math.sin(2 * math.pi * 60 * i / RATE)) * envelope(i, n, 0.001, 7.0))
    return out


def step(n):
    noise = Noise(3)
    low = 0.0
    out = []
    for i in range(n):
        low += 0.1 * (noise.next() - low)
        out.append(3.0 * low * envelope(i, n, 0.004, 8.0))
    return out


def pickup(n):
    out = []
    for i in range(n):
        freq = 660 if i < n // 2 else 990
        out.append(0.6 * math.sin(2 * math.pi * freq * i / RATE) * envelope(i, n, 0.003, 2.0))
    return out


def wind(n):
    """Loops without a seam: the noise is faded across the loop point."""
    noise = Noise(5)
    low = 0.0
    raw = []
    for _ in range(n):
        low += 0.03 * (noise.next() - low)
        raw.append(4.0 * low)
    fade = RATE // 10
    out = raw[:]
    for i in range(fade):
        w = i / fade
        out[i] = raw[i] * w + raw[n - fade + i] * (1 - w)
    return out[: n - fade]


def write(name, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 20000)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(OUT, name + ".wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def main():
    os.makedirs(OUT, exist_ok=True)
    sounds = {
        "click": click(int(0.04 * RATE)),
        "shot": shot(int(0.25 * RATE)),
        "impact": impact(int(0.2 * RATE)),
        "step": step(int(0.12 * RATE)),
        "pickup": pickup(int(0.2 * RATE)),
        "wind": wind(int(0.6 * RATE)),
    }
    for name, samples in sounds.items():
        write(name, samples)


if __name__ == "__main__":
    main()
