#!/usr/bin/env python3
"""flat-out-log.py [PROGRAM] [COMMANDS]: the store's log while the headless game plays flat out.

Plays COMMANDS driver commands (default 300,000: new games, cards, battles, rewards) as fast as the
program takes them, on a store file in a temporary folder, and samples the size of the store's
write-ahead log every 2 ms. Prints the time the commands took, the largest log sampled (the peak
itself may fall between two samples), and what is left once the program has exited: the database's
size and whether a log remains. PROGRAM defaults to build/release/deepdeck.
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

program = sys.argv[1] if len(sys.argv) > 1 else "build/release/deepdeck"
commands = int(sys.argv[2]) if len(sys.argv) > 2 else 300_000
if not os.access(program, os.X_OK):
    sys.exit(f"flat-out-log: no program at {program} (make play builds build/release)")
PLAY = ["tap NewGameBtn", "tap BackCard", "swipe MainOpenCard right", "frames 6", "swipe SecondCardPanel right",
        "swipe LoadSecondCardPanel right", "swipe LevelUpCardPanel right", "swipe ThirdCardPanel right",
        "swipe ThirdGreyCardPanel right", "frames 6", "tap AdsRewardCloseBtn", "frames 12"]
script = "".join(PLAY[i % len(PLAY)] + "\n" for i in range(commands))

with tempfile.TemporaryDirectory() as folder:
    store = os.path.join(folder, "store.sqlite")
    largest = 0
    done = threading.Event()

    def sample():
        global largest
        while not done.is_set():
            try:
                largest = max(largest, os.stat(store + "-wal").st_size)
            except OSError:
                pass
            time.sleep(0.002)

    sampler = threading.Thread(target=sample)
    sampler.start()
    start = time.monotonic()
    run = subprocess.run([program, "--headless", "--store", store, "--seed", "7"], input=script, text=True,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    done.set()
    sampler.join()
    log_left = os.path.exists(store + "-wal")
    print(f"flat out: {commands:,} driver commands in {seconds:.1f} s (exit status {run.returncode}); "
          f"the log sampled at most {largest / 1024:.0f} KB")
    print(f"after exit: a {os.path.getsize(store) / 1024:.0f} KB database, "
          f"{'a log of %d bytes' % os.path.getsize(store + '-wal') if log_left else 'no log'}")
