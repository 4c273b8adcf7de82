#!/usr/bin/env python3
"""Times zeph beside two yardsticks on long answer files, checking the files.

Generates answer files for the add command (10,000, 100,000 and 1,000,000
conference blocks) and for the create command (100,000 TCAN, PRIVNAME and
TRANSLATE entries each, then 100,000 conference blocks), and runs on each,
with standard output sent to /dev/null (but sed's, which is its file):

- zeph, whose file is checked against a byte count and a SHA-256 computed
  here from the answers;
- bench/transform.c, built here with `cc -O2`: about the shortest plain
  program that writes the same file from the same answers (64 KiB block
  reads, memchr, one 64 KiB output buffer) and fsyncs it before its close,
  whose file is checked the same way: the speed a hand-written transform of
  this input reaches;
- `sed 's/$/\\r/'` over the same answers into a file of its own (sed's
  standard output), then coreutils' `sync` of that file, both inside one
  timed run (`sh -c 'sed ... >"$1" && sync "$1"'`), whose file is checked by
  its byte count: a line-by-line transform of the same input by a general
  tool.

zeph syncs its file at the close, so that its exit status 0 means the file
is on disk; both yardsticks sync theirs too, so that all three are timed on
the same promise. Without it they would be timed on handing the lines to the
page cache and zeph on putting them on the disk, which on the million-block
file is about half of zeph's time. (The sync of the folder that zeph adds
after a Create that made the file is one per run and is left out.)

For each case it prints the answer and file bytes, zeph's median wall time of
several runs and its throughput, zeph's peak resident memory, the medians of
sed and of the transform, and zeph's time over each of theirs; then whether
zeph meets its targets.

Needs python3, GNU time (package `time`), setarch (util-linux), sh,
coreutils 8.24 or later (for `sync FILE`) and a C compiler (package `gcc`,
or the one named by the CC environment variable).

Then it reads back a file of the create case's form with 200,000 blocks:
`zeph --check` and `zeph --answers` (to /dev/null) beside
`sed 's/\\r$//'` over the same file (to /dev/null), taking turns, and prints
their medians, the peak memory of both and their times over sed's.

Last, it pastes 50,000 lines (an add session of 10,000 conference blocks,
each line ended by a carriage return as Enter sends it) into a
pseudo-terminal: zeph editing the lines as they come, zeph at a terminal
without control sequences (TERM=dumb, the lines read whole by the
terminal), and cat pasted into the same kind of terminal (ended by a
Ctrl-D), taking turns; zeph's file is checked after each of its runs. It
prints their medians and their times over cat's.

With --read-back it runs only the read back, and prints only its targets.

Usage: bench/bench.py [path/to/zeph] [--runs N] [--read-back]
"""

import argparse
import fcntl
import hashlib
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

FILE_NAME = "BENCH.CFG"
SED_FILE_NAME = "SED.TXT"
TIME = "/usr/bin/time"
# sed writes its file and coreutils' sync fsyncs it, as zeph syncs its own at
# the close; the file's name follows as "$1".
SED_AND_SYNC = ["sh", "-c", "sed 's/$/\\r/' >\"$1\" && sync \"$1\"", "sh"]


def conference_blocks(count):
    """Returns the answers of count conference blocks and the lines they
    write."""
    answers = []
    lines = []
    for number in range(1, count + 1):
        hub = number % 1000
        private = "y" if number % 2 else "n"
        tag = chr(ord("a") + number % 26)
        next_message = number * 10
        answers.append(f"{number}\n{hub}\n{private}\n{tag}\n{next_message}\n")
        lines.append(
            f"\r\nCONF        = {number}\r\n"
            f"HUBNUM      = {hub}\r\n"
            f"PRIVATE     = {private.upper()}\r\n"
            f"TAG         = {tag.upper()}\r\n"
            f"NEXTMSG     = {next_message}\r\n")
    return "".join(answers), "".join(lines)


def add_case(blocks):
    answers, lines = conference_blocks(blocks)
    return (f"2\n{FILE_NAME}\ny\n" + answers + "\n5\n", lines)


