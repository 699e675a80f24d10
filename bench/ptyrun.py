"""A program on a pseudo-terminal of 25 by 80, for the benchmarks that
drive the real console: starting it, reading what it writes, the CPU it has
used and stopping it."""

import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time

UTF8 = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}


def spawn(program, args, env=None, cwd=None):
    """Starts `program` with `args` on a new pseudo-terminal of 25 rows and
    80 columns, with TERM=xterm-256color, no LINES or COLUMNS and `env` on
    top of this environment; returns its pid and the terminal's descriptor."""
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        child_env = dict(os.environ, TERM="xterm-256color", **(env or {}))
        child_env.pop("LINES", None)
        child_env.pop("COLUMNS", None)
        if cwd is not None:
            os.chdir(cwd)
        os.execve(program, [program] + list(args), child_env)
    return pid, fd


def read_output(fd, deadline, want=None):
    """Reads the program's output until `want` has appeared, the output
    ends or `deadline` (a time.monotonic() value) passes; returns whether
    `want` appeared and what was read."""
    seen = b""
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [],
                                    max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if want is not None and want in seen:
            return True, seen
    return False, seen


def cpu_seconds(pid):
    """The user and system time of all the program's threads so far."""
    with open(f"/proc/{pid}/stat") as stat:
        # The command name may hold blanks; the fields after ")" are fixed.
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stop(pid, fd):
    """Ends the program with SIGTERM, reaps it and closes the terminal."""
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
