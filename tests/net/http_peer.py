#!/usr/bin/env python3
"""A scripted HTTP peer on loopback for the HTTP client's tests: answers that nginx would never send.

  http_peer.py [--deadline S] SCRIPT [SCRIPT...]

Listens on 127.0.0.1 (an ephemeral port, printed as "PORT <n>") and runs SCRIPT i on the i-th accepted
connection (the last script for every later one). A script is steps separated by spaces:
  read        read one whole request (its head, then a body framed by Content-Length or chunked) and print
              "REQUEST <connection> <hex of the raw bytes>"
  send:HEX    write the bytes in one write
  file:PATH   write the file's bytes in one write (for answers too long for a command line)
  bytes:HEX   write them one byte per write, pausing after each
  trickle:MS:HEX  write them one byte per write, MS milliseconds apart (a slow but living server)
  flood:HEX   write the bytes again and again until the client goes (an endless body)
  head        read a request's head only (its body, if any, stays unread) and print it like read
  data        wait for any bytes (a TLS hello, say) and print "DATA <connection> <count>"
  pause:MS    wait MS milliseconds
  close       close the connection
  hold        keep the connection without reading until the client closes it (a stalled server)
After the steps the connection is read and discarded until the client closes it. Every accepted connection
prints "ACCEPT <connection>". The peer exits by itself after --deadline seconds (default 30).
"""
import argparse
import asyncio
import signal
import sys

PAUSE = 0.003  # seconds between single-byte writes: long enough to arrive as separate reads


async def read_head(reader):
    raw = bytearray()
    while b"\r\n\r\n" not in raw:
        data = await reader.read(1)
        if not data:
            break
        raw += data
    return raw


async def read_request(reader):
    raw = await read_head(reader)
    if b"\r\n\r\n" not in raw:
        return bytes(raw)
    head = raw.decode("latin-1").lower()
    length = 0
    chunked = "transfer-encoding: chunked" in head
    for line in head.split("\r\n"):
        if line.startswith("content-length:"):
            length = int(line.split(":", 1)[1])
    if chunked:
        while True:
            line = await reader.readuntil(b"\r\n")
            raw += line
            size = int(line.strip(), 16)
            raw += await reader.readexactly(size + 2)
            if size == 0:
                break
    elif length:
        raw += await reader.readexactly(length)
    return bytes(raw)


async def run(reader, writer, steps, index):
    async def write(data):
        writer.write(data)
        await writer.drain()

    for step in steps:
        kind, _, arg = step.partition(":")
        if kind == "read":
            raw = await read_request(reader)
            print("REQUEST", index, raw.hex() or "-", flush=True)
        elif kind == "head":
            raw = await read_head(reader)
            print("REQUEST", index, bytes(raw).hex() or "-", flush=True)
        elif kind == "data":
            data = await reader.read(65536)
            print("DATA", index, len(data), flush=True)
        elif kind == "send":
            await write(bytes.fromhex(arg))
        elif kind == "file":
            with open(arg, "rb") as f:
                await write(f.read())
        elif kind == "bytes":
            for b in bytes.fromhex(arg):
                await write(bytes([b]))
                await asyncio.sleep(PAUSE)
        elif kind == "trickle":
            ms, _, data = arg.partition(":")
            for b in bytes.fromhex(data):
                await write(bytes([b]))
                await asyncio.sleep(int(ms) / 1000)
        elif kind == "flood":
            data = bytes.fromhex(arg) * max(1, 65536 // max(1, len(arg) // 2))
            while True:
                await write(data)
        elif kind == "pause":
            await asyncio.sleep(int(arg) / 1000)
        elif kind == "close":
            writer.close()
            return
        elif kind == "hold":
            await asyncio.Event().wait()  # until the client goes and the deadline ends us
        else:
            raise SystemExit("unknown step " + step)
    while await reader.read(65536):
        pass
    writer.close()


async def serve(scripts):
    accepted = 0

    async def handle(reader, writer):
        nonlocal accepted
        index = accepted
        accepted += 1
        print("ACCEPT", index, flush=True)
        try:
            await run(reader, writer, scripts[min(index, len(scripts) - 1)].split(), index)
        except (ConnectionError, OSError, asyncio.IncompleteReadError):
            pass

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await asyncio.Event().wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deadline", type=float, default=30)
    parser.add_argument("scripts", nargs="+")
    options = parser.parse_args()
    signal.signal(signal.SIGALRM, lambda *_: sys.exit(0))
    signal.setitimer(signal.ITIMER_REAL, options.deadline)
    try:
        asyncio.run(serve(options.scripts))
    except SystemExit:
        pass


if __name__ == "__main__":
    main()
