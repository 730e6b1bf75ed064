#!/usr/bin/env python3
"""The free set's builder stopped part way, and two builds of one folder at once. A build stopped by
a signal it can catch takes its build folder with it, and a first build every folder it made (never
through a link put in the place of one), and ends by that signal; one it cannot catch leaves the folder, which the next build removes and says
so; a second build of a folder is refused while the first runs, and touches nothing of it; a swap
that fails while a stop waits names its failure before the program ends by the signal.

  placeholder_stops_test.py DATA_TOOL SCRATCH CASE
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

STOPS = (signal.SIGHUP, signal.SIGINT, signal.SIGTERM)
# Quick to start writing, and written loose, so its first files show in the build folder at once.
ARGS = ["--loose", "--short-sounds", "--language-0-only"]
MARKER = ".placeholder-data"
BUILD_MARKER = ".placeholder-build"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def expect(what, got, wanted):
    if got != wanted:
        fail(f"{what}: got {got!r}, wanted {wanted!r}")


def start(tool, folder, args=ARGS, ignored=()):
    def dispositions():
        for stop in STOPS:
            signal.signal(stop, signal.SIG_IGN if stop in ignored else signal.SIG_DFL)

    return subprocess.Popen([tool, "build-placeholder", folder] + args, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, preexec_fn=dispositions)


def inode_of_00(folder):
    try:
        return os.lstat(os.path.join(folder, "00")).st_ino
    except FileNotFoundError:  # out of its place a moment, where the file system cannot exchange
        return None


def paused_at_the_swap(build, folder, old_00):
    """Stops the build with SIGSTOP the moment its new 00 stands in the set's folder."""
    deadline = time.monotonic() + 600
    while inode_of_00(folder) in (old_00, None):
        time.sleep(0.0002)
        if build.poll() is not None or time.monotonic() > deadline:
            fail(f"no new part went in while the build ran: {build.returncode}")
    os.kill(build.pid, signal.SIGSTOP)
    if build.poll() is not None:
        fail("the build ended before it could be stopped at its swap")


def paused_mid_build(build, folder, swapped=None):
    """Waits for the build's first files in its own build folder and stops the process there, before
    any part is swapped in (a new 00 in the set's folder, else one whose inode is not swapped);
    returns the build folder's name."""
    prefix = f".placeholder-build-{build.pid}-"
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        if build.poll() is not None:
            fail(f"the build ended before it was stopped: {build.returncode} {build.stderr.read()}")
        own = [n for n in os.listdir(folder) if n.startswith(prefix)] if os.path.isdir(folder) else []
        if own and os.path.isdir(os.path.join(folder, own[0], "00")):
            os.kill(build.pid, signal.SIGSTOP)
            now = os.lstat(os.path.join(folder, "00")).st_ino if os.path.lexists(os.path.join(folder, "00")) else None
            if now != swapped:
                fail("the build had swapped its parts in before it was stopped")
            return own[0]
        time.sleep(0.01)
    fail("no build folder with files appeared")


def ended(build):
    os.kill(build.pid, signal.SIGCONT)
    out, err = build.communicate(timeout=120)
    return build.returncode, out, err


def stopped_by_a_caught_signal(tool, scratch):
    """Each signal a terminal or kill sends stops the build, which ends by that signal, saying
    nothing; one the program was started ignoring stays ignored. A first build into folders it made
    (two levels here) leaves none of them; one into an empty folder given leaves it empty."""
    for stop, ignored, ends_by in [(s, (), s) for s in STOPS] + [
            (signal.SIGINT, (signal.SIGINT,), signal.SIGTERM)]:
        case = f"{stop.name}{' ignored' if ignored else ''}"
        made = os.path.join(scratch, stop.name + ("-ignored" if ignored else ""))
        folder = os.path.join(made, "set")
        given = stop == signal.SIGTERM  # an empty folder of the user's
        if given:
            os.makedirs(folder)
        build = start(tool, folder, ignored=ignored)
        paused_mid_build(build, folder)
        os.kill(build.pid, stop)
        if ignored:
            os.kill(build.pid, signal.SIGTERM)  # so the build ends: by this one, the other having done nothing
        status, out, err = ended(build)
        expect(f"{case}: status", status, -ends_by)
        expect(f"{case}: what it said", (out, err), ("", ""))
        if given:
            expect(f"{case}: the folder given", os.listdir(folder), [])
        else:
            expect(f"{case}: the folders it made", os.path.exists(made), False)


