#!/usr/bin/env python3
"""End-to-end cases: the real Morvane.exe under Wine, pressed by the driver, with the simulated device."""

import argparse
import concurrent.futures
import dataclasses
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

CLSID_DEVICE_ENUMERATOR = "{2934125D-8DB2-483F-BCFC-0FEE30F2E533}"
SETTINGS_KEY = r"HKCU\Software\Local AppWizard-Generated Applications"
FRAME_NAME = re.compile(r"^Velkor_(\d{8})_(\d{6})_(\d{3})\.raw$")

# Small frames keep most cases quick; the default size is used where the size itself matters.
SMALL = {"DEVSIM_WIDTH": "64", "DEVSIM_HEIGHT": "16"}
SMALL_FRAME_SIZE = 64 * 16
DEFAULT_WIDTH, DEFAULT_HEIGHT, DEFAULT_START = 1280, 1024, 1000

# A zone far from UTC, written so that it needs no time zone database: a name stem built from
# local time instead of UTC is then off by hours.
FAR_ZONE = "MRV-5:45"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def frame_bytes(width, height, number, count=None):
    """The simulated device's frame: byte (x, y) of frame number n is (x + y + n) & 0xFF."""
    ramp = bytes(range(256)) * (width // 256 + 2)
    frame = b"".join(ramp[(y + number) & 0xFF:][:width] for y in range(height))
    return frame if count is None else frame[:count]


@dataclasses.dataclass
class Box:
    title: str
    icon: bool
    modal: bool
    text: str


@dataclasses.dataclass
class DriverRun:
    status: int
    output: str
    dialog: list
    boxes: list
    exit_code: object  # None when the program was not seen to end


def parse_driver_output(status, output):
    def unescape(field):
        return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), field)

    run = DriverRun(status, output, None, [], None)
    for line in output.splitlines():
        fields = [unescape(f) for f in line.split("\t")]
        if fields[0] == "DIALOG":
            run.dialog = fields[1:]
        elif fields[0] == "BOX" and len(fields) == 5:
            run.boxes.append(Box(fields[1], fields[2] == "icon", fields[3] == "modal", fields[4]))
        elif fields[0] == "EXIT":
            run.exit_code = int(fields[1])
    return run


