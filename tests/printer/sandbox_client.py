"""The private CUPS spooler of cups_sandbox.sh from a Python test's side:
started for one test, its settings (CUPS_SERVER, CUPS_SERVERROOT, HOME,
PT_SANDBOX_JOBS) in env for the programs the test starts."""

import os
import subprocess

SANDBOX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cups_sandbox.sh")
NOT_INSTALLED = 77  # cupsd or a helper missing: the sandbox cannot run


class Sandbox:
    def __init__(self):
        started = subprocess.run([SANDBOX, "start"], capture_output=True, text=True)
        self.status = started.returncode
        self.reason = started.stderr
        self.env = dict(line.split("=", 1) for line in started.stdout.split())
        self.dir = os.path.dirname(self.env.get("CUPS_SERVER", ""))

    def command(self, *args):
        done = subprocess.run([SANDBOX, args[0], self.dir, *args[1:]], capture_output=True,
                              text=True, check=True)
        return done.stdout

    def printed(self):
        jobs = self.env["PT_SANDBOX_JOBS"]
        return [f for f in os.listdir(jobs) if f.startswith("job-")]

    def stop(self):
        subprocess.run([SANDBOX, "stop", self.dir], capture_output=True)


def sandbox_for(test):
    """A sandbox started for the test case and stopped after it. Where the
    machine cannot run one the test is skipped, or fails under CI=true."""
    sandbox = Sandbox()
    if sandbox.status == NOT_INSTALLED:
        if os.environ.get("CI") == "true":
            test.fail("CI=true, yet " + sandbox.reason)
        test.skipTest(sandbox.reason)
    test.assertEqual(sandbox.status, 0, sandbox.reason)
    test.addCleanup(sandbox.stop)
    return sandbox
