#!/usr/bin/env python3
"""Times a typical piped run of pq35 against /bin/true, both started directly (no shell) with
the same input file and output to /dev/null, in the input's directory (use one on tmpfs, so that
the syncs of the file replacements do not dominate). Rounds alternate the two programs; each
prints the median and the least of its runs and their ratios.

Usage: bench/startup_speed.py PQ35 [RUNS per round, default 1000] [ROUNDS, default 3]
"""
import os
import statistics
import sys
import tempfile
import time


def timed_runs(argv, runs, job):
    null = os.open(os.devnull, os.O_WRONLY)
    times = []
    for _ in range(runs):
        keys = os.open(job, os.O_RDONLY)
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, keys, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1)])
        os.waitpid(pid, 0)
        times.append(time.perf_counter() - start)
        os.close(keys)
    os.close(null)
    return times


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    directory = tempfile.mkdtemp(dir="/dev/shm" if os.path.isdir("/dev/shm") else None)
    os.chdir(directory)
    job = os.path.join(directory, "job")
    with open(job, "w") as f:
        f.write("x10\n3 4\n2 5\n0 0\n\n\n")
    for _ in range(rounds):
        own = timed_runs([program], runs, job)
        floor = timed_runs(["/bin/true"], runs, job)
        print(f"pq35 median {statistics.median(own) * 1e3:.3f} ms, least {min(own) * 1e3:.3f} ms; "
              f"/bin/true median {statistics.median(floor) * 1e3:.3f} ms, "
              f"least {min(floor) * 1e3:.3f} ms; ratio of medians "
              f"{statistics.median(own) / statistics.median(floor):.2f}, "
              f"of least {min(own) / min(floor):.2f}")
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    os.rmdir(directory)


if __name__ == "__main__":
    main()