def create_case(entries, blocks):
    answers = [f"1\n{FILE_NAME}\n3\nC:\\WORK\nC:\\IN\nC:\\OUT\n3\ny\nn\ny\n"]
    lines = ["SYSTEM      = WILDCAT3\r\nWORK        = C:\\WORK\r\n"
             "QWKDIR      = C:\\IN\r\nREPDIR      = C:\\OUT\r\n"
             "PACKER      = ARJ a ! , ARJ e -y !\r\nAPPEND      = Y\r\n"
             "ATFILTER    = N\r\nVERBOSE     = Y\r\n"]
    for key, word in (("TCAN        = ", "tcan"),
                      ("PRIVNAME    = ", "Private Person"),
                      ("TRANSLATE   = ", "translate")):
        answers.extend(f"{word} {n}\n" for n in range(entries))
        answers.append("\n")
        lines.extend(f"{key}{word} {n}\r\n" for n in range(entries))
    answers.append("Local Operator\nHub Operator\na\nVia the Hub\n\n"
                   "Back to the Hub\nC:\\MAIL.LOG\n2048\ny\n")
    lines.append("LOCSYSOP    = Local Operator\r\nHUBSYSOP    = Hub Operator\r\n"
                 "IMPORTTAG   = A, Via the Hub\r\n"
                 "EXPORTTAG   = Back to the Hub\r\n"
                 "LOGFILE     = C:\\MAIL.LOG\r\nATTLIMIT    = 2048\r\n"
                 "TTAG        = Y\r\n")
    block_answers, block_lines = conference_blocks(blocks)
    answers.append(block_answers + "\n5\n")
    lines.append(block_lines)
    return "".join(answers), "".join(lines)


def timed_run(command, answer_path, directory):
    """Runs command once on the answers; returns (seconds, status).

    The program is started directly: the few milliseconds that the wrappers of
    peak_run take would weigh on the short runs of the transform.
    """
    with open(answer_path, "rb") as answers, \
            open(os.devnull, "wb") as discard:
        start = time.perf_counter()
        status = subprocess.run(command, stdin=answers, stdout=discard,
                                cwd=directory, check=False).returncode
        seconds = time.perf_counter() - start
    return seconds, status


def peak_run(command, answer_path, directory):
    """Runs command once on the answers; returns (peak KiB, status).

    The peak comes from GNU time: a child forked from this script would count
    the script's own pages, from before the program was started, as its own.
    Address-space randomisation is turned off for the run (setarch -R): it
    moves the peak by a few dozen pages from one run to the next, which would
    hide whether it grows with the input.
    """
    report = os.path.join(directory, "time.txt")
    with open(answer_path, "rb") as answers, \
            open(os.devnull, "wb") as discard:
        status = subprocess.run(["setarch", "-R", TIME, "-f", "%M", "-o",
                                 report] + command,
                                stdin=answers, stdout=discard, cwd=directory,
                                check=False).returncode
    with open(report, encoding="ascii") as file:
        peak = int(file.read().split()[-1])
    return peak, status


def check_file(name, program, output_path, expected_bytes, expected_digest):
    with open(output_path, "rb") as file:
        written = file.read()
    if (len(written) != len(expected_bytes) or
            hashlib.sha256(written).digest() != expected_digest):
        sys.exit(f"{name}: the file {program} wrote is not what the answers "
                 f"ask for ({len(written)} bytes, expected "
                 f"{len(expected_bytes)})")


