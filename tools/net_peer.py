#!/usr/bin/env python3
"""Loopback peers and a reference payload scrambler for the connection layer's tests.

  net_peer.py serve [--connections N] STEP...
      Listens on 127.0.0.1 (an ephemeral port, printed as "PORT <n>"), accepts N connections (default 1)
      one after the other and runs the steps on each:
        send:HEX     write the bytes in one write
        bytes:HEX    write them one byte per write, pausing after each
        split:HEX    for every split point k (1 .. len-1): write bytes[:k], pause, write bytes[k:], pause
        big:LEN      write the varint of LEN, then LEN bytes, byte i being i % 251
        pause:MS     wait MS milliseconds
        echo         write back everything received until the client closes
        close        close the connection
      After the steps the connection is held open until the client closes it.
  net_peer.py backlog
      Listens on 127.0.0.1 with a full backlog and never accepts: connects to it hang (printed "PORT <n>").
  net_peer.py unscramble KEYFILE HEX R0 R1   prints the unscrambled HEX and True/False for the checksum
  net_peer.py scramble KEYFILE HEX IV        prints the scrambled HEX and the two check bytes

Every peer exits by itself after --deadline seconds (default 30), whatever the client does.
"""
import argparse
import asyncio
import signal
import socket
import sys

PAUSE = 0.003  # seconds between the pieces of a split write: long enough to arrive as separate reads


def varint(value):
    out = bytearray()
    while value > 0x7F:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


async def run_steps(reader, writer, steps):
    sock = writer.get_extra_info("socket")
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    async def write(data):
        writer.write(data)
        await writer.drain()

    for step in steps:
        kind, _, arg = step.partition(":")
        if kind == "send":
            await write(bytes.fromhex(arg))
        elif kind == "bytes":
            for b in bytes.fromhex(arg):
                await write(bytes([b]))
                await asyncio.sleep(PAUSE)
        elif kind == "split":
            data = bytes.fromhex(arg)
            for k in range(1, len(data)):
                await write(data[:k])
                await asyncio.sleep(PAUSE)
                await write(data[k:])
                await asyncio.sleep(PAUSE)
        elif kind == "big":
            length = int(arg)
            await write(varint(length))
            block = bytes(i % 251 for i in range(251 * 64))
            sent = 0
            while sent < length:
                piece = min(length - sent, len(block))
                # Byte i of the payload is i % 251 whatever the piece: the block is a multiple of 251 long.
                await write(block[:piece])
                sent += piece
        elif kind == "pause":
            await asyncio.sleep(int(arg) / 1000)
        elif kind == "echo":
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                await write(data)
        elif kind == "close":
            writer.close()
            return
        else:
            raise SystemExit("unknown step " + step)
    # Hold the connection until the client closes it.
    while await reader.read(65536):
        pass
    writer.close()


async def serve(connections, steps):
    done = asyncio.Event()
    served = 0

    async def handle(reader, writer):
        nonlocal served
        try:
            await run_steps(reader, writer, steps)
        except (ConnectionError, OSError):
            pass
        served += 1
        if served >= connections:
            done.set()

    server = await asyncio.start_server(handle, "127.0.0.1", 0)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await done.wait()
    server.close()


def backlog():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(0)
    address = server.getsockname()
    # One finished handshake fills a backlog of 0; later SYNs are dropped, so connects hang.
    fillers = []
    first = socket.create_connection(address)
    fillers.append(first)
    for _ in range(2):
        extra = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        extra.setblocking(False)
        extra.connect_ex(address)
        fillers.append(extra)
    print("PORT", address[1], flush=True)
    while True:
        signal.pause()  # until the test ends us or the deadline does


def fold(total, value):
    s = total + value
    return s if s < 256 else 255 - (s % 256)


def rol3(v):
    return ((v << 3) | (v >> 5)) & 0xFF


def ror3(v):
    return ((v >> 3) | (v << 5)) & 0xFF


def scramble(key, data, v):
    n = len(data)
    out = bytearray()
    total = 0
    prev = 0
    for i, c in enumerate(data):
        total = fold(total, c)
        o = rol3(((c + prev) % 256) ^ key[(v + n + i) % 128])
        out.append(o)
        prev = o
    return bytes(out), bytes([(v & 0xF0) | (total & 0x0F), (v & 0x0F) | (total & 0xF0)])


def unscramble(key, data, r0, r1):
    v = (r0 & 0xF0) | (r1 & 0x0F)
    expected = (r1 & 0xF0) | (r0 & 0x0F)
    n = len(data)
    out = bytearray()
    total = 0
    prev = 0
    for i, s in enumerate(data):
        plain = ((ror3(s) ^ key[(v + n + i) % 128]) - prev) % 256
        out.append(plain)
        prev = s
        total = fold(total, plain)
    return bytes(out), total == expected


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deadline", type=float, default=30)
    parser.add_argument("--connections", type=int, default=1)
    parser.add_argument("mode")
    parser.add_argument("args", nargs="*")
    options = parser.parse_args()

    if options.mode in ("scramble", "unscramble"):
        with open(options.args[0], "rb") as f:
            key = f.read()
        data = bytes.fromhex(options.args[1])
        if options.mode == "scramble":
            out, check = scramble(key, data, int(options.args[2]))
            print(out.hex(), check.hex())
        else:
            out, ok = unscramble(key, data, int(options.args[2]), int(options.args[3]))
            print(out.hex() or "-", ok)
        return

    signal.signal(signal.SIGALRM, lambda *_: sys.exit(0))
    signal.setitimer(signal.ITIMER_REAL, options.deadline)
    if options.mode == "serve":
        try:
            asyncio.run(serve(options.connections, options.args))
        except SystemExit:
            pass
    elif options.mode == "backlog":
        backlog()
    else:
        raise SystemExit("unknown mode " + options.mode)


if __name__ == "__main__":
    main()
