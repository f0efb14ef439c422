#!/usr/bin/env python3
"""Runs a Windows build's tests under Wine, on the X display it is given.

Usage: wine-tests.py BUILD [--jobs N] [--only REGEX]

Every GoogleTest program of the build runs whole, once, with a filter that
leaves out the tests tests/windows-left-out.txt names (the programs and
sources it names are not built for Windows at all); the device programs run
again under the older OpenGL versions they are also tested on. Then the
sample's scripted player plays level 1 on each device twice: the first run's
screenshot must match the reference picture, the second must read what the
first saved. Last, a second copy of the game, started while a first one that
is a singleton plays, must bring the first to the front and end.

Wine gets a prefix of the build's own (BUILD/wine-prefix). One wineserver is
started for the whole run and kept (-p), and a first program run warms it:
without both, each program's start costs about 3 s and the first starts of a
fresh prefix can outlast a test's time limit. The windows are Wine's own,
not a window manager's: the display has none. Every run has a time limit and
is killed with everything it started when it overruns; the logs are in
BUILD/wine-tests/.
"""

import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
LEFT_OUT = os.path.join(SOURCE, "tests", "windows-left-out.txt")
# A whole test program; the slowest (the device tests under llvmpipe) take
# about a minute alone.
PROGRAM_TIMEOUT = 900
# One start of the game on level 1.
GAME_TIMEOUT = 300
SETUP_TIMEOUT = 300
# The settings every test runs with on Linux too (cmake/Tests.cmake).
TEST_ENV = {"BRIX_MSGBOX": "ignore", "SDL_AUDIODRIVER": "dummy"}
# The device programs' second runs, as tests/CMakeLists.txt has them for Linux.
VARIANTS = {
    "test_gr_gl": [("OnGL21", {"MESA_GL_VERSION_OVERRIDE": "2.1", "MESA_GLSL_VERSION_OVERRIDE": "120"})],
    "test_gr_gl1": [("AsFallbackOnGL13", {"MESA_GL_VERSION_OVERRIDE": "1.3",
                                           "BRIX_GL1_FALLBACK": "OpenGL 2.0 is not supported"})],
}


def left_out_tests():
    """{program: [GoogleTest patterns]} from the list, each line with its reason."""
    patterns = {}
    with open(LEFT_OUT, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            match = re.match(r"^(folder|source|test|code) (\S+) -- \S", line)
            if not match:
                sys.exit("%s:%d: a line is 'folder|source|test|code <name> -- <reason>'" % (LEFT_OUT, number))
            if match.group(1) == "test":
                program, _, pattern = match.group(2).partition(":")
                if not pattern:
                    sys.exit("%s:%d: a test is named <program>:<pattern>" % (LEFT_OUT, number))
                patterns.setdefault(program, []).append(pattern)
    return patterns


def windeps_prefix(build):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("BRIX_WINDEPS_PREFIX:"):
                return line.split("=", 1)[1].strip()
    sys.exit("%s is not a Windows build (no BRIX_WINDEPS_PREFIX in its CMakeCache.txt)" % build)


def wine_environment(build):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": os.path.join(build, "wine-prefix"),
        "WINEDEBUG": "-all",
        # No installer dialogs for Wine's .NET and HTML engines, which nothing here uses.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        # The cross-built libraries' DLLs, which the test programs load from there.
        "WINEPATH": "Z:" + os.path.join(windeps_prefix(build), "bin").replace("/", "\\"),
    })
    env.update(TEST_ENV)
    return env


def run(command, env, timeout, log=None, cwd=None):
    """(exit code or None on time-out, output) of command, killed with its children on time-out.

    The output goes to a file, not a pipe: the Windows services Wine starts
    for a program outlive it with what it had, so a pipe's end would come only
    with the server's.
    """
    with tempfile.TemporaryFile() as out:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, env=env,
                                   cwd=cwd, start_new_session=True)
        try:
            code = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            code = None
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    if log:
        with open(log, "w", encoding="utf-8") as f:
            f.write(text)
    return code, text