def measure(name, zeph, transform, answers, expected, runs, directory):
    answer_path = os.path.join(directory, "answers.txt")
    with open(answer_path, "w", encoding="latin-1", newline="") as file:
        file.write(answers)
    output_path = os.path.join(directory, FILE_NAME)
    expected_bytes = expected.encode("latin-1")
    expected_digest = hashlib.sha256(expected_bytes).digest()
    times = {"zeph": [], "transform": [], "sed": []}
    peaks = []

    def run_writer(program, command, runner):
        # The add command appends, so every run starts without the file.
        if os.path.exists(output_path):
            os.remove(output_path)
        figure, status = runner(command, answer_path, directory)
        if status != 0:
            sys.exit(f"{name}: {program} ended with status {status}")
        check_file(name, program, output_path, expected_bytes,
                   expected_digest)
        return figure

    sed_path = os.path.join(directory, SED_FILE_NAME)
    # sed adds a carriage return before every line feed.
    sed_bytes = len(answers) + answers.count("\n")

    def run_sed():
        # A new file each time, as for zeph: ext4 handles a file cut to
        # nothing and written again apart from a new one.
        if os.path.exists(sed_path):
            os.remove(sed_path)
        seconds, status = timed_run(SED_AND_SYNC + [sed_path], answer_path,
                                    directory)
        if status != 0:
            sys.exit(f"{name}: sed and sync ended with status {status}")
        if os.path.getsize(sed_path) != sed_bytes:
            sys.exit(f"{name}: sed wrote {os.path.getsize(sed_path)} bytes, "
                     f"expected {sed_bytes}")
        return seconds

    # The three programs take turns, so that a slow spell of the machine
    # weighs on all of them alike.
    for _ in range(runs):
        times["zeph"].append(run_writer("zeph", [zeph], timed_run))
        times["transform"].append(run_writer("the transform", [transform],
                                             timed_run))
        times["sed"].append(run_sed())
        peaks.append(run_writer("zeph", [zeph], peak_run))
    os.remove(output_path)
    os.remove(sed_path)
    medians = {program: statistics.median(values)
               for program, values in times.items()}
    return {
        "name": name,
        "answer_bytes": len(answers),
        "output_bytes": len(expected_bytes),
        "seconds": medians["zeph"],
        "mb_per_second": len(answers) / medians["zeph"] / 1e6,
        "peak_kib": max(peaks),
        "sed_seconds": medians["sed"],
        "transform_seconds": medians["transform"],
        "sed_ratio": medians["zeph"] / medians["sed"],
        "transform_ratio": medians["zeph"] / medians["transform"],
    }


def read_back(zeph, runs, directory):
    """Times --check and --answers on a 200,000-block file beside sed.

    The file is the create case's (1,000 entries of each list, 200,000
    conference blocks), about 20 MB; sed 's/\\r$//' reads it and writes
    it without its carriage returns to /dev/null, as zeph's answers go
    there. The three take turns. The answers are checked once, replayed:
    they must write the same file.
    """
    _, lines = create_case(1_000, 200_000)
    path = os.path.join(directory, FILE_NAME)
    content = lines.encode("latin-1")
    with open(path, "wb") as file:
        file.write(content)
    commands = {
        "check": [zeph, "--check", FILE_NAME],
        "answers": [zeph, "--answers", FILE_NAME],
        "sed": ["sed", "s/\\r$//", FILE_NAME],
    }
    answers = subprocess.run(commands["answers"], cwd=directory,
                             capture_output=True, check=False)
    if answers.returncode != 0 or answers.stderr:
        sys.exit(f"read back: --answers ended with status "
                 f"{answers.returncode}: {answers.stderr[:200]!r}")
    replay = subprocess.run([zeph, "--strict"], input=answers.stdout,
                            cwd=directory, stdout=subprocess.DEVNULL,
                            check=False)
    with open(path, "rb") as file:
        if replay.returncode != 0 or file.read() != content:
            sys.exit("read back: the answers do not write the file again")
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            with open(os.devnull, "wb") as discard:
                start = time.perf_counter()
                status = subprocess.run(command, cwd=directory,
                                        stdout=discard, check=False).returncode
                times[name].append(time.perf_counter() - start)
            if status != 0:
                sys.exit(f"read back: {name} ended with status {status}")
    report = os.path.join(directory, "time.txt")
    peaks = {}
    for name in ("check", "answers"):
        with open(os.devnull, "wb") as discard:
            subprocess.run(["setarch", "-R", TIME, "-f", "%M", "-o", report] +
                           commands[name], cwd=directory, stdout=discard,
                           check=False)
        with open(report, encoding="ascii") as file:
            peaks[name] = int(file.read().split()[-1])
    os.remove(path)
    medians = {name: statistics.median(values)
               for name, values in times.items()}
    return len(content), medians, peaks


