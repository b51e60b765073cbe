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
