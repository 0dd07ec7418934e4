#!/usr/bin/env python3
"""Runs a program on a terminal of its own between the caller's terminal and
it, passing keys in and the screen out, and pours input into it as fast as
the terminal takes it while the file FLOOD exists.

Usage: flood_pty.py FLOOD PROGRAM [ARGUMENT ...]

The input is the letter in FLOOD's first byte. Exits with the program's
status (128 + n when killed by signal n).
"""
import errno
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import tty

flood_file, *command = sys.argv[1:]
rows, columns = struct.unpack("hh", fcntl.ioctl(1, termios.TIOCGWINSZ, b"\0" * 4))
child, master = pty.fork()
if child == 0:
    os.execvp(command[0], command)
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("hhhh", rows, columns, 0, 0))
saved = termios.tcgetattr(0)
tty.setraw(0)
os.set_blocking(master, False)
chunk = b""
try:
    while True:
        flooding = os.path.exists(flood_file)
        if flooding and not chunk:
            with open(flood_file, "rb") as f:
                chunk = (f.read(1) or b"s") * 65536
        wanted_out = [master] if flooding else []
        readable, writable, _ = select.select([0, master], wanted_out, [], 0.5)
        if master in readable:
            try:
                data = os.read(master, 65536)
            except OSError as failure:
                if failure.errno != errno.EIO:
                    raise
                data = b""
            if not data:
                break
            os.write(1, data)
        if 0 in readable:
            os.write(master, os.read(0, 4096))
        if master in writable:
            try:
                os.write(master, chunk)
            except BlockingIOError:
                pass
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)
_, status = os.waitpid(child, 0)
sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
