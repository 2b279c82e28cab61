"""Runs every `$ ` command of README.md that uses ./build/ and compares what it prints with the
text shown below it.

A shown line `...` stands for any lines (none included), and `...` within a line for any text.
Lines are compared without trailing blanks, as the README cannot show them. A command whose
shown text has lines starting with `> ` is a session at a terminal: it runs under a
pseudo-terminal and those lines are typed at its prompts, then Ctrl-D ends it.
Each command runs in the source folder with ./build/ meaning the build folder under test, with
standard error beside standard output, as a terminal shows them, and with a home and state
folder of its own, so that no history is written to the real one.

Usage: /usr/bin/python3 check_readme.py README BUILD_DIR
"""

import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import termios
import time

COMMAND_TIMEOUT = 30  # seconds per command
ESCAPES = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|[=>()][0-9A-Za-z]?)")


def examples(readme_text):
    """Yields (line number, command, shown lines) for each `$ ` command that uses ./build/."""
    lines = readme_text.split("\n")
    i = 0
    while i < len(lines):
        match = re.match(r"    \$ (.*)$", lines[i])
        if not match:
            i += 1
            continue
        number = i + 1
        command = match.group(1)
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command[:-1] + " " + lines[i].strip()
        shown = []
        i += 1
        while i < len(lines) and not lines[i].startswith("    $ ") and (
                lines[i].startswith("    ") or not lines[i].strip()):
            shown.append(lines[i][4:].rstrip())
            i += 1
        while shown and not shown[-1]:
            shown.pop()
        if "./build/" in command:
            yield number, command, shown


def pattern_of(shown):
    """A regular expression for the printed text: `...` lines match any lines."""
    parts = []
    for line in shown:
        if line == "...":
            parts.append(r"(?:[^\n]*\n)*?")
        else:
            parts.append(".*".join(re.escape(piece) for piece in line.split("...")) + r"\n")
    return re.compile("".join(parts))


def normalized(text):
    lines = [line.rstrip() for line in text.replace("\r", "").split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return "".join(line + "\n" for line in lines)


def run_piped(command, cwd, env):
    done = subprocess.run(["sh", "-c", command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=COMMAND_TIMEOUT, check=False)
    return done.stdout.decode("utf-8", "replace")


def read_until_prompt(fd, output, deadline):
    """Reads from the terminal until its last line is the prompt `> ` and the line editor has
    taken the terminal (echo off: what is typed then is shown once, by the editor); False at
    the deadline."""
    while time.monotonic() < deadline:
        shown = ESCAPES.sub("", output[0].decode("utf-8", "replace")).replace("\r", "")
        prompted = shown.endswith("> ") and (shown == "> " or shown.endswith("\n> "))
        if prompted and not termios.tcgetattr(fd)[3] & termios.ECHO:
            return True
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                return False
            if not chunk:
                return False
            output[0] += chunk
    return False


def run_at_terminal(command, typed, cwd, env):
    main, secondary = pty.openpty()
    process = subprocess.Popen(["sh", "-c", command], cwd=cwd, env=dict(env, TERM="xterm"),
                               stdin=secondary, stdout=secondary, stderr=secondary,
                               start_new_session=True)
    os.close(secondary)
    output = [b""]
    deadline = time.monotonic() + COMMAND_TIMEOUT
    try:
        for line in typed + [None]:
            if not read_until_prompt(main, output, deadline):
                break
            typed_at = len(output[0])
            os.write(main, b"\x04" if line is None else line.encode() + b"\r")
            if line is not None:
                # What was typed shows on the terminal; the next prompt is looked for after
                # its line has ended.
                while time.monotonic() < deadline and b"\n" not in output[0][typed_at:]:
                    ready, _, _ = select.select([main], [], [], 0.1)
                    if ready:
                        output[0] += os.read(main, 4096)
        process.wait(timeout=max(1, deadline - time.monotonic()))
        while select.select([main], [], [], 0.1)[0]:
            try:
                chunk = os.read(main, 4096)
            except OSError:
                break
            if not chunk:
                break
            output[0] += chunk
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(main)
    text = ESCAPES.sub("", output[0].decode("utf-8", "replace"))
    # The prompt at which Ctrl-D ended the run (the line editor shows ^D there) is not shown.
    lines = normalized(text).split("\n")
    while lines and lines[-1] in ("", ">", "> ^D"):
        lines.pop()
    return "".join(line + "\n" for line in lines)


def main():
    readme, build = sys.argv[1], os.path.abspath(sys.argv[2])
    source = os.path.dirname(os.path.abspath(readme))
    with open(readme, encoding="utf-8") as file:
        found = list(examples(file.read()))
    if not found:
        print("no `$ ` command using ./build/ in", readme)
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_STATE_HOME=os.path.join(home, "state"))
        env.pop("PYTHONPATH", None)
        for number, command, shown in found:
            run = command.replace("./build/", build + "/")
            typed = [line[2:] for line in shown if line.startswith("> ")]
            try:
                printed = (run_at_terminal(run, typed, source, env) if typed
                           else normalized(run_piped(run, source, env)))
            except subprocess.TimeoutExpired:
                printed = f"(no end after {COMMAND_TIMEOUT} s)\n"
            if pattern_of(shown).fullmatch(printed):
                continue
            failures += 1
            print(f"README.md:{number}: $ {command}\n--- shown:\n" + "\n".join(shown) +
                  "\n--- printed:\n" + printed)
    print(f"{len(found) - failures} of {len(found)} README commands print what it shows")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