def read_back_table(file_bytes, read_medians, read_peaks):
    """Prints the read back's table; returns its targets as (text, met)."""
    print(f"{'reading back a 200,000-block file':<42} {'file B':>11} "
          f"{'median s':>9} {'peak KiB':>9} {'sed s':>7} {'vs sed':>7}")
    for name in ("check", "answers"):
        print(f"{'--' + name:<42} {file_bytes:>11,} "
              f"{read_medians[name]:>9.3f} {read_peaks[name]:>9,} "
              f"{read_medians['sed']:>7.3f} "
              f"{read_medians[name] / read_medians['sed']:>7.2f}")
    return [
        ("--check on 200,000 blocks at most 0.25 x sed "
         f"({read_medians['check'] / read_medians['sed']:.2f} x)",
         read_medians["check"] <= 0.25 * read_medians["sed"]),
        # Each answer behind its question's label: the answers are larger
        # than the file they make.
        ("--answers on 200,000 blocks at most 0.5 x sed "
         f"({read_medians['answers'] / read_medians['sed']:.2f} x)",
         read_medians["answers"] <= 0.5 * read_medians["sed"]),
        ("reading back under 4 MiB "
         f"({read_peaks['check']} and {read_peaks['answers']} KiB)",
         max(read_peaks.values()) < 4096),
    ]


def print_targets(targets):
    """Prints whether each target is met; returns the exit status."""
    print()
    for text, met in targets:
        print(f"{'met' if met else 'MISSED':<7} {text}")
    return 0 if all(met for _, met in targets) else 1


