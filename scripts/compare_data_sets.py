#!/usr/bin/env python3
"""Compares two placeholder data sets built unpacked (build-placeholder --loose): both hold the same
files, every picture has the same width and height, and every other file but the pictures and sounds
(the CSV and talk tables, the marker) is byte for byte the same. Only pixels may differ.

usage: compare_data_sets.py OLD_DIR NEW_DIR
"""
import os
import struct
import sys


def picture_size(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] == b'\x89PNG\r\n\x1a\n':
        return struct.unpack('>II', data[16:24])
    if data[:2] == b'\xff\xd8':
        i = 2
        while i < len(data):
            marker, length = data[i + 1], struct.unpack('>H', data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack('>HH', data[i + 5:i + 9])
                return w, h
            i += 2 + length
        raise ValueError('no frame header in ' + path)
    w, h = struct.unpack('<HH', data[12:16])  # TGA
    return w, h


def files(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def main():
    old_dir, new_dir = sys.argv[1], sys.argv[2]
    old, new = files(old_dir), files(new_dir)
    problems = ['only in old: ' + p for p in sorted(old - new)] + ['only in new: ' + p for p in sorted(new - old)]
    pictures = tables = 0
    for path in sorted(old & new):
        a, b = os.path.join(old_dir, path), os.path.join(new_dir, path)
        ext = os.path.splitext(path)[1].lower()
        if ext in ('.png', '.jpg', '.tga'):
            pictures += 1
            if picture_size(a) != picture_size(b):
                problems.append('%s: %s -> %s' % (path, picture_size(a), picture_size(b)))
        elif ext != '.ogg':
            tables += 1
            if open(a, 'rb').read() != open(b, 'rb').read():
                problems.append(path + ': bytes differ')
    for p in problems:
        print(p)
    print('%d pictures and %d tables compared, %d differences' % (pictures, tables, len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