def a_made_folder_swapped_for_a_link(tool, scratch):
    """A first build into p/q/r makes q and r. Stopped after q was moved aside and a link to a user's
    folder holding an empty r put in its place, it removes its own q and r where they went, and
    nothing through the link."""
    p = os.path.join(scratch, "p")
    user = os.path.join(scratch, "user")
    os.makedirs(os.path.join(user, "r"))
    os.makedirs(p)
    build = start(tool, os.path.join(p, "q", "r"))
    paused_mid_build(build, os.path.join(p, "q", "r"))
    os.rename(os.path.join(p, "q"), os.path.join(p, "q.moved"))
    os.symlink(user, os.path.join(p, "q"))
    os.kill(build.pid, signal.SIGTERM)
    status, out, err = ended(build)
    expect("status", status, -signal.SIGTERM)
    expect("what it said", (out, err), ("", ""))
    expect("the user's folder", os.listdir(user), ["r"])
    expect("p", os.listdir(p), ["q"])


def leftover_of_a_killed_build(tool, scratch):
    """A build killed outright leaves its build folder; the next build removes every build folder of
    its own kind in one line, whichever process now has the number in its name, and nothing else."""
    folder = os.path.join(scratch, "set")
    killed = start(tool, folder)
    left = paused_mid_build(killed, folder)
    os.kill(killed.pid, signal.SIGKILL)
    killed.communicate(timeout=60)
    if not os.path.isfile(os.path.join(folder, left, BUILD_MARKER)):
        fail(f"the killed build's folder {left} has no marker")
    # Our own process number, running but no build.
    alive = f".placeholder-build-{os.getpid()}-0"
    os.makedirs(os.path.join(folder, alive, "00"))
    open(os.path.join(folder, alive, BUILD_MARKER), "w").close()
    # Not ours: no marker, a name of another shape, a file, and a link to a folder that holds a marker.
    os.makedirs(os.path.join(folder, ".placeholder-build-7-0", "kept"))
    for name in (".placeholder-build-8-x", ".placeholder-build-9-0-0"):
        os.makedirs(os.path.join(folder, name))
        open(os.path.join(folder, name, BUILD_MARKER), "w").close()
    open(os.path.join(folder, ".placeholder-build-10-0"), "w").close()
    outside = os.path.join(scratch, "outside")
    os.makedirs(outside)
    open(os.path.join(outside, BUILD_MARKER), "w").close()
    os.symlink(outside, os.path.join(folder, ".placeholder-build-11-0"))
    kept = sorted(n for n in os.listdir(folder) if n not in (left, alive))

    later = start(tool, folder)
    said = later.stdout.readline()
    shown = ", ".join(os.path.join(folder, n) for n in sorted((left, alive)))
    # A build-named folder without a marker is never removed, but what it holds is named.
    seven = os.path.join(folder, ".placeholder-build-7-0")
    expect("the line", said, f"removed build folders stopped builds left: {shown}; {seven} holds what a build "
           f"could not put back: {seven}/kept; move it out and remove the folder\n")
    os.kill(later.pid, signal.SIGTERM)
    status, out, err = ended(later)
    expect("the later build's status", status, -signal.SIGTERM)
    expect("what else it said", (out, err), ("", ""))
    expect("the set's folder", sorted(os.listdir(folder)), kept)
    expect("the linked folder", os.listdir(outside), [BUILD_MARKER])
    expect("the folder with no marker", os.listdir(os.path.join(folder, ".placeholder-build-7-0")), ["kept"])


def two_builds_at_once(tool, scratch):
    """While one build of a folder runs, another (packed where the first is loose) is refused with
    status 1 before it touches anything; the first goes on."""
    folder = os.path.join(scratch, "set")
    first = start(tool, folder)
    own = paused_mid_build(first, folder)
    before = sorted(os.listdir(os.path.join(folder, own)))
    second = subprocess.run([tool, "build-placeholder", folder, "--short-sounds", "--language-0-only"],
                            capture_output=True, text=True, timeout=60)
    expect("the second build", (second.returncode, second.stdout, second.stderr),
           (1, "", f"quillmoor-data build-placeholder: another build is running in {folder}\n"))
    expect("the set's folder", sorted(os.listdir(folder)), sorted([MARKER, own]))
    expect("the first build's folder", sorted(os.listdir(os.path.join(folder, own))), before)
    os.kill(first.pid, signal.SIGTERM)
    status, _, _ = ended(first)
    expect("the first build's status", status, -signal.SIGTERM)
    expect("the set's folder the first build made, at the end", os.path.exists(folder), False)


def tree(folder):
    """Every entry below folder with its inode: what a stop before the swap may not change."""
    found = {}
    for at, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(at, name)
            found[os.path.relpath(path, folder)] = os.lstat(path).st_ino
    return found


