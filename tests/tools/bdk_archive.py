#!/usr/bin/env python3
"""An independent reader and writer of backup archives (.bdk, .rg3), for the tests.

An archive is a little-endian int32 member count, then per member: int32 name length, the
name in code page 1250, int32 size, and the file as one zlib stream (level 9).

  bdk_archive.py write ARCHIVE NAME=FILE...   stores FILE under NAME (NAME may be hostile)
  bdk_archive.py read ARCHIVE FOLDER          writes each member into FOLDER under its bare
                                              name and prints "name<TAB>size" per member
"""
import os
import struct
import sys
import zlib


def write(archive, pairs):
    with open(archive, "wb") as out:
        out.write(struct.pack("<i", len(pairs)))
        for pair in pairs:
            name, path = pair.split("=", 1)
            data = open(path, "rb").read()
            encoded = name.encode("cp1250")
            out.write(struct.pack("<i", len(encoded)))
            out.write(encoded)
            out.write(struct.pack("<i", len(data)))
            out.write(zlib.compress(data, 9))


def read(archive, folder):
    data = open(archive, "rb").read()
    (count,) = struct.unpack_from("<i", data, 0)
    pos = 4
    for _ in range(count):
        (length,) = struct.unpack_from("<i", data, pos)
        pos += 4
        name = data[pos:pos + length].decode("cp1250")
        pos += length
        (size,) = struct.unpack_from("<i", data, pos)
        pos += 4
        inflater = zlib.decompressobj()
        content = inflater.decompress(data[pos:])
        if not inflater.eof or len(content) != size:
            sys.exit("member %s: bad stream" % name)
        pos = len(data) - len(inflater.unused_data)
        bare = name.replace("\\", "/").split("/")[-1]
        with open(os.path.join(folder, bare), "wb") as f:
            f.write(content)
        print("%s\t%d" % (name, size))
    if pos != len(data):
        sys.exit("trailing bytes after the last member")


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 4 and sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
