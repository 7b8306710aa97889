#!/usr/bin/env python3
"""Writes a small agricultural-register backup (.rg3) for the tests, independently of the program.

  make_rg3.py DESCRIPTION.json ARCHIVE

The description is a JSON object with up to three lists of rows (objects by column name; a
column left out is blank), one per table of the backup:

  "volumes":    Volume.dbf        IDVOL, LOCALIT, TIPRA
  "households": Identificare.dbf  IDID, IDVOL, ROL, STRADA1, NR1, BLOC1, SCARA1, APART1, ANULAT
  "members":    Cap1.dbf          IDID, ANUL, RAND, NUME, INIT, PRENUME, CNP, DECEDAT

A list that is left out leaves its table out of the archive. "names" may give other member
names ({"members": "CAP1.DBF"}). Tables are dBASE III files with text in code page 1250 and no
language driver byte, as older programs wrote them; the archive is written by bdk_archive.py.
"""
import datetime
import json
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bdk_archive  # noqa: E402

# name, type, width (numbers have no decimals)
TABLES = {
    "volumes": ("Volume.dbf", [("IDVOL", "N", 10), ("LOCALIT", "C", 40), ("TIPRA", "N", 2)]),
    "households": ("Identificare.dbf", [
        ("IDID", "N", 10), ("IDVOL", "N", 10), ("ROL", "C", 20), ("STRADA1", "C", 40),
        ("NR1", "C", 10), ("BLOC1", "C", 10), ("SCARA1", "C", 10), ("APART1", "C", 10),
        ("ANULAT", "C", 2)]),
    "members": ("Cap1.dbf", [
        ("IDID", "N", 10), ("ANUL", "N", 4), ("RAND", "N", 3), ("NUME", "C", 40),
        ("INIT", "C", 5), ("PRENUME", "C", 40), ("CNP", "C", 13), ("DECEDAT", "C", 2)]),
}


def field_bytes(kind, width, value):
    if value is None:
        return b" " * width
    if kind == "N":
        text = str(int(value)).rjust(width)
        if len(text) > width:
            sys.exit("number %r is wider than %d" % (value, width))
        return text.encode("ascii")
    data = str(value).encode("cp1250")[:width]
    return data.ljust(width, b" ")


def dbf_bytes(columns, rows):
    record_length = 1 + sum(width for _, _, width in columns)
    header_length = 32 + 32 * len(columns) + 1
    today = datetime.date(2024, 1, 1)
    out = bytearray(struct.pack("<BBBBIHH20x", 0x03, today.year - 1900, today.month, today.day,
                                len(rows), header_length, record_length))
    for name, kind, width in columns:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"), kind.encode("ascii"), width, 0)
    out += b"\x0d"
    for row in rows:
        unknown = set(row) - {name for name, _, _ in columns}
        if unknown:
            sys.exit("unknown columns %s" % sorted(unknown))
        out += b" "
        for name, kind, width in columns:
            out += field_bytes(kind, width, row.get(name))
    out += b"\x1a"
    return bytes(out)


def make(description, archive):
    names = description.get("names", {})
    with tempfile.TemporaryDirectory() as folder:
        pairs = []
        for key, (file_name, columns) in TABLES.items():
            if key not in description:
                continue
            path = os.path.join(folder, file_name)
            with open(path, "wb") as f:
                f.write(dbf_bytes(columns, description[key]))
            pairs.append("%s=%s" % (names.get(key, file_name), path))
        bdk_archive.write(archive, pairs)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        make(json.load(f), sys.argv[2])
