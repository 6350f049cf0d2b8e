#!/usr/bin/env python3
"""Converts a text X file to the binary form, optionally compressed.

usage: xfile_convert.py IN.x OUT.x {bin|bzip|tzip}

Numbers written with a '.' or an exponent become float lists, others integer lists; template
declarations are kept. tzip compresses the text unchanged.
"""
import re
import struct
import sys
import uuid
import zlib

TOKEN = re.compile(r'\s+|[,;\[\]()]|//[^\n]*|#[^\n]*|\{|\}|<[^>]*>|"[^"]*"|[^\s{}<>",;\[\]()]+')
NUMBER = re.compile(r'^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$')


def tokens(text):
    pos = 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise SystemExit(f"cannot read at {pos}")
        pos = m.end()
        t = m.group(0)
        if t.isspace() or t in ",;[]()" or t.startswith("//") or t.startswith("#"):
            continue
        yield t


def to_binary(body):
    out = bytearray()
    run, run_float = [], False

    def flush():
        nonlocal run
        if run:
            if run_float:
                out.extend(struct.pack("<HI", 7, len(run)) + struct.pack(f"<{len(run)}f", *run))
            else:
                out.extend(struct.pack("<HI", 6, len(run)) + struct.pack(f"<{len(run)}I", *run))
        run = []

    for t in tokens(body):
        if NUMBER.match(t):
            is_float = "." in t or "e" in t or "E" in t
            if run and is_float != run_float:
                flush()
            run_float = is_float
            run.append(float(t) if is_float else int(t))
            continue
        flush()
        if t == "{":
            out.extend(struct.pack("<H", 10))
        elif t == "}":
            out.extend(struct.pack("<H", 11))
        elif t == "template":
            out.extend(struct.pack("<H", 31))
        elif t.startswith("<"):
            out.extend(struct.pack("<H", 5) + uuid.UUID(t[1:-1]).bytes_le)
        elif t.startswith('"'):
            s = t[1:-1].encode()
            out.extend(struct.pack("<HI", 2, len(s)) + s + struct.pack("<H", 20))
        else:
            s = t.encode()
            out.extend(struct.pack("<HI", 1, len(s)) + s)
    flush()
    return bytes(out)


def compress(body):
    """Chunks of at most 32 KiB, each deflated with the previous chunk as its dictionary."""
    out = bytearray(struct.pack("<I", len(body) + 16))
    previous = b""
    for start in range(0, len(body), 32768):
        chunk = body[start:start + 32768]
        c = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=previous) if previous else zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = b"CK" + c.compress(chunk) + c.flush()
        out.extend(struct.pack("<HH", len(chunk), len(packed)) + packed)
        previous = chunk
    return bytes(out)


def main():
    src, dst, form = sys.argv[1], sys.argv[2], sys.argv[3]
    data = open(src, "rb").read()
    if not data.startswith(b"xof ") or data[8:12] != b"txt ":
        raise SystemExit("input must be a text X file")
    body = data[16:]
    if form == "bin":
        result = b"xof 0303bin 0032" + to_binary(body.decode("latin-1"))
    elif form == "bzip":
        result = b"xof 0303bzip0032" + compress(to_binary(body.decode("latin-1")))
    elif form == "tzip":
        result = b"xof 0303tzip0032" + compress(body)
    else:
        raise SystemExit("form must be bin, bzip or tzip")
    open(dst, "wb").write(result)


if __name__ == "__main__":
    main()