def paste_run(command, text, directory, term):
    """Pastes text into a new pseudo-terminal that command reads, as a
    terminal emulator hands a paste over: all of it as fast as the terminal
    takes it, while its output is read as fast as it comes. Returns (seconds
    from the first byte pasted to the command's end, status).

    The terminal starts in the modes a new one has (lines read whole, echo,
    CR taken as the line's end, output processing), 80 columns wide; the
    command has it as standard input, output and error, in a session of its
    own, with TERM set to term.
    """
    controller, device = pty.openpty()
    fcntl.ioctl(device, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    environment = dict(os.environ, TERM=term)
    child = subprocess.Popen(command, stdin=device, stdout=device,
                             stderr=device, cwd=directory, env=environment,
                             start_new_session=True)
    os.close(device)
    os.set_blocking(controller, False)
    data = memoryview(text.encode("latin-1"))
    start = time.perf_counter()
    sent = 0
    while True:
        wanted = [controller] if sent < len(data) else []
        readable, writable, _ = select.select([controller], wanted, [], 10)
        if not readable and not writable:
            child.kill()
            sys.exit(f"paste: {command[0]} stopped taking the paste")
        if writable:
            try:
                sent += os.write(controller, data[sent:sent + 4096])
            except BlockingIOError:
                pass
        if readable:
            try:
                if not os.read(controller, 1 << 16):
                    break
            except BlockingIOError:
                pass
            except OSError:  # EIO: the command closed the terminal
                break
    status = child.wait()
    seconds = time.perf_counter() - start
    os.close(controller)
    return seconds, status


def paste(zeph, runs, directory):
    """Times a paste of 50,000 lines (an add session of 10,000 conference
    blocks) into a pseudo-terminal: zeph as it edits the lines, zeph reading
    them whole at a terminal without control sequences (TERM=dumb), and cat
    pasted into the same kind of terminal, taking turns. zeph's file is
    checked after each of its runs. Returns the medians by name."""
    answers, lines = add_case(10_000)
    # Enter sends a carriage return; cat ends at a Ctrl-D at a line's start.
    typed = answers.replace("\n", "\r")
    expected = lines.encode("latin-1")
    path = os.path.join(directory, FILE_NAME)
    runners = {
        "zeph": ([zeph], "xterm", typed),
        "zeph, lines": ([zeph], "dumb", typed),
        "cat": (["cat"], "xterm", typed + "\x04"),
    }
    times = {name: [] for name in runners}
    for _ in range(runs):
        for name, (command, term, text) in runners.items():
            if os.path.exists(path):
                os.remove(path)
            seconds, status = paste_run(command, text, directory, term)
            if status != 0:
                sys.exit(f"paste: {name} ended with status {status}")
            if command[0] == zeph:
                with open(path, "rb") as file:
                    if file.read() != expected:
                        sys.exit(f"paste: {name} did not write the file "
                                 "that the answers make")
            times[name].append(seconds)
    if os.path.exists(path):
        os.remove(path)
    return {name: statistics.median(values) for name, values in times.items()}


def build_transform(here, directory):
    """Compiles bench/transform.c into directory; returns the program."""
    compiler = os.environ.get("CC", "cc")
    program = os.path.join(directory, "transform")
    try:
        subprocess.run([compiler, "-O2", "-o", program,
                        os.path.join(here, "transform.c")], check=True)
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"could not build the transform with {compiler} ({error}): "
                 "apt-get install gcc, or name a C compiler in CC")
    return program


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("zeph", nargs="?",
                        default=os.path.join(here, "..", "build", "zeph"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--read-back", action="store_true",
                        help="run only the read back of a 200,000-block file")
    arguments = parser.parse_args()
    zeph = os.path.abspath(arguments.zeph)
    if not os.access(zeph, os.X_OK):
        sys.exit(f"no program at {zeph}: build it first (see README)")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is missing: apt-get install time")

    if arguments.read_back:
        with tempfile.TemporaryDirectory() as directory:
            read = read_back(zeph, arguments.runs, directory)
        return print_targets(read_back_table(*read))

    cases = [
        ("add 10,000 blocks", *add_case(10_000)),
        ("add 100,000 blocks", *add_case(100_000)),
        ("add 1,000,000 blocks", *add_case(1_000_000)),
        ("create 3x100,000 entries, 100,000 blocks",
         *create_case(100_000, 100_000)),
    ]
    results = []
    with tempfile.TemporaryDirectory() as directory:
        transform = build_transform(here, directory)
        for name, answers, expected in cases:
            results.append(measure(name, zeph, transform, answers, expected,
                                   arguments.runs, directory))
        file_bytes, read_medians, read_peaks = read_back(
            zeph, arguments.runs, directory)
        paste_medians = paste(zeph, arguments.runs, directory)

    print(f"{'case':<42} {'answers B':>11} {'file B':>11} {'median s':>9} "
          f"{'MB/s':>7} {'peak KiB':>9} {'sed s':>7} {'xform s':>7} "
          f"{'vs sed':>7} {'vs xform':>8}")
    for r in results:
        print(f"{r['name']:<42} {r['answer_bytes']:>11,} "
              f"{r['output_bytes']:>11,} {r['seconds']:>9.3f} "
              f"{r['mb_per_second']:>7.1f} {r['peak_kib']:>9,} "
              f"{r['sed_seconds']:>7.3f} {r['transform_seconds']:>7.3f} "
              f"{r['sed_ratio']:>7.2f} {r['transform_ratio']:>8.2f}")

    print()
    read_targets = read_back_table(file_bytes, read_medians, read_peaks)

    print()
    print(f"{'pasting 50,000 lines into a terminal':<42} {'median s':>9} "
          f"{'vs cat':>7}")
    for name, seconds in paste_medians.items():
        print(f"{name:<42} {seconds:>9.3f} "
              f"{seconds / paste_medians['cat']:>7.2f}")

    small, medium, large = results[0], results[1], results[2]
    targets = [
        ("time on 1,000,000 blocks at most 0.5 x sed "
         f"({large['sed_ratio']:.2f} x)",
         large["sed_ratio"] <= 0.5),
        ("time on 1,000,000 blocks at most 1.5 x the transform "
         f"({large['transform_ratio']:.2f} x)",
         large["transform_ratio"] <= 1.5),
        ("peak memory under 4 MiB in every case",
         all(r["peak_kib"] < 4096 for r in results)),
        ("peak memory the same at 10,000 and 1,000,000 blocks "
         f"({small['peak_kib']} and {large['peak_kib']} KiB)",
         large["peak_kib"] == small["peak_kib"]),
    ] + read_targets + [
        ("a paste of 50,000 lines at most 4.5 x cat "
         f"({paste_medians['zeph'] / paste_medians['cat']:.2f} x)",
         paste_medians["zeph"] <= 4.5 * paste_medians["cat"]),
        ("1,000,000 blocks take at most 12 x 100,000 blocks "
         f"({large['seconds'] / medium['seconds']:.1f} x)",
         large["seconds"] <= 12 * medium["seconds"]),
    ]
    return print_targets(targets)


if __name__ == "__main__":
    sys.exit(main())