def start_wine(build, env):
    prefix = env["WINEPREFIX"]
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        print("Making the Wine prefix %s" % prefix, flush=True)
        code, out = run(["wineboot", "--init"], env, SETUP_TIMEOUT)
        if code != 0:
            sys.exit("wineboot --init failed (%s):\n%s" % (code, out))
    # A server left by an interrupted run of this prefix would refuse a second
    # persistent one (exit 2): the prefix is the build's own, so it goes.
    run(["wineserver", "-k"], env, 60)
    run(["wineserver", "-w"], env, 60)
    code, out = run(["wineserver", "-p"], env, SETUP_TIMEOUT)
    if code != 0:
        sys.exit("wineserver -p failed (%s):\n%s" % (code, out))
    # The warm-up: the first program of a session loads Wine's own DLLs. It
    # also leaves the windows to Wine rather than to a window manager, which
    # Xvfb has none of: Wine would wait 2 s for one at every window's close
    # (each message box, each window a test or the game opens).
    code, out = run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"],
                    env, SETUP_TIMEOUT)
    if code != 0:
        sys.exit("the warm-up run failed (%s):\n%s" % (code, out))


def stop_wine(env):
    run(["wineserver", "-k"], env, 60)
    run(["wineserver", "-w"], env, 60)


def summary(out):
    """(tests passed, [names failed]) from a GoogleTest program's output."""
    # The last count is the program's own: a test's child that runs one case
    # of the same program writes its own count into the same output first.
    passed = re.findall(r"^\[  PASSED  \] (\d+) test", out, re.M)
    failed = sorted(set(re.findall(r"^\[  FAILED  \] (\S+\.\S+)(?: \(| \d| *$|,)", out, re.M)))
    return int(passed[-1]) if passed else 0, failed


def test_programs(build):
    found = glob.glob(os.path.join(build, "tests", "test_*.exe"))
    found += glob.glob(os.path.join(build, "tools", "contentcrypt", "test_*.exe"))
    found += glob.glob(os.path.join(build, "examples", "test_*.exe"))
    return sorted(found, key=lambda p: os.path.basename(p))


def run_program(job, env, logs):
    name, path, extra_env, patterns = job
    command = ["wine", path]
    if patterns:
        command.append("--gtest_filter=-" + ":".join(patterns))
    run_env = dict(env)
    run_env.update(extra_env)
    started = time.monotonic()
    # The programs find their fixtures by the source folder's path, as on Linux.
    log = os.path.join(logs, name + ".log")
    code, out = run(command, run_env, PROGRAM_TIMEOUT, log, cwd=os.path.dirname(path))
    if code not in (0, None) and not out.strip():
        # A program that failed before it printed anything never reached its
        # tests: Wine, seldom, fails a process at its start. It starts once
        # more, and the run says so; a program that fails that way twice fails.
        print("%-40s ended with %s before printing anything: started again" % (name, code), flush=True)
        code, out = run(command, run_env, PROGRAM_TIMEOUT, log, cwd=os.path.dirname(path))
    return name, code, out, time.monotonic() - started


def play_sample(build, env, logs, device):
    """Failures of the scripted level 1 on device, played twice."""
    sys.path.insert(0, os.path.join(SOURCE, "examples", "tests"))
    import run_sample

    failures = []
    game = os.path.join(build, "quillstorm", "quillstorm.exe")
    config = os.path.join(build, "sample", "config-test-%s.lua" % device)
    shot = os.path.join(build, "sample-shots", device, "level1-still.png")
    reference = os.path.join(SOURCE, "examples", "tests", "reference", "level1-still-%s.png" % device)
    # The per-user folder the game keeps its saves in, emptied for a first start.
    user = os.environ.get("USER") or "root"
    player = os.path.join(env["WINEPREFIX"], "drive_c", "users", user, "AppData", "Roaming", "brix", "sample")
    shutil.rmtree(player, ignore_errors=True)
    if os.path.exists(shot):
        os.remove(shot)
    os.makedirs(os.path.dirname(shot), exist_ok=True)
    for start in (1, 2):
        code, out = run(["wine", game, config], env, GAME_TIMEOUT,
                        os.path.join(logs, "quillstorm-%s-%d.log" % (device, start)))
        if code != 0:
            failures.append("the game's start %d on %s exited with %s" % (start, device, code))
        for title in run_sample.ERROR_BOXES:
            if title in out:
                failures.append("the game's start %d on %s showed the box %r" % (start, device, title))
        if start == 1:
            if "sample: start 1," not in out:
                failures.append("the first start on %s did not begin with empty saves" % device)
            if not os.path.exists(os.path.join(player, "highscores.lua")):
                failures.append("the first start on %s saved no highscores in %s" % (device, player))
            run_sample.failures = []
            run_sample.compare_pictures(shot, reference)
            failures += ["%s: %s" % (device, f) for f in run_sample.failures]
        elif not re.search(r"sample: start 2, [1-9]\d* highscores", out):
            failures.append("the second start on %s did not read the first one's saves" % device)
    return failures


