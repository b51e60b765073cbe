#!/usr/bin/env python3
"""A scripted HTTP/1.1 server on loopback that misbehaves on purpose, for the update's tests.

  hostile_peer.py --root DIR --log FILE [--deadline SECONDS]

Listens on 127.0.0.1 (an ephemeral port, printed as "PORT <n>") and serves the files under DIR. The first
segment of a request's path names how it answers; the rest is the file's path under DIR
("/corrupt/ui/a.bytes" answers DIR/ui/a.bytes in the mode "corrupt"). A "." and what follows it in that
segment only names the server, so one peer stands for several ("/ok.1/", "/ok.2/"):

  ok            the file (404 when missing), keep-alive; "Range: bytes=N-" gives 206 from N, or 416 past the end
  norange       the whole file with 200, whatever Range asks
  badrange      a Range request gets 206 with a Content-Range from byte 1; without Range as "ok"
  corrupt       the file's length with every byte inverted
  close         reads the request and closes the connection without an answer
  short         Content-Length of the file, half of it sent, then the connection closed
  long          the file and 64 MiB more, with a Content-Length of all of it
  endless       a Content-Length of 1 TiB and bytes without end
  chunked       a chunked body of 64 KiB chunks without end
  trickle-head  the answer's head one byte per 200 ms, then the file
  trickle-body  the head at once, then the file one byte per 20 ms

Every request appends "<segment> <path> <Range or ->" to the log when it arrives, and
"end <segment> <path> <status> <body bytes sent>" when its answer ends (done, refused by the client, or
closed); each line is flushed at once. The peer exits by itself after --deadline seconds (default 60).
"""
import argparse
import asyncio
import os
import re
import signal
import sys
import urllib.parse

BLOCK = 64 * 1024
LONGER = 64 << 20  # what "long" sends past the file


class Log:
    def __init__(self, path):
        self.file = open(path, "a", buffering=1)

    def line(self, text):
        self.file.write(text + "\n")
        self.file.flush()


async def read_head(reader):
    """The request line and headers (lower-case names), or None once the client closed."""
    try:
        head = await reader.readuntil(b"\r\n\r\n")
    except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError):
        return None
    lines = head.decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) < 2:
        return None
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        if name:
            headers[name.strip().lower()] = value.strip()
    return parts[1], headers


def head_bytes(status, reason, headers):
    text = "HTTP/1.1 %d %s\r\n" % (status, reason)
    for name, value in headers:
        text += "%s: %s\r\n" % (name, value)
    return (text + "\r\n").encode("latin-1")


class Answer:
    """One request's answer; counts the body bytes it wrote."""

    def __init__(self, writer):
        self.writer = writer
        self.status = 0
        self.sent = 0

    async def write(self, data, body=True):
        self.writer.write(data)
        await self.writer.drain()
        if body:
            self.sent += len(data)

    async def head(self, status, reason, headers):
        self.status = status
        await self.write(head_bytes(status, reason, headers), body=False)


async def answer(mode, data, headers, out):
    """Writes the answer of `mode` for the file bytes `data` (None: missing). False: close the connection."""
    requested = headers.get("range", "")
    if mode in ("endless", "chunked"):
        if mode == "endless":
            await out.head(200, "OK", [("Content-Length", str(1 << 40))])
            block = b"e" * BLOCK
        else:
            await out.head(200, "OK", [("Transfer-Encoding", "chunked")])
            block = b"%x\r\n" % BLOCK + b"c" * BLOCK + b"\r\n"
        while True:
            await out.write(block)
    if mode == "close":
        return False
    if data is None:
        await out.head(404, "Not Found", [("Content-Length", "0")])
        return True
    if mode == "corrupt":
        data = bytes(b ^ 0xFF for b in data)
    if mode == "long":
        await out.head(200, "OK", [("Content-Length", str(len(data) + LONGER))])
        await out.write(data)
        for _ in range(LONGER // BLOCK):
            await out.write(b"x" * BLOCK)
        return True
    match = re.fullmatch(r"bytes=(\d+)-", requested)
    if match and mode in ("ok", "badrange"):
        start = int(match.group(1)) if mode == "ok" else 1
        if start >= len(data):
            await out.head(416, "Range Not Satisfiable", [("Content-Range", "bytes */%d" % len(data)),
                                                          ("Content-Length", "0")])
            return True
        await out.head(206, "Partial Content", [("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data))),
                                                ("Content-Length", str(len(data) - start))])
        await out.write(data[start:])
        return True
    if mode == "trickle-head":
        for byte in head_bytes(200, "OK", [("Content-Length", str(len(data)))]):
            await out.write(bytes([byte]), body=False)
            await asyncio.sleep(0.2)
        out.status = 200
        await out.write(data)
        return True
    await out.head(200, "OK", [("Content-Length", str(len(data)))])
    if mode == "short":
        await out.write(data[: len(data) // 2])
        return False
    if mode == "trickle-body":
        for byte in data:
            await out.write(bytes([byte]))
            await asyncio.sleep(0.02)
        return True
    await out.write(data)
    return True


async def serve(root, log):
    async def handle(reader, writer):
        try:
            while True:
                request = await read_head(reader)
                if request is None:
                    break
                target, headers = request
                path = urllib.parse.unquote(target.split("?", 1)[0])
                segment, _, rest = path.lstrip("/").partition("/")
                mode = segment.split(".", 1)[0]
                log.line("%s /%s %s" % (segment, rest, headers.get("range", "-")))
                file = os.path.normpath(os.path.join(root, rest))
                data = None
                if file.startswith(os.path.abspath(root) + os.sep) and os.path.isfile(file):
                    with open(file, "rb") as f:
                        data = f.read()
                out = Answer(writer)
                keep = False
                try:
                    keep = await answer(mode, data, headers, out)
                except (ConnectionError, OSError):
                    pass
                log.line("end %s /%s %d %d" % (segment, rest, out.status, out.sent))
                if not keep:
                    break
        finally:
            writer.close()

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--deadline", type=float, default=60)
    options = parser.parse_args()
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(0))
    signal.setitimer(signal.ITIMER_REAL, options.deadline)
    try:
        asyncio.run(serve(os.path.abspath(options.root), Log(options.log)))
    except SystemExit:
        pass


if __name__ == "__main__":
    main()
