"""Running the helper programs the licence steps ask (ninja, dpkg-query, qt.sh), and stopping a
step: the one who runs the build gets a sentence naming what failed, not a Python traceback."""

import shlex
import subprocess
import sys


class Failure(Exception):
    """A step that cannot go on; its message says why."""


def fail(message):
    raise Failure(message)


def run(command, ok=(0,), cwd=None):
    """What a helper program writes to its standard output. One that cannot start, or that ends
    with a status not in ok, stops the step with its command line and what it wrote to stderr."""
    try:
        done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, errors="replace")
    except OSError as error:
        fail(f"cannot run {shlex.join(command)}: {error.strerror}")
    if done.returncode not in ok:
        status = (f"killed by signal {-done.returncode}" if done.returncode < 0
                  else f"exit status {done.returncode}")
        # The end of what it said: the cause, with the context that leads to it.
        said = "\n".join(done.stderr.strip().splitlines()[-20:]) or "(nothing on stderr)"
        fail(f"{shlex.join(command)} failed ({status}):\n{said}")
    return done.stdout


def main(program, step, args):
    """Runs one step of a command-line program; a Failure, or a file it cannot read or write,
    ends it with status 1 and a message."""
    try:
        step(args)
    except Failure as failure:
        print(f"{program}: {failure}", file=sys.stderr)
        sys.exit(1)
    except OSError as error:
        print(f"{program}: {error.filename or ''}: {error.strerror}", file=sys.stderr)
        sys.exit(1)
