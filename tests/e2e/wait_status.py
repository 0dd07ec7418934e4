#!/usr/bin/env python3
"""Runs a program as its parent and notes how it ended, as a shell sees it.

Usage: wait_status.py PID_FILE STATUS_FILE PROGRAM [ARGUMENT ...]

Writes the child's process id to PID_FILE once it runs, then, when it ends,
"killed by SIGNAME" (with " core dumped" when the kernel says so) or
"exit N" to STATUS_FILE, and exits with the status a shell would show.
"""
import os
import signal
import sys

pid_file, status_file, *command = sys.argv[1:]
# Ctrl+C and Ctrl+\ typed in the terminal reach the whole foreground group:
# this parent lives on. A handler, unlike an ignored signal, does not carry
# over the exec, so the program starts with the default actions.
for number in (signal.SIGINT, signal.SIGQUIT):
    signal.signal(number, lambda *_: None)
child = os.fork()
if child == 0:
    with open(pid_file + ".tmp", "w") as out:
        out.write(str(os.getpid()))
    os.rename(pid_file + ".tmp", pid_file)
    os.execvp(command[0], command)
_, status = os.waitpid(child, 0)
if os.WIFSIGNALED(status):
    text = "killed by " + signal.Signals(os.WTERMSIG(status)).name
    if os.WCOREDUMP(status):
        text += " core dumped"
    code = 128 + os.WTERMSIG(status)
else:
    text = "exit %d" % os.WEXITSTATUS(status)
    code = os.WEXITSTATUS(status)
with open(status_file, "w") as out:
    out.write(text + "\n")
sys.exit(code)
