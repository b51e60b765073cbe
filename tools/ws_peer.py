#!/usr/bin/env python3
"""Loopback WebSocket peers (Python's websockets) for the WebSocket client's tests and benchmark.

  ws_peer.py serve [--host H] STEP...
      Listens on H (default 127.0.0.1; an ephemeral port, printed as "PORT <n>"), and runs the steps on
      every connection. For each connection it first prints
        "OPEN path=<path> host=<Host header> ext=<offered extensions or ->"
      Steps:
        send:HEX     send the bytes as one binary message
        text:TEXT    send TEXT as one text message
        recv         receive one message and print "GOT binary <hex>" or "GOT text <text>"
        echo         send back every message received until the connection closes
        close:CODE   close with status CODE
        wait         wait until the client closes; print "CLOSED <code>"
      After the steps the connection is held until the client closes it.
  ws_peer.py silent [--host H]
      Accepts TCP connections and never answers (printed "PORT <n>"); prints "DROPPED" when a client
      closes its connection.
  ws_peer.py client URL COUNT SIZE
      The peer's own client: sends COUNT binary messages of SIZE bytes to an echo server, reading each echo
      back before the next, and prints "RATE <messages per second>".

Every peer exits by itself after --deadline seconds (default 30), whatever the client does.
"""
import argparse
import asyncio
import socket
import sys
import time

import websockets


def say(text):
    print(text, flush=True)


async def run_steps(ws, steps):
    ext = ws.request_headers.get("Sec-WebSocket-Extensions") or "-"
    say(f"OPEN path={ws.path} host={ws.request_headers.get('Host')} ext={ext}")
    try:
        for step in steps:
            kind, _, arg = step.partition(":")
            if kind == "send":
                await ws.send(bytes.fromhex(arg))
            elif kind == "text":
                await ws.send(arg)
            elif kind == "recv":
                message = await ws.recv()
                if isinstance(message, bytes):
                    say(f"GOT binary {message.hex()}")
                else:
                    say(f"GOT text {message}")
            elif kind == "echo":
                async for message in ws:
                    await ws.send(message)
            elif kind == "close":
                await ws.close(code=int(arg))
            elif kind == "wait":
                await ws.wait_closed()
                say(f"CLOSED {ws.close_code}")
        await ws.wait_closed()
    except websockets.ConnectionClosed:
        say(f"CLOSED {ws.close_code}")


async def serve(host, steps):
    async def handler(ws, path=None):
        await run_steps(ws, steps)

    server = await websockets.serve(handler, host, 0, compression=None, max_size=None)
    port = server.sockets[0].getsockname()[1]
    say(f"PORT {port}")
    await asyncio.Future()


async def silent(host):
    held = []

    async def hold(reader, writer):
        held.append(writer)
        while await reader.read(4096):
            pass
        say("DROPPED")

    server = await asyncio.start_server(hold, host, 0)
    say(f"PORT {server.sockets[0].getsockname()[1]}")
    await asyncio.Future()


async def client(url, count, size):
    payload = bytes(i % 251 for i in range(size))
    async with websockets.connect(url, compression=None, max_size=None) as ws:
        start = time.perf_counter()
        for _ in range(count):
            await ws.send(payload)
            await ws.recv()
        elapsed = time.perf_counter() - start
    say(f"RATE {count / elapsed:.1f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deadline", type=float, default=30)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("mode", choices=["serve", "silent", "client"])
    parser.add_argument("args", nargs="*")
    options = parser.parse_args()
    if options.mode == "serve":
        work = serve(options.host, options.args)
    elif options.mode == "silent":
        work = silent(options.host)
    else:
        work = client(options.args[0], int(options.args[1]), int(options.args[2]))
    try:
        asyncio.run(asyncio.wait_for(work, options.deadline))
    except asyncio.TimeoutError:
        pass


if __name__ == "__main__":
    sys.exit(main())
