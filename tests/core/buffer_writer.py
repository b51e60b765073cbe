#!/usr/bin/python3
# An independent writer of the framework's byte-buffer files, for the tests to read back: a value sequence,
# a binary and a text language file, and one table as a binary image and as text with CR LF and LF line ends.
# Usage: buffer_writer.py OUTPUT_FOLDER
import os
import struct
import sys


class Writer:
    """Little-endian scalars, big-endian prefix-coded lengths, UTF-16LE strings, cached strings."""

    def __init__(self):
        self.out = bytearray()
        self.cached = {}

    def raw(self, data):
        self.out += data

    def pack(self, fmt, value):
        self.out += struct.pack('<' + fmt, value)

    def length(self, n):
        if n < 0x80:
            self.out += bytes([0x80 | n])
        elif n < 0x4000:
            self.out += struct.pack('>H', n + 0x4000)
        else:
            self.out += struct.pack('>I', n + 0x20000000)

    def string(self, text):
        units = text.encode('utf-16-le')
        self.length(len(units) // 2)
        self.out += units

    def cached_string(self, text):
        if text == '':
            self.out += b'\x00\x80'
        elif text in self.cached:
            self.out += b'\x01' + struct.pack('<i', self.cached[text])
        else:
            self.out += b'\x00'
            self.cached[text] = len(self.out)
            self.string(text)


def write_values(path):
    w = Writer()
    w.pack('B', 200)
    w.pack('b', -100)
    w.pack('?', True)
    w.pack('H', 0x20AC)          # a UTF-16 code unit
    w.pack('h', -12345)
    w.pack('H', 65535)
    w.pack('i', -2000000000)
    w.pack('I', 4000000000)
    w.pack('q', -9000000000000000000)
    w.pack('Q', 18000000000000000000)
    w.pack('f', 3.25)
    w.pack('d', -0.1)
    for n in (0, 127, 128, 16383, 16384, 536870911):
        w.length(n)
    w.string('Grüße, 世界 \U0001F600')
    w.string('')
    w.cached_string('alpha')
    w.cached_string('')
    w.cached_string('beta')
    w.cached_string('alpha')
    w.cached_string('beta')
    bits = '1011000001'           # 10 bits: two bytes
    w.pack('i', len(bits))
    data = bytearray(len(bits) // 8 + 1)
    for i, c in enumerate(bits):
        if c == '1':
            data[i // 8] |= 1 << (i % 8)
    w.length(len(data))
    w.raw(data)
    open(path, 'wb').write(w.out)


def write_languages(folder):
    entries = [('@hello', 'Hello {0}'), ('@bye', 'Bye\\nnow'), ('@same', 'Hello {0}'), ('@ümlaut', 'Ärger 😀')]
    w = Writer()
    w.pack('i', len(entries))
    for key, value in entries:
        w.string(key)
        w.cached_string(value)
    open(os.path.join(folder, 'lang.bin'), 'wb').write(w.out)
    text = '# heading, ignored\r\n@hello=Hi {0}\n\n@eq=a=b=c\r@multi=one\\ntwo\r\nplain=ignored\n@empty=\n@ümlaut=Ärger 😀\n'
    open(os.path.join(folder, 'lang.txt'), 'wb').write(text.encode('utf-8'))


# The table: columns in image order (the image adds "legacy", which the row class lacks, in the middle).
COLUMNS = [('id', 'Int64', 0), ('hp', 'Int32', 0), ('name', 'String', 0), ('legacy', 'Int32', 1),
           ('skills', 'Int32', 1), ('grid', 'Int32', 2), ('speed', 'Double', 0), ('flag', 'Boolean', 0),
           ('tag', 'Char', 0), ('big', 'UInt64', 0)]
ROWS = [
    # id, hp, name, legacy, skills, grid, speed, flag, tag, big
    (1001, 10, 'Knight', [7, 8], [1, 2, 3], [[1, 2], [3]], 1.5, True, 'K', 18446744073709551615),
    (-5, -1, '@hello', [], [], [], -0.25, False, 'é', 0),
    (7, 300000, 'Knight', [9], [42], [[4], [5, 6, 7]], 1e300, True, 'z', 12345678901234),
]


def write_value(w, kind, depth, value):
    if depth > 0:
        w.length(len(value))
        for element in value:
            write_value(w, kind, depth - 1, element)
        return
    if kind == 'Int32':
        w.pack('i', value)
    elif kind == 'Int64':
        w.pack('q', value)
    elif kind == 'UInt64':
        w.pack('Q', value)
    elif kind == 'Double':
        w.pack('d', value)
    elif kind == 'Boolean':
        w.pack('?', value)
    elif kind == 'Char':
        w.pack('H', ord(value))
    elif kind == 'String':
        w.cached_string(value)


def write_image(path):
    w = Writer()
    w.length(len(COLUMNS))
    for name, kind, _ in COLUMNS:
        w.string(name)
        w.cached_string(kind)
    w.length(len(ROWS))
    for row in ROWS:
        w.pack('q', row[0])
        a_at = len(w.out)
        w.raw(b'\x00\x00\x00\x00')  # a and b, filled in below
        offsets = []
        start = len(w.out)
        for (name, kind, depth), value in zip(COLUMNS[1:], row[1:]):
            offsets.append(len(w.out))
            write_value(w, kind, depth, value)
        a = len(w.out) - start
        table_at = len(w.out)
        for offset in offsets:
            w.length(offset)
        b = len(w.out) - table_at
        w.out[a_at:a_at + 4] = struct.pack('<hh', a, b)
    # The stored LZ4 wrap: both lengths equal, the bytes as they are.
    open(path, 'wb').write(struct.pack('<II', len(w.out), len(w.out)) + w.out)


def text_cell(kind, depth, value):
    if depth == 2:
        return '|'.join(text_cell(kind, 1, row) for row in value)
    if depth == 1:
        return '#'.join(text_cell(kind, 0, element) for element in value)
    if kind == 'Boolean':
        return 'True' if value else 'False'
    if kind == 'Double':
        return repr(value)
    return str(value)


def write_texts(folder):
    columns = [c for c in COLUMNS if c[0] != 'legacy']
    for name, end in (('table_crlf.tsv', '\r\n'), ('table_lf.tsv', '\n')):
        lines = ['\t'.join('heading ' + c[0] for c in columns),
                 '\t'.join(c[1] + '[]' * c[2] for c in columns),
                 '\t'.join(c[0] for c in columns)]
        for row in ROWS:
            values = [v for c, v in zip(COLUMNS, row) if c[0] != 'legacy']
            cells = [text_cell(c[1], c[2], v) for c, v in zip(columns, values)]
            lines.append('\t'.join(cells))
        open(os.path.join(folder, name), 'wb').write((end.join(lines) + end).encode('utf-8'))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_values(os.path.join(folder, 'values.bin'))
    write_languages(folder)
    write_image(os.path.join(folder, 'table.lz4'))
    write_texts(folder)


if __name__ == '__main__':
    main()