def stopped_at_the_swap(tool, scratch):
    """A rebuild stopped before its swap leaves the old set as it was and says nothing. One stopped
    once a part of the new set stands in the set's folder swaps the rest in, says that the new set
    stands, with what it kept, and that it was stopped after it went in, then ends by the signal."""
    folder = os.path.join(scratch, "set")
    first = subprocess.run([tool, "build-placeholder", folder] + ARGS, capture_output=True, text=True, timeout=600)
    expect("the first build", (first.returncode, first.stderr), (0, ""))
    # Something of the user's in the old sound folder, so the rebuild keeps that part.
    with open(os.path.join(folder, "sound", "mine.txt"), "w") as mine:
        mine.write("mine")
    before = tree(folder)

    build = start(tool, folder)
    paused_mid_build(build, folder, swapped=os.lstat(os.path.join(folder, "00")).st_ino)
    os.kill(build.pid, signal.SIGHUP)
    status, out, err = ended(build)
    expect("stopped before the swap: status", status, -signal.SIGHUP)
    expect("stopped before the swap: what it said", (out, err), ("", ""))
    expect("stopped before the swap: the set", tree(folder), before)

    build = start(tool, folder)
    paused_at_the_swap(build, folder, inode_of_00(folder))
    os.kill(build.pid, signal.SIGINT)
    status, out, err = ended(build)
    expect("stopped at the swap: status", status, -signal.SIGINT)
    expect("stopped at the swap: errors", err, "")
    sound = os.path.join(folder, "sound")
    lines = out.splitlines()
    expect("stopped at the swap: lines", len(lines), 2)
    expect("stopped at the swap: the kept line", lines[0].startswith(f"kept what no build wrote: {sound} "), True)
    if not re.fullmatch(re.escape(f"placeholder data in {folder}: ") + r"\d+ files, .*, [0-9.]+ s" +
                        re.escape(f"; stopped by SIGINT after the new set went in, so it stands, beside the old "
                                  f"parts kept ({sound})"), lines[1]):
        fail(f"stopped at the swap: the closing line: {lines[1]!r}")
    # The new set stands whole, on record, and the build folder is gone.
    expect("stopped at the swap: the set's folder", sorted(os.listdir(folder)),
           sorted([MARKER, "00", "script", "sound"]))
    expect("stopped at the swap: the user's file", open(os.path.join(sound, "mine.txt")).read(), "mine")
    again = subprocess.run([tool, "build-placeholder", folder] + ARGS, capture_output=True, text=True, timeout=600)
    expect("the next build", (again.returncode, again.stderr), (0, ""))
    expect("the next build keeps only the user's part", again.stdout.splitlines()[0].startswith(
        f"kept what no build wrote: {sound} "), True)


def failed_at_the_swap_while_stopped(tool, scratch):
    """A rebuild whose swap fails while a stop waits (a part taken out of its build folder before it
    went in) names the failure, not only the signal, and ends by the signal; every part of the set
    stays whole, the new ones in and the old one that was not replaced untouched."""
    folder = os.path.join(scratch, "set")
    first = subprocess.run([tool, "build-placeholder", folder] + ARGS, capture_output=True, text=True, timeout=600)
    expect("the first build", (first.returncode, first.stderr), (0, ""))
    before = tree(folder)
    old_00 = before["00"]

    build = start(tool, folder)
    prefix = f".placeholder-build-{build.pid}-"
    # The swap has begun, past its last look for a stop.
    paused_at_the_swap(build, folder, old_00)
    # script goes in last; its old one still in its place means the one in the build folder is new.
    own = [n for n in os.listdir(folder) if n.startswith(prefix)]
    new_script = os.path.join(folder, own[0], "script") if own else ""
    if not own or os.lstat(os.path.join(folder, "script")).st_ino != before["script"] or \
            not os.path.isdir(new_script):
        fail("the build had moved its last part in before it was stopped")
    os.rename(new_script, os.path.join(scratch, "taken"))
    os.kill(build.pid, signal.SIGINT)
    status, out, err = ended(build)
    expect("status", status, -signal.SIGINT)
    if not re.fullmatch(r"quillmoor-data build-placeholder: cannot move script in: .+\n", err):
        fail(f"what it said of its failure: {err!r}")
    expect("what else it said", out, "")
    # The same entries as before, the old script's untouched; no build folder left.
    after = tree(folder)
    expect("the set's entries", sorted(after), sorted(before))
    expect("the old script", {n: i for n, i in after.items() if n.split(os.sep)[0] == "script"},
           {n: i for n, i in before.items() if n.split(os.sep)[0] == "script"})
    if after["00"] == old_00 or after["sound"] == before["sound"]:
        fail("the parts that went in before the failure are not the new ones")


CASES = {f.__name__: f for f in (stopped_by_a_caught_signal, a_made_folder_swapped_for_a_link,
                                  leftover_of_a_killed_build, two_builds_at_once, stopped_at_the_swap,
                                  failed_at_the_swap_while_stopped)}


def main():
    tool, scratch, case = sys.argv[1:4]
    scratch = os.path.join(os.path.abspath(scratch), case)
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    CASES[case](tool, scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
