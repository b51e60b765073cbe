#!/usr/bin/env python3
"""Reference model of the music transport's bar and beat clock, written from the rules alone.

One track at 48 kHz, 120 bpm, 4/4, a pick-up of one beat, exit at bar 8, a tail of one bar; frames of
1/30 s. A source started in a late frame reads position 0 there and moves on 1600 samples a frame. All
lengths are float32 products floored to samples, as the transport computes them.

Prints one line per observation:
  clock <frame> <bar> <beat> <status>     every frame of the endless-loop run (status as its number)
  loop <frame>                            frames in which a loop starts
  transition <interval> <frame>           first frame in which the exit of a transition is acted on
  stinger <frame>                         frame in which a next-beat stinger plays
"""
import sys

import numpy as np

f32 = np.float32
RATE = 48000
FRAME = 1600
BPB = 4
PICKUP_BEATS = f32(1)
EXIT_BAR = 8
TAIL_BEATS = 4
REQUEST_FRAME = 100
PRE_ENTRY, PLAYING, PRE_ENTRY_AGAIN, PENDING_POST_EXIT, POST_EXIT = 0, 1, 2, 3, 4

beat_seconds = f32(60) / f32(120)
BEAT = int(np.floor(beat_seconds * f32(RATE)))
PICKUP = int(np.floor(PICKUP_BEATS * beat_seconds * f32(RATE)))
bars = f32(0) / f32(BPB) + f32(EXIT_BAR) - f32(0)
LOOP = int(np.floor(beat_seconds * f32(BPB) * bars * f32(RATE)))
EXIT = LOOP + PICKUP
TRACK = int(BEAT * (float(PICKUP_BEATS) + BPB * EXIT_BAR + TAIL_BEATS))


def negative_of_pickup():
    n = int(np.ceil(PICKUP_BEATS))
    bar, beat = n // BPB, n % BPB
    return [-bar, 0] if beat == 0 else [-bar - 1, BPB - beat]


def grid_length(interval, grid_bars):
    return {"Immediate": 0, "NextBeat": BEAT, "NextBar": BEAT * BPB, "NextGrid": grid_bars * BPB * BEAT,
            "ExitCue": TRACK}[interval]


def run(frames, loop_count, interval=None, grid_bars=0, stinger=False, out=print):
    start = 0  # late frame in which the play-head source started (0: before the first frame)
    status = PRE_ENTRY
    beat_sample = 0
    grid_sample = 0
    position = negative_of_pickup()
    remaining = loop_count
    grid = 0  # the first request's exit rule is the default one: Immediate
    pending = False
    exit_sample = 0
    trigger = 0
    for n in range(1, frames + 1):
        now = FRAME * (n - start)
        if beat_sample + BEAT < now:
            beat_sample += BEAT
            position[1] += 1
            if position[1] >= BPB:
                position[0] += 1
                position[1] = 0
        if status in (PLAYING, PRE_ENTRY_AGAIN, PENDING_POST_EXIT) and now > grid_sample + grid:
            grid_sample += grid
        if trigger > 0 and now > trigger:
            trigger = 0
            out(f"stinger {n}")
            return
        if pending and now >= exit_sample:
            out(f"transition {interval} {n}")
            return
        if status in (PRE_ENTRY, PRE_ENTRY_AGAIN):
            if now > PICKUP:
                status = PLAYING
                position = [0, 0]
                grid_sample = beat_sample = PICKUP
                out(f"loop {n}")
        elif status == PLAYING:
            if now > EXIT - PICKUP:
                if loop_count != 0:
                    remaining -= 1
                if loop_count != 0 and remaining == 0:
                    status = PENDING_POST_EXIT
                else:
                    status = PRE_ENTRY_AGAIN
                    beat_sample = 0
                    start = n
        elif status == PENDING_POST_EXIT:
            if now > EXIT:
                status = POST_EXIT
        if interval is None and not stinger:
            out(f"clock {n} {position[0]} {position[1]} {status}")
        if n == REQUEST_FRAME and interval is not None:
            grid = grid_length(interval, grid_bars)
            if interval == "ExitCue":
                exit_sample = EXIT
            else:
                enter = grid_sample + grid
                exit_sample = enter
                while grid > 0 and enter < now:
                    enter += grid
                    exit_sample += grid
            pending = True
        if n == REQUEST_FRAME and stinger:
            trigger = int(np.floor(f32(beat_sample + BEAT) - f32(0) * f32(RATE)))
            while trigger <= now:
                trigger += BEAT


def main():
    run(600, 0)
    for interval in ("NextBeat", "NextBar", "NextGrid", "ExitCue"):
        run(700, 1, interval, grid_bars=3)
    run(300, 0, stinger=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
