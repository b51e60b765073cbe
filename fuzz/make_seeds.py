#!/usr/bin/env python3
# Writes seed archives for the ZIP reader's fuzz target into the folder given as the only argument.
import os
import subprocess
import sys
import tempfile
import zipfile

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

with zipfile.ZipFile(os.path.join(out, 'empty.zip'), 'w') as z:
    pass
with zipfile.ZipFile(os.path.join(out, 'stored.zip'), 'w', zipfile.ZIP_STORED) as z:
    z.writestr('assets/a.bytes', b'alpha' * 3)
    z.writestr('assets/bin/Data/b', b'bin')
    z.writestr('assets/dir/', b'')
    z.writestr('AndroidManifest.xml', b'<manifest/>' * 4, zipfile.ZIP_DEFLATED)
    z.comment = b'seed comment'
with zipfile.ZipFile(os.path.join(out, 'zip64-local.zip'), 'w', zipfile.ZIP_STORED) as z:
    with z.open('assets/c.bytes', 'w', force_zip64=True) as f:
        f.write(b'zip64 local header')
with tempfile.TemporaryDirectory() as tree:
    os.makedirs(os.path.join(tree, 'assets', 'x'))
    with open(os.path.join(tree, 'assets', 'x', 'd.bytes'), 'wb') as f:
        f.write(b'forced zip64')
    subprocess.run(['zip', '-q', '-0', '-fz', '-r', os.path.abspath(os.path.join(out, 'zip64-forced.zip')), 'assets'],
                   cwd=tree, check=True)

# Stored entries whose data would not be their own: sizes past the end of the file, and a local header
# whose extra length moves the data onto the central directory.
def patched(name, patch):
    path = os.path.join(out, name)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:
        for entry in ('a', 'b', 'c'):
            z.writestr('assets/%s.bytes' % entry, entry.encode() * 50)
    data = bytearray(open(path, 'rb').read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo('assets/b.bytes')
        directory = z.start_dir
    central = data.index(b'PK\x01\x02', directory)
    while data[central + 46:central + 46 + len(info.filename)] != info.filename.encode():
        central = data.index(b'PK\x01\x02', central + 4)
    patch(data, central, info.header_offset, directory)
    open(path, 'wb').write(bytes(data))

def past_end(data, central, local, directory):
    data[central + 20:central + 28] = len(data).to_bytes(4, 'little') * 2

def onto_directory(data, central, local, directory):
    name_length = int.from_bytes(data[local + 26:local + 28], 'little')
    data[local + 28:local + 30] = (directory - (local + 30 + name_length)).to_bytes(2, 'little')

patched('size-past-end.zip', past_end)
patched('data-on-directory.zip', onto_directory)