def second_copy(build, env, logs):
    """Failures of a second start of the game while a first one, a singleton, plays."""
    game = os.path.join(build, "quillstorm", "quillstorm.exe")
    with open(os.path.join(build, "sample", "config-test-gl2.lua"), encoding="utf-8") as f:
        text = f.read()
    if "singleton = false" not in text:
        return ["the sample's test configuration has no 'singleton = false' line to turn"]
    config = os.path.join(logs, "config-singleton.lua")
    with open(config, "w", encoding="utf-8") as f:
        f.write(text.replace("singleton = false", "singleton = true"))
    failures = []
    # Both copies start from one folder: the program and its folder name a copy.
    cwd = os.path.dirname(game)
    with open(os.path.join(logs, "quillstorm-first-copy.log"), "w+b") as out:
        first = subprocess.Popen(["wine", game, config], stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.STDOUT, env=env, cwd=cwd, start_new_session=True)

        def first_printed(text):
            out.flush()
            with open(out.name, encoding="utf-8", errors="replace") as f:
                return text in f.read()

        def wait_for(text, seconds):
            deadline = time.monotonic() + seconds
            while time.monotonic() < deadline and first.poll() is None:
                if first_printed(text):
                    return True
                time.sleep(0.2)
            return first_printed(text)

        try:
            if not wait_for("sample: start", GAME_TIMEOUT):
                return ["the first copy did not start its game"]
            code, second = run(["wine", game, config], env, GAME_TIMEOUT,
                               os.path.join(logs, "quillstorm-second-copy.log"), cwd=cwd)
            if code != 0:
                failures.append("the second copy exited with %s" % code)
            if "sample: start" in second:
                failures.append("the second copy started a game of its own")
            if not wait_for("brought to the front", 30):
                failures.append("the first copy was not brought to the front")
            code = first.wait(timeout=GAME_TIMEOUT)
            if code != 0:
                failures.append("the first copy exited with %s" % code)
        except subprocess.TimeoutExpired:
            failures.append("the first copy did not end")
        finally:
            if first.poll() is None:
                os.killpg(first.pid, signal.SIGKILL)
                first.wait()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--only", help="run only the programs whose name matches this regular expression")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if not os.environ.get("DISPLAY"):
        sys.exit("No X display: run under xvfb-run (make test-windows does)")
    patterns = left_out_tests()
    env = wine_environment(build)
    logs = os.path.join(build, "wine-tests")
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs)

    jobs = []
    for path in test_programs(build):
        program = os.path.splitext(os.path.basename(path))[0]
        if args.only and not re.search(args.only, program):
            continue
        jobs.append((program, path, {}, patterns.get(program, [])))
        for suffix, extra in VARIANTS.get(program, []):
            jobs.append((program + "." + suffix, path, extra, patterns.get(program, [])))
    unknown = set(patterns) - {job[0] for job in jobs}
    if unknown and not args.only:
        sys.exit("%s names programs the build does not have: %s" % (LEFT_OUT, ", ".join(sorted(unknown))))

    started = time.monotonic()
    start_wine(build, env)
    bad = []
    total = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
            for name, code, out, seconds in pool.map(lambda job: run_program(job, env, logs), jobs):
                passed, failed = summary(out)
                total += passed + len(failed)
                state = "ok" if code == 0 else ("TIMED OUT" if code is None else "FAILED (exit %s)" % code)
                print("%-40s %s: %d passed, %d failed, %.0f s" % (name, state, passed, len(failed), seconds),
                      flush=True)
                for test in failed:
                    print("    failed: %s" % test)
                if code != 0:
                    bad.append(name)
                    if not failed:
                        print("\n".join("    | " + line for line in out.splitlines()[-30:]))
        if not args.only:
            for device in ("gl2", "gl1"):
                failures = play_sample(build, env, logs, device)
                print("%-40s %s" % ("quillstorm level 1 on " + device, "ok" if not failures else "FAILED"),
                      flush=True)
                for failure in failures:
                    print("    " + failure)
                if failures:
                    bad.append("quillstorm on " + device)
            failures = second_copy(build, env, logs)
            print("%-40s %s" % ("quillstorm second copy", "ok" if not failures else "FAILED"), flush=True)
            for failure in failures:
                print("    " + failure)
            if failures:
                bad.append("quillstorm second copy")
    finally:
        stop_wine(env)
    print("Wine run: %d tests in %d programs, %.0f s; logs in %s" %
          (total, len(jobs), time.monotonic() - started, logs))
    if bad:
        print("Failed under Wine: " + ", ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
