#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: real reply frames for each command the
tool sends (short and long address, good and refused, with echoes and trailing bytes),
and number texts. Run from this folder; the corpus is committed, so this is needed only
to change the seeds. Inputs that once broke a property are added to the corpus by hand."""
import os, struct

COMMANDS = [0, 3, 6, 11, 12, 13, 17, 18, 21, 33, 48, 128, 129, 130, 131, 132, 133, 135, 150, 160]
LONG = bytes([0xA6, 0x06, 0x12, 0x34, 0x56])

def frame(cmd, data, long=False, rc=0, status=0, preambles=5, delim=None):
    body = bytes([delim if delim is not None else (0x86 if long else 0x06)])
    body += (LONG if long else bytes([0x80]))
    payload = bytes([rc, status]) + data
    body += bytes([cmd, len(payload)]) + payload
    check = 0
    for b in body:
        check ^= b
    return b"\xff" * preambles + body + bytes([check])

def f32(v): return struct.pack(">f", v)
def i32(v): return struct.pack(">i", v)

DATA = {
    0: bytes([0xFE, 0x06, 0x12, 5, 7, 1, 1, 2, 8, 0, 0x34, 0x56, 0x78, 5]),
    11: bytes([0xFE, 0x06, 0x12, 5, 7, 1, 1, 2, 8, 0, 0x34, 0x56, 0x78, 5]),
    21: bytes([0xFE, 0x06, 0x12, 5, 7, 1, 1, 2, 8, 0, 0x34, 0x56, 0x78, 5]),
    3: f32(12.0) + bytes([39]) + f32(50.5) + bytes([57]) + f32(1.2) + bytes([7]) + f32(3.4) + bytes([7]) + f32(5.6),
    6: bytes([3]),
    12: bytes(24),
    13: bytes(21),
    17: bytes(24),
    18: bytes(21),
    33: bytes([0, 57]) + f32(50.0) + bytes([1, 7]) + f32(2.5) + bytes([2, 7]) + f32(1.0) + bytes([3, 7]) + f32(0.5),
    48: bytes(9),
    128: bytes([0, 26]) + f32(0.5),
    129: bytes([0, 26]) + f32(0.5),
    130: bytes([0, 26]) + i32(1),
    131: bytes([0, 26]) + i32(1),
    132: bytes([0, 26, 2]),
    133: bytes([0, 26, 2]),
    135: bytes([0, 26]) + b"PELVO TEST  1234",
    150: bytes([1]),
    160: bytes(range(1, 33)),
}

def seed(cmd, form, *replies):
    out = bytes([COMMANDS.index(cmd), form])
    for r in replies:
        out += bytes([min(len(r), 255)]) + r[:255]
    return out

def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)

for cmd in COMMANDS:
    d = DATA[cmd]
    write("corpus/reply", f"c{cmd:03d}-short", seed(cmd, 0, frame(cmd, d)))
    write("corpus/reply", f"c{cmd:03d}-long", seed(cmd, 1, frame(cmd, d, long=True)))
write("corpus/reply", "c129-not-implemented", seed(129, 1, frame(129, bytes([0, 26]), long=True, rc=64)))
write("corpus/reply", "c129-comm-error", seed(129, 1, frame(129, b"", long=True, rc=0x88)))
write("corpus/reply", "c130-echo-then-reply", seed(130, 3, frame(130, DATA[130], long=True, delim=0x82)
                                                     + frame(130, DATA[130], long=True)))
write("corpus/reply", "c129-trailing", seed(129, 1, frame(129, DATA[129], long=True) + b"\xff\xff\x00\xff\x06"))
write("corpus/reply", "c129-stream-first", seed(129, 1, frame(160, DATA[160], long=True), frame(129, DATA[129], long=True)))
write("corpus/reply", "c160-then-restart", seed(160, 1, frame(160, bytes([0x02, 0x41]) + DATA[160][2:], long=True),
                                                  frame(150, DATA[150], long=True)))
write("corpus/reply", "c128-mono-twin", seed(128, 1, frame(128, bytes([0, 32]) + f32(1.5), long=True),
                                              frame(128, bytes([0, 31]) + f32(1.5), long=True)))
write("corpus/reply", "c129-bad-check", seed(129, 1, frame(129, DATA[129], long=True)[:-1] + b"\x00"))
write("corpus/reply", "c129-cut", seed(129, 1, frame(129, DATA[129], long=True)[:12]))
write("corpus/reply", "c000-silent", seed(0, 0))

texts = ["0", "-1", " 12.5", "12,5", "1.234,5", "1,234.5", "1e38", "1e39", "-1e400", "&H7FFF", "&O777",
         "nan", "inf", "", " ", "12.5.6", "\u066b", "1\u066b5", "65535", "65536", "-2147483649", "0.0000001",
         "٣٫٥", "+", "-", ".", ",", "1d5", "&HFFFFFFFFFF", "12 34"]
for i, t in enumerate(texts):
    write("corpus/texts", f"t{i:02d}", t.encode("utf-8"))