class Harness:
    """Paths of the build and the Wine invocations that every case needs."""

    def __init__(self, args):
        self.morvane = args.morvane
        self.devsim = args.devsim
        self.driver = args.driver
        self.wine_run = args.wine_run
        self.prefix = args.prefix
        self.bare_prefix = args.bare_prefix
        self.disk_prefix = args.disk_prefix
        self.work = args.work

    def environment(self, prefix, extra=None):
        # The user's own DEVSIM_ settings must not leak into a case.
        env = {k: v for k, v in os.environ.items() if not k.startswith("DEVSIM_")}
        env["MORVANE_WINEPREFIX"] = prefix
        env.update(extra or {})
        return env

    def wine(self, prefix, args, timeout, extra_env=None):
        # Output goes to files: Wine's helper processes may keep a pipe open long after.
        with tempfile.TemporaryFile() as out:
            try:
                status = subprocess.run([self.wine_run] + args, stdin=subprocess.DEVNULL, stdout=out,
                                        stderr=subprocess.STDOUT, env=self.environment(prefix, extra_env),
                                        timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                status = None
            out.seek(0)
            return status, out.read().decode("utf-8", "replace")

    def stop_server(self, prefix):
        self.wine(prefix, ["--stop-server"], 60)

    def registered(self, prefix):
        status, _ = self.wine(prefix, ["reg", "query", r"HKCR\CLSID" + "\\" + CLSID_DEVICE_ENUMERATOR], 60)
        return status == 0

    def driver_args(self, workdir, devsim_env, presses, timeout, program=None, options=()):
        args = [self.driver, "--cwd", windows_path(workdir), "--presses", str(presses),
                "--timeout", str(timeout)] + list(options)
        for name, value in sorted(devsim_env.items()):
            args += ["--env", f"{name}={value}"]
        return args + [program or windows_path(self.morvane)]

    def drive(self, prefix, workdir, devsim_env, presses=1, timeout=60, program=None):
        args = self.driver_args(workdir, devsim_env, presses, timeout, program)
        status, output = self.wine(prefix, args, timeout * (presses + 3), {"TZ": FAR_ZONE})
        return driver_result(status, output)

    def start_driver(self, workdir, devsim_env, output, options):
        """The driver of one press, left running; its lines go to the file output."""
        args = self.driver_args(workdir, devsim_env, 1, 60, options=options)
        return subprocess.Popen([self.wine_run] + args, stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, env=self.environment(self.prefix, {"TZ": FAR_ZONE}))


def driver_result(status, output):
    for line in output.splitlines():
        print("  driver:", line)
    return parse_driver_output(status, output)


class Checker:
    def __init__(self, case):
        self.case = case
        self.failures = []

    def check(self, condition, message):
        if not condition:
            self.failures.append(message)
        return condition


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def stem_time(stem):
    return datetime.datetime.strptime(stem, "%Y%m%d_%H%M%S").replace(tzinfo=datetime.timezone.utc)


def stem_of(moment):
    return f"Velkor_{moment.year}{moment.month:02d}{moment.day:02d}_" \
           f"{moment.hour:02d}{moment.minute:02d}{moment.second:02d}"


def frame_files(workdir):
    """{stem: {index: name}} of the frame files, and the names that are no frame file."""
    stems, others = {}, []
    for name in sorted(os.listdir(workdir)):
        m = FRAME_NAME.match(name)
        if m:
            stems.setdefault(f"Velkor_{m.group(1)}_{m.group(2)}", {})[int(m.group(3))] = name
        else:
            others.append(name)
    return stems, others


def read(workdir, name):
    with open(os.path.join(workdir, name), "rb") as f:
        return f.read()


def check_run(c, run, boxes):
    """The driver saw the window, one box per press as expected, and the program's end."""
    if not c.check(run.status == 0, f"the driver failed (status {run.status}):\n{run.output}"):
        return False
    c.check(run.dialog == ["Morvane", "START..."], f"main window and button: {run.dialog}")
    c.check(len(run.boxes) == len(boxes), f"{len(run.boxes)} boxes, expected {len(boxes)}")
    for i, (seen, (text, icon)) in enumerate(zip(run.boxes, boxes)):
        c.check(seen.title == "Morvane", f"box {i + 1}: title {seen.title!r}")
        c.check(seen.text == text, f"box {i + 1}: text {seen.text!r}, expected {text!r}")
        c.check(seen.icon == icon, f"box {i + 1}: {'an' if seen.icon else 'no'} icon")
        c.check(seen.modal, f"box {i + 1}: not modal to the main window")
    if c.check(run.exit_code is not None, "the program did not end after its close box"):
        c.check(run.exit_code < 0xC0000000, f"the program ended with exception code 0x{run.exit_code:X}")
    return True


def check_burst(c, workdir, stem, width, height, start, counts=None, frames=range(50)):
    """The files of the given frames of one burst hold exactly what the device delivered."""
    counts = counts or {}
    for k in frames:
        name = f"{stem}_{k:03d}.raw"
        path = os.path.join(workdir, name)
        if not c.check(os.path.isfile(path), f"{name} is missing"):
            continue
        data = read(workdir, name)
        expected = frame_bytes(width, height, start + k, counts.get(k))
        if data != expected:
            at = next((i for i, (a, b) in enumerate(zip(data, expected)) if a != b), min(len(data), len(expected)))
            c.check(False, f"{name}: {len(data)} bytes, expected {len(expected)}; first difference at {at}")


def check_one_full_burst(c, workdir, run_start, run_end, width, height, start, counts=None):
    stems, others = frame_files(workdir)
    c.check(not others, f"files that are no frame file: {others}")
    if not c.check(len(stems) == 1, f"expected one name stem, found {sorted(stems)}"):
        return
    stem, indices = next(iter(stems.items()))
    c.check(sorted(indices) == list(range(50)), f"frame indices {sorted(indices)}")
    moment = stem_time(stem[len("Velkor_"):])
    c.check(run_start - datetime.timedelta(seconds=1) <= moment <= run_end,
            f"{stem} does not name the UTC time of the run ({run_start:%H:%M:%S} to {run_end:%H:%M:%S} UTC)")
    check_burst(c, workdir, stem, width, height, start, counts)


# Each case: (harness, workdir, checker) -> None, or a reason to skip.

def case_success(h, workdir, c):
    before = utc_now()
    run = h.drive(h.prefix, workdir, {})
    after = utc_now()
    if check_run(c, run, [("All right", False)]):
        check_one_full_burst(c, workdir, before, after, DEFAULT_WIDTH, DEFAULT_HEIGHT, DEFAULT_START)


def case_success_with_uneven_frames(h, workdir, c):
    # Frame numbers cross 2^32, two frames keep the reader waiting, and some frames are short.
    start = 0xFFFFFFFF - 25
    counts = {0: 0, 1: 1, 26: 500, 49: SMALL_FRAME_SIZE - 1}
    env = dict(SMALL, DEVSIM_START=str(start), DEVSIM_NOT_READY="0:3,26:2",
               DEVSIM_BYTE_COUNTS=",".join(f"{k}:{v}" for k, v in counts.items()))
    before = utc_now()
    run = h.drive(h.prefix, workdir, env)
    after = utc_now()
    if check_run(c, run, [("All right", False)]):
        check_one_full_burst(c, workdir, before, after, 64, 16, start, counts)


def capture_failure(env, step, status, bare=False):
    def case(h, workdir, c):
        run = h.drive(h.bare_prefix if bare else h.prefix, workdir, dict(SMALL, **env))
        if check_run(c, run, [(f"Capture error on step #{step}, hres=0x{status:X}", True)]):
            c.check(not os.listdir(workdir), f"files written after a failed capture: {os.listdir(workdir)}")
    return case


def case_existing_file_for_frame_7(h, workdir, c):
    # The stem is known only once saving begins: frame 7's name is taken for every second in which
    # saving may begin.
    first = utc_now() - datetime.timedelta(seconds=2)
    decoys = {}
    for s in range(90):
        name = stem_of(first + datetime.timedelta(seconds=s)) + "_007.raw"
        decoys[name] = f"taken before the press: {name}\n".encode()
        with open(os.path.join(workdir, name), "wb") as f:
            f.write(decoys[name])

    run = h.drive(h.prefix, workdir, SMALL)
    if not check_run(c, run, [("Save error on step #2007, hres=0x80070050", True)]):
        return
    for name, content in decoys.items():
        c.check(read(workdir, name) == content, f"{name} was changed")
    stems, others = frame_files(workdir)
    c.check(not others, f"files that are no frame file: {others}")
    written = {stem: sorted(i) for stem, i in stems.items() if sorted(i) != [7]}
    if c.check(len(written) == 1, f"expected the files of one burst, found {written}"):
        stem, indices = next(iter(written.items()))
        c.check(indices == list(range(8)), f"{stem}: frame indices {indices}, expected 0 to 7")
        check_burst(c, workdir, stem, 64, 16, DEFAULT_START, frames=range(7))


def case_full_disk(h, workdir, c):
    # 16 KiB frames on a 200 KiB file system: the disk is full within the burst.
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=200k,mode=0755", "tmpfs", workdir],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if mounted.returncode != 0:
        return f"cannot mount a small tmpfs here (needs root and mount rights): {mounted.stderr.strip()}"
    try:
        # Wine's server opens the files, and under the 32-bit Wine it sees the mounts of the moment
        # it started: this prefix's server is started only now, after the mount.
        h.stop_server(h.disk_prefix)
        run = h.drive(h.disk_prefix, workdir, {"DEVSIM_WIDTH": "128", "DEVSIM_HEIGHT": "128"})
        h.stop_server(h.disk_prefix)
        if not c.check(run.status == 0 and len(run.boxes) == 1, f"the driver failed:\n{run.output}"):
            return
        text = run.boxes[0].text
        if not c.check(text != "All right" and frame_files(workdir)[0],
                       f"box {text!r} and no frame file on the small disk: the program wrote elsewhere"):
            return
        m = re.fullmatch(r"Save error on step #(\d+), hres=0x([0-9A-F]+)", text)
        if not c.check(m is not None and run.boxes[0].icon, f"box {text!r}, expected a save error with icon"):
            return
        step, status = int(m.group(1)), int(m.group(2), 16)
        disk_full = {0x80070070, 0x80070027}  # ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
        c.check((step // 1000 in (2, 3, 5) and status in disk_full) or (step // 1000 == 4 and status == 0x80004005),
                f"step {step} with status 0x{status:X} names no full disk")
        k = step % 1000
        stems, _ = frame_files(workdir)
        if c.check(len(stems) == 1, f"expected one name stem, found {sorted(stems)}"):
            stem, indices = next(iter(stems.items()))
            # The failed frame has a file unless its creation was what failed.
            expected = list(range(k if step // 1000 == 2 else k + 1))
            c.check(sorted(indices) == expected, f"{stem}: frame indices {sorted(indices)} after step {step}")
            check_burst(c, workdir, stem, 128, 128, DEFAULT_START, frames=range(k))
            if k in indices:
                partial = read(workdir, indices[k])
                c.check(frame_bytes(128, 128, DEFAULT_START + k).startswith(partial),
                        f"{indices[k]}: what was written is not the frame's beginning")
    finally:
        if subprocess.run(["umount", workdir], stdin=subprocess.DEVNULL, capture_output=True).returncode != 0:
            subprocess.run(["umount", "-l", workdir], stdin=subprocess.DEVNULL, capture_output=True)


def wait_for_line(path, kind, process, seconds=60):
    """Waits until the driver has written a line of that kind (DIALOG, BOX); False if it never does."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        with open(path, encoding="utf-8", errors="replace") as f:
            if any(line.startswith(kind + "\t") for line in f):
                return True
        time.sleep(0.05)
    return False


def type_keys(keys):
    """Real key presses into the display (XTEST), at the window that has the focus."""
    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Morvane$"],
                             capture_output=True, text=True).stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], capture_output=True, timeout=10)
    subprocess.run(["xdotool", "key", "--delay", "100"] + keys, check=True, timeout=30)


def keys_during_slow_burst(env, text, icon):
    # A user who presses Escape, Return and Space while the window does not respond (to wake it,
    # or by habit) still sees the box that reports the press, until answering it.
    def case(h, workdir, c):
        if not shutil.which("xdotool") or not os.environ.get("DISPLAY"):
            return "real key presses need xdotool and an X display"
        output, hold = workdir + ".driver.txt", workdir + ".answer"
        for path in (output, hold):
            if os.path.exists(path):
                os.remove(path)
        # 50 frames 100 ms apart: five seconds in which the window does not respond.
        env_all = dict(SMALL, DEVSIM_FRAME_DELAY_MS="100", **env)
        with open(output, "w") as out:
            driver = h.start_driver(workdir, env_all, out, ["--hold", windows_path(hold)])
            try:
                if wait_for_line(output, "DIALOG", driver):
                    time.sleep(1.5)  # the press is taken at once; the burst is under way
                    type_keys(["Escape", "Return", "space"])
                    if wait_for_line(output, "BOX", driver):
                        time.sleep(1)  # what the keys would do to the box, they have done by now
                open(hold, "w").close()
                status = driver.wait(timeout=120)
            finally:
                if driver.poll() is None:
                    driver.kill()
        with open(output, encoding="utf-8", errors="replace") as f:
            check_run(c, driver_result(status, f.read()), [(text, icon)])
    return case


def case_two_presses(h, workdir, c):
    run = h.drive(h.prefix, workdir, SMALL, presses=2)
    if not check_run(c, run, [("All right", False), ("All right", False)]):
        return
    stems, others = frame_files(workdir)
    c.check(not others, f"files that are no frame file: {others}")
    # Each success waits a second after saving, so the second burst always has a stem of its own.
    if c.check(len(stems) == 2, f"expected two name stems, found {sorted(stems)}"):
        for stem, indices in stems.items():
            c.check(sorted(indices) == list(range(50)), f"{stem}: frame indices {sorted(indices)}")
            check_burst(c, workdir, stem, 64, 16, DEFAULT_START)


def case_close_box_ends_the_program(h, workdir, c):
    run = h.drive(h.prefix, workdir, SMALL, presses=0)
    check_run(c, run, [])
    c.check(not os.listdir(workdir), f"files written without a press: {os.listdir(workdir)}")
    status, output = h.wine(h.prefix, ["reg", "query", SETTINGS_KEY, "/s"], 60)
    c.check(status == 1, f"the settings key exists or the query failed (status {status}):\n{output}")


def case_driver_gives_up_cleanly(h, workdir, c):
    # A program without the main window, and a press whose box never comes within the timeout:
    # the driver reports each and ends, leaving nothing running.
    runs = [
        ("no main window", h.drive(h.prefix, workdir, {}, timeout=3, program=r"C:\windows\system32\notepad.exe"),
         "the main window"),
        ("no box", h.drive(h.prefix, workdir, dict(SMALL, DEVSIM_NOT_READY="3:4000000000"), timeout=3),
         "no message box appeared after press 1"),
    ]
    for label, run, error in runs:
        c.check(run.status == 2 and f"ERROR\t{error}" in run.output, f"{label}: status {run.status}:\n{run.output}")
        c.check(run.exit_code is None, f"{label}: the driver reported an end it did not see")


CASES = {
    "success": case_success,
    "success_with_uneven_frames": case_success_with_uneven_frames,
    "no_simulator_registered": capture_failure({}, 1, 0x80040154, bare=True),
    # A server whose factory answers success without an object; Wine makes that S_OK.
    "server_answers_without_enumerator": capture_failure({"DEVSIM_FAIL": "CreateInstance=1"}, 1, 0x8000FFFF),
    "no_device": capture_failure({"DEVSIM_DEVICES": "none"}, 2, 0x8000FFFF),
    "skipped_frame": capture_failure({"DEVSIM_SKIP_AT": "12"}, 10, 0x80004005),
    "start_position_never_ready": capture_failure({"DEVSIM_START_NEVER_READY": "1"}, 8, 0x1),
    "byte_count_beyond_frame_size": capture_failure({"DEVSIM_BYTE_COUNTS": f"20:{SMALL_FRAME_SIZE + 1}"},
                                                    9, 0x8007000D),
    "device_read_failure_passed_on": capture_failure({"DEVSIM_FAIL": "ReadFrame@30=0x80070015"}, 9, 0x80070015),
    # The capture gives up on a frame that is not ready within its wait limit: ERROR_TIMEOUT.
    "frame_never_ready": capture_failure({"DEVSIM_NOT_READY": "5:4000000000"}, 9, 0x800705B4),
    "existing_file_for_frame_7": case_existing_file_for_frame_7,
    "full_disk": case_full_disk,
    "two_presses": case_two_presses,
    "keys_during_burst_leave_the_success_box": keys_during_slow_burst({}, "All right", False),
    "keys_during_burst_leave_the_error_box": keys_during_slow_burst(
        {"DEVSIM_FAIL": "ReadFrame@40=0x80070015"}, "Capture error on step #9, hres=0x80070015", True),
    "close_box_ends_the_program": case_close_box_ends_the_program,
    "driver_gives_up_cleanly": case_driver_gives_up_cleanly,
}


def setup(h):
    """Registers the simulator in the main and disk prefixes and makes sure the bare prefix has none."""
    def register(prefix):
        status, output = h.wine(prefix, ["regsvr32", "/s", windows_path(h.devsim)], 300)
        if status != 0 or not h.registered(prefix):
            return f"registering the simulator in {prefix} failed (status {status}):\n{output}"

    def keep_bare(prefix):
        h.wine(prefix, ["regsvr32", "/u", "/s", windows_path(h.devsim)], 300)
        if h.registered(prefix):
            return "the simulator is still registered in the bare prefix"

    # Making a prefix takes most of the time, under the emulated 32-bit Wine above all: in parallel.
    with concurrent.futures.ThreadPoolExecutor() as pool:
        errors = list(pool.map(lambda job: job[0](job[1]),
                               [(register, h.prefix), (register, h.disk_prefix), (keep_bare, h.bare_prefix)]))
    h.stop_server(h.disk_prefix)
    errors = [e for e in errors if e]
    for error in errors:
        print(error)
    if errors:
        return 1
    print("simulator registered in", h.prefix, "and", h.disk_prefix, "and absent from", h.bare_prefix)
    return 0


def run_case(h, name):
    workdir = os.path.join(h.work, name)
    subprocess.run(["umount", workdir], stdin=subprocess.DEVNULL, capture_output=True)  # left by a killed run
    subprocess.run(["rm", "-rf", workdir], check=True)
    os.makedirs(workdir)
    c = Checker(name)
    skip = CASES[name](h, workdir, c)
    if skip:
        print(f"{name}: skipped: {skip}")
        return SKIPPED
    for failure in c.failures:
        print(f"{name}: FAIL: {failure}")
    print(f"{name}: {'passed' if not c.failures else 'failed'}")
    return 0 if not c.failures else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--list", action="store_true", help="print the case names and stop")
    parser.add_argument("--setup", action="store_true", help="prepare the three Wine prefixes")
    parser.add_argument("--case", choices=sorted(CASES))
    for option in ("--morvane", "--devsim", "--driver", "--wine-run", "--prefix", "--bare-prefix", "--disk-prefix",
                   "--work"):
        parser.add_argument(option)
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES))
        return 0
    h = Harness(args)
    if args.setup:
        return setup(h)
    if args.case:
        return run_case(h, args.case)
    statuses = [run_case(h, name) for name in CASES]  # every case, one after the other
    return 1 if 1 in statuses else 0


if __name__ == "__main__":
    sys.exit(main())
