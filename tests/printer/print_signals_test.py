"""ptsheet's command-line form printing to the private spooler of
cups_sandbox.sh, its queue holding the job so that it waits there, and ended by
signals sent to the real process.

A signal during the wait withdraws the job before the program ends by it,
and says so; a signal the program was started with ignored (nohup) stays
ignored. A time limit that is no number of seconds from 1 to 3600 and a
destination the spooler does not have are refused before anything is sent.
After each case nothing is left in the queue, and once the queue is started
again nothing prints.

Run: PT_PTSHEET=... PT_DEMO_DIR=... python3 -m unittest print_signals_test
"""

import fcntl
import os
import pty
import shutil
import signal
import subprocess
import struct
import tempfile
import termios
import threading
import time
import unittest

from sandbox_client import sandbox_for

PTSHEET = os.environ.get("PT_PTSHEET", "")
DEMO_DIR = os.environ.get("PT_DEMO_DIR", "")
QUEUE = "ptest"


class PrintWaitTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(PTSHEET and DEMO_DIR, "PT_PTSHEET and PT_DEMO_DIR are needed")
        self.sandbox = sandbox_for(self)
        self.folder = tempfile.mkdtemp(prefix="pt-print-wait")
        self.addCleanup(shutil.rmtree, self.folder, True)
        for entry in os.listdir(DEMO_DIR):
            shutil.copy(os.path.join(DEMO_DIR, entry), self.folder)
        self.sandbox.command("hold", QUEUE)  # a job waits in the queue

    def start(self, timeout="60", destination=QUEUE, extra_env=None, ignored=()):
        env = {k: v for k, v in os.environ.items()
               if k not in ("LPDEST", "PRINTER", "PT_PRINTER_DEVICE")}
        env.update(self.sandbox.env)
        env["PT_PRINTER_TIMEOUT"] = timeout
        env.update(extra_env or {})

        def ignore():
            for sig in ignored:
                signal.signal(sig, signal.SIG_IGN)

        return subprocess.Popen(
            [PTSHEET, "--league", "DEMO", "--schedule", "WEEK1.csv", "--printer=" + destination],
            cwd=self.folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, text=True, preexec_fn=ignore)

    def wait_until_queued(self, program):
        for _ in range(100):
            if self.sandbox.command("pending").strip():
                return
            self.assertIsNone(program.poll(), "the program ended before its job was queued")
            time.sleep(0.1)
        self.fail("the job never reached the queue")

    def end(self, program, limit):
        try:
            _, err = program.communicate(timeout=limit)
        except subprocess.TimeoutExpired:
            program.kill()
            program.communicate()
            self.fail("the program did not end within %s s" % limit)
        return err

    def assert_nothing_left(self):
        self.assertEqual(self.sandbox.command("pending"), "")
        self.sandbox.command("enable", QUEUE)
        time.sleep(1.5)
        self.assertEqual(self.sandbox.printed(), [], "a job printed after the program ended")

    def test_a_signal_during_the_wait_withdraws_the_job_then_ends_the_program(self):
        for sig, words in ((signal.SIGINT, "interrupted"), (signal.SIGTERM, "terminated"),
                           (signal.SIGHUP, "hung up")):
            with self.subTest(signal=sig.name):
                program = self.start()
                self.wait_until_queued(program)
                program.send_signal(sig)
                err = self.end(program, 3)
                self.assertEqual(program.returncode, -sig, err)
                self.assertIn("ptsheet: %s: %s: printing stopped, withdrawn" % (words, QUEUE), err)
                self.assertEqual(self.sandbox.command("pending"), "")
        self.assert_nothing_left()

    def test_the_screen_program_withdraws_the_job_then_ends_by_the_signal(self):
        # On a terminal of its own, at "PRINTING ...": the printer, the two
        # teams of the demo league on lane 1, every default, RETURN to print.
        keys = ["\r", "DEMO\r", "1", "PIN PALS\r", "1\r", "SPLIT DECISION\r", "Y\r", "\r",
                "\r", "\r", "\r"]
        for sig, words in ((signal.SIGINT, "interrupted"), (signal.SIGTERM, "terminated")):
            with self.subTest(signal=sig.name):
                leader, follower = pty.openpty()
                fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                env = {k: v for k, v in os.environ.items()
                       if k not in ("LPDEST", "PRINTER", "PT_PRINTER_DEVICE")}
                env.update(self.sandbox.env, TERM="xterm", LANG="C.UTF-8",
                           PT_PRINTER_TIMEOUT="60")
                program = subprocess.Popen([PTSHEET], cwd=self.folder, env=env, stdin=follower,
                                           stdout=follower, stderr=follower,
                                           start_new_session=True)
                os.close(follower)
                shown = bytearray()

                def read():
                    while True:
                        try:
                            data = os.read(leader, 4096)
                        except OSError:
                            return
                        if not data:
                            return
                        shown.extend(data)

                reader = threading.Thread(target=read, daemon=True)
                reader.start()
                for key in keys:
                    time.sleep(0.3)
                    os.write(leader, key.encode())
                self.wait_until_queued(program)
                program.send_signal(sig)
                try:
                    program.wait(timeout=3)
                finally:
                    if program.poll() is None:
                        program.kill()
                        program.wait()
                reader.join(timeout=2)
                os.close(leader)
                self.assertEqual(program.returncode, -sig, bytes(shown[-400:]))
                self.assertIn(("ptsheet: %s: %s: printing stopped, withdrawn" % (words, QUEUE))
                              .encode(), bytes(shown))
                self.assertEqual(self.sandbox.command("pending"), "")
        self.assert_nothing_left()

    def test_a_hang_up_ignored_at_the_start_stays_ignored(self):
        program = self.start(timeout="3", ignored=(signal.SIGHUP,))
        self.wait_until_queued(program)
        program.send_signal(signal.SIGHUP)
        err = self.end(program, 8)
        self.assertEqual(program.returncode, 1, err)
        self.assertIn("%s: not printed within 3 s, withdrawn" % QUEUE, err)
        self.assert_nothing_left()

    def test_a_time_limit_out_of_range_is_refused_naming_it(self):
        for value in ("junk", "0", "-5", "0.05", "1e9", "3601", "inf", "nan", "10s"):
            with self.subTest(value=value):
                program = self.start(timeout=value)
                err = self.end(program, 10)
                self.assertEqual(program.returncode, 1, err)
                self.assertIn("PT_PRINTER_TIMEOUT=%s is not a number of seconds from 1 to 3600"
                              % value, err)
                self.assertEqual(self.sandbox.command("pending"), "")
        self.assert_nothing_left()

    def test_a_destination_not_there_is_refused_naming_the_nearest(self):
        self.sandbox.command("add-queue", "LANES")
        program = self.start(destination="LANSE", extra_env={"LPDEST": "LANES"})
        err = self.end(program, 10)
        self.assertEqual(program.returncode, 1, err)
        self.assertIn('no destination "LANSE"; did you mean LANES?', err)
        self.assert_nothing_left()


if __name__ == "__main__":
    unittest.main()
