"""A helper program that fails (ninja, dpkg-query) stops the step with a message naming its command
and what it said, and the command-line programs end with that message, not a traceback."""

import os
import shlex
import subprocess
import unittest
from unittest import mock

import support
from licences import packages
from licences.commands import Failure, run


class Run(unittest.TestCase):
    def test_what_a_failing_command_leaves_to_read(self):
        said = "echo 'ninja: error: loading build.ninja: No such file' >&2; echo out; exit 1"
        cases = [
            (["sh", "-c", said],
             f"{shlex.join(['sh', '-c', said])} failed (exit status 1):\n"
             "ninja: error: loading build.ninja: No such file"),
            (["sh", "-c", "exit 3"], "sh -c 'exit 3' failed (exit status 3):\n(nothing on stderr)"),
            (["sh", "-c", "kill -9 $$"], "sh -c 'kill -9 $$' failed (killed by signal 9)"),
            (["/nonexistent/ninja", "-t", "deps"],
             "cannot run /nonexistent/ninja -t deps: No such file or directory"),
        ]
        for command, message in cases:
            with self.subTest(command=command):
                with self.assertRaises(Failure) as caught:
                    run(command)
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))

    def test_a_status_that_is_an_answer(self):
        self.assertEqual(run(["sh", "-c", "echo found; exit 1"], ok=(0, 1)), "found\n")


class FakeTools(unittest.TestCase):
    """Ninja and dpkg-query replaced, through PATH, by scripts that fail as they do."""

    def setUp(self):
        self.release = support.Release()
        self.addCleanup(self.release.cleanup)
        bin_dir = os.path.join(self.release.tmp, "bin")
        os.makedirs(bin_dir)
        support.executable(os.path.join(bin_dir, "ninja"), "#!/bin/sh\n"
                           "echo \"ninja: error: loading 'build.ninja': No such file or "
                           "directory\" >&2\nexit 1\n")
        support.executable(os.path.join(bin_dir, "dpkg-query"), "#!/bin/sh\n"
                           "echo 'dpkg-query: error: parsing file /var/lib/dpkg/status' >&2\n"
                           "exit 2\n")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])

    def program(self, script, *args):
        return subprocess.run(["/usr/bin/python3", os.path.join(support.SCRIPTS, script), *args],
                              capture_output=True, text=True, env=self.env)

    def test_notices_ends_with_ninja_s_message(self):
        r = self.release
        done = self.program("notices.py", "notices", "--map", r.map, "--qt", r.qt,
                            "--build", r.build, "--terms", r.terms,
                            "--out", os.path.join(r.tmp, "licenses"),
                            "--components", os.path.join(r.tmp, "components.json"),
                            "--url", support.URL, "--published", *r.published,
                            "--distro", "debian-12")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, f"notices.py: ninja -C {r.build} -t deps failed "
                                      "(exit status 1):\nninja: error: loading 'build.ninja': "
                                      "No such file or directory\n")

    def test_relink_kit_ends_with_ninja_s_message(self):
        r = self.release
        done = self.program("relink-kit.py", "--url", support.URL, r.build, r.qt,
                            os.path.join(r.tmp, support.KIT))
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, f"relink-kit.py: ninja -C {r.build} -t commands -s "
                                      "Kandorex.exe failed (exit status 1):\nninja: error: "
                                      "loading 'build.ninja': No such file or directory\n")

    def test_a_file_it_cannot_read_ends_with_a_message(self):
        r = self.release
        done = self.program("notices.py", "spdx", "--components",
                            os.path.join(r.tmp, "missing.json"), "--qt", r.qt, "--terms",
                            r.terms, "--version", "1.2", "--out", os.path.join(r.tmp, "x.json"),
                            r.kit)
        self.assertEqual((done.returncode, done.stderr), (
            1, f"notices.py: {os.path.join(r.tmp, 'missing.json')}: No such file or directory\n"))

    def test_dpkg_query_failing_is_not_taken_for_no_package(self):
        # Status 1 means "some path is no package's"; 2 is dpkg-query's own trouble.
        with mock.patch.dict(os.environ, self.env):
            with self.assertRaisesRegex(Failure, r"^dpkg-query -S /usr/lib/x failed \(exit "
                                                 r"status 2\):\ndpkg-query: error: parsing"):
                packages.debian_packages_of(["/usr/lib/x"])


if __name__ == "__main__":
    unittest.main()
