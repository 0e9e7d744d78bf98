#!/usr/bin/env python3
"""Runs the burst benchmark (ours under Wine, the limits, the peers) and prints its table.

Called by bench/run.sh once the harness, the device server and the limit programs are built.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

FRAME_COUNT = 50
MIB = 1 << 20
# Frame sizes as 8-bit grey images, the form that the device and both peers produce.
SIZES = {
    "64 KiB": (256, 256),
    "1 MiB": (1024, 1024),
    "4 MiB": (2048, 2048),
    "16 MiB": (4096, 4096),
}
PEAK_ALLOWANCE = 64 * MIB
SAVE_TARGET = 0.95
RUN_TIMEOUT_S = 120
WINE_LOADER = "/usr/lib/wine/wine64"
# The guest kernel's count of free memory handed back to the VM's host (free page reporting).
REPORTED_KIB = "/sys/module/page_reporting/parameters/reported_kib"
WINE_SERVER = "/usr/lib/wine/wineserver"
# The guest hands memory back in steps a few tens of milliseconds apart.
REPORT_POLL_S = 0.005
# Pairs counted at the least, whatever the time budget says.
MIN_PAIRS = 5


def env_int(name, default):
    try:
        return int(os.environ.get(name, default))
    except ValueError:
        return default


class Settings:
    def __init__(self):
        self.work = os.environ.get("BENCH_WORK", "/tmp/b-bench")
        self.build = os.path.join(self.work, "x86_64")
        self.pairs = max(MIN_PAIRS, env_int("BENCH_PAIRS", 21))
        self.repeats = max(1, env_int("BENCH_REPEATS", 7))
        self.pinned_repeats = max(1, env_int("BENCH_PINNED_REPEATS", 5))
        self.paired_budget_s = env_int("BENCH_PAIRED_BUDGET_S", 240)
        self.budget_s = env_int("BENCH_BUDGET_S", 420)
        self.run_root = os.path.join(self.work, "run")
        self.prefix = os.path.join(self.work, "wineprefix")
        self.limit = os.path.join(self.work, "BurstLimit")
        self.harness = os.path.join(self.build, "bench", "MorvaneBench.exe")
        self.win32_limit = os.path.join(self.build, "bench", "Win32BurstLimit.exe")
        self.device_dll = os.path.join(self.build, "devsim", "MorvaneDevSim.dll")
        self.pin_cpu = str((os.cpu_count() or 1) - 1)


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def passed(self):
        return time.monotonic() > self.end


def reported_kib():
    try:
        with open(REPORTED_KIB) as counter:
            return int(counter.read())
    except (OSError, ValueError):
        return -1


class ReportWatch:
    """Notes, from a thread of its own, each moment the guest hands free memory back to the
    host: a save that meets one is given pages that are slow to get back."""

    def __init__(self):
        self.changes = []
        self.lock = threading.Lock()
        self.stopped = threading.Event()
        self.available = reported_kib() >= 0
        if self.available:
            threading.Thread(target=self.poll, daemon=True).start()

    def poll(self):
        last = reported_kib()
        while not self.stopped.wait(REPORT_POLL_S):
            now = reported_kib()
            if now != last:
                with self.lock:
                    self.changes.append(time.perf_counter())
                last = now

    def met(self, start, end):
        with self.lock:
            return any(start <= moment <= end for moment in self.changes)

    def stop(self):
        self.stopped.set()


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def parse_result(text):
    for line in text.splitlines():
        if line.startswith("RESULT "):
            fields = {}
            for pair in line.split()[1:]:
                key, _, value = pair.partition("=")
                try:
                    fields[key] = float(value) if "." in value else int(value)
                except ValueError:
                    fields[key] = value
            return fields
    return None


def run_measured(command, cwd, env):
    """Runs one process to its end; returns (seconds, stdout, stderr, rusage, status)."""
    out_path = os.path.join(cwd, "..", os.path.basename(cwd) + ".out")
    err_path = os.path.join(cwd, "..", os.path.basename(cwd) + ".err")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        reported_before = reported_kib()
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, env=env, stdout=out, stderr=err,
                                   stdin=subprocess.DEVNULL)
        timer = threading.Timer(RUN_TIMEOUT_S, process.kill)
        timer.start()
        # wait4 rather than wait: it returns the child's own peak resident size.
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        usage = {"ru_maxrss": usage.ru_maxrss, "reported_kib": reported_kib() - reported_before,
                 "launched": start}
        timer.cancel()
        process.returncode = os.waitstatus_to_exitcode(status)
    with open(out_path, errors="replace") as out, open(err_path, errors="replace") as err:
        stdout, stderr = out.read(), err.read()
    os.remove(out_path)
    os.remove(err_path)
    return seconds, stdout, stderr, usage, process.returncode


def save_window(result, seconds_key):
    """When the save ran, on the bench's clock."""
    begin = result["launched"] + result["save_at_s"]
    return (begin, begin + result[seconds_key])


def frame_files(directory):
    return [name for name in os.listdir(directory)
            if os.path.isfile(os.path.join(directory, name))]


def check_burst(directory, frame_bytes, what):
    names = frame_files(directory)
    sizes = {os.path.getsize(os.path.join(directory, name)) for name in names}
    if len(names) != FRAME_COUNT or sizes != {frame_bytes}:
        raise RuntimeError(f"{what}: {len(names)} files of sizes {sorted(sizes)} in {directory}")


class Bench:
    def __init__(self, settings):
        self.s = settings
        self.serial = 0
        self.wine_env = dict(os.environ, WINEPREFIX=settings.prefix, WINEDEBUG="-all",
                             WINEDLLOVERRIDES="mscoree,mshtml=")

    # --- plumbing -------------------------------------------------------------------------
    def fresh_dir(self, tag):
        self.serial += 1
        path = os.path.join(self.s.run_root, f"{self.serial:04d}-{tag}")
        os.makedirs(path)
        return path

    def discard(self, path):
        shutil.rmtree(path, ignore_errors=True)
        os.sync()  # the next run must not share the disk with this one's write-back

    def start_wineserver(self, pinned):
        subprocess.run([WINE_SERVER, "-k"], env=self.wine_env, stderr=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)
        time.sleep(0.5)
        command = [WINE_SERVER, "-p"]
        if pinned:
            command = ["taskset", "-c", self.s.pin_cpu] + command
        subprocess.run(command, env=self.wine_env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        # The first process of a new server starts Wine's background services: let that be
        # an uncounted run, so that no measured or traced run starts them.
        self.ours("64 KiB", pin=pinned)

    def prepare_wine(self):
        marker = os.path.join(self.s.prefix, ".bench-ready")
        if not os.path.exists(marker):
            print("Preparing the Wine prefix (once)...", flush=True)
            subprocess.run([WINE_LOADER, "wineboot", "-i"], env=self.wine_env, timeout=300,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            open(marker, "w").close()
        self.start_wineserver(pinned=False)

    def stop_wine(self):
        subprocess.run([WINE_SERVER, "-k"], env=self.wine_env, stderr=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)

    # --- the runs -------------------------------------------------------------------------
    def run_burst(self, what, command, directory, env, frame_bytes):
        """Runs one program that writes a burst into the directory; returns the fields of its
        RESULT line and the process's own figures, once the burst has been checked."""
        seconds, stdout, stderr, usage, status = run_measured(command, directory, env)
        result = parse_result(stdout)
        if status != 0 or result is None:
            raise RuntimeError(f"{what} failed: {stdout.strip()} {stderr[-500:]}")
        check_burst(directory, frame_bytes, what)
        result["process_s"] = seconds
        result["maxrss"] = usage["ru_maxrss"] * 1024
        result["reported_kib"] = usage["reported_kib"]
        # The process age starts no earlier than the launch, on this clock.
        result["launched"] = usage["launched"]
        return result

    def ours(self, size, pin=False, strace_to=None):
        width, height = SIZES[size]
        directory = self.fresh_dir(f"ours-{width}")
        env = dict(self.wine_env, DEVSIM_WIDTH=str(width), DEVSIM_HEIGHT=str(height))
        # The shell's pid becomes the Wine process's through exec: the harness reads its own
        # /proc entry by it.
        command = ["sh", "-c", 'export BENCH_UNIX_PID=$$; exec "$0" "$@"', WINE_LOADER,
                   self.s.harness, wine_path(self.s.device_dll)]
        if strace_to:
            command = ["strace", "-f", "-tt", "-T", "-o", strace_to] + command
        if pin:
            command = ["taskset", "-c", self.s.pin_cpu] + command
        result = self.run_burst(f"ours ({size})", command, directory, env, width * height)
        check_burst(os.path.join(directory, "empty"), 0, f"ours ({size}) empty")
        result["save_window"] = save_window(result, "save_s")
        self.discard(directory)
        return result

    def win32_limit(self, size, save_at_s):
        """The Win32 limit under the same Wine, saving at the given process age."""
        width, height = SIZES[size]
        directory = self.fresh_dir(f"win32limit-{width}")
        command = [WINE_LOADER, self.s.win32_limit, str(width * height), f"{save_at_s:.6f}"]
        result = self.run_burst(f"Win32 limit ({size})", command, directory, self.wine_env,
                                width * height)
        result["save_window"] = save_window(result, "write_s")
        self.discard(directory)
        return result

    def limit(self, size, pin=False):
        width, height = SIZES[size]
        directory = self.fresh_dir(f"limit-{width}")
        command = [self.s.limit, str(width * height), directory]
        if pin:
            command = ["taskset", "-c", self.s.pin_cpu] + command
        result = self.run_burst(f"limit ({size})", command, directory, os.environ, width * height)
        self.discard(directory)
        return result

    def peer(self, name, size):
        width, height = SIZES[size]
        directory = self.fresh_dir(f"{name}-{width}")
        pattern = os.path.join(directory, "frame_%03d.raw")
        if name == "gstreamer":
            command = ["gst-launch-1.0", "-q", "videotestsrc", f"num-buffers={FRAME_COUNT}",
                       "pattern=black", "!",
                       f"video/x-raw,format=GRAY8,width={width},height={height},framerate=0/1",
                       "!", "multifilesink", f"location={pattern}"]
        else:
            command = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error",
                       "-f", "lavfi", "-i", f"color=c=black:s={width}x{height}:r=25,format=gray",
                       "-frames:v", str(FRAME_COUNT), "-c:v", "rawvideo", "-f", "image2", pattern]
        seconds, stdout, stderr, usage, status = run_measured(command, directory, os.environ)
        if status != 0:
            raise RuntimeError(f"{name} ({size}) failed: {stderr[-500:]}")
        check_burst(directory, width * height, f"{name} ({size})")
        self.discard(directory)
        return {"process_s": seconds, "maxrss": usage["ru_maxrss"] * 1024,
                "reported_kib": usage["reported_kib"]}

    # --- the headline: ours against the Win32 limit, pair by pair --------------------------
    def paired(self, size, pairs, watch, deadline):
        """Alternating runs of ours and of the Win32 limit, the limit saving at the process age
        at which ours just did. Every pair counts: leaving out the pairs that met the guest
        handing memory back would favour short saves, which meet it less often."""
        # Uncounted: the size before left a different amount of recently freed memory.
        first = self.ours(size)
        self.win32_limit(size, first["save_at_s"])
        done = []
        while len(done) < pairs and (len(done) < MIN_PAIRS or not deadline.passed()):
            ours = self.ours(size)
            limit = self.win32_limit(size, ours["save_at_s"])
            met = any(watch.met(*run["save_window"]) for run in (ours, limit))
            done.append({"ours": ours, "limit": limit, "met_report": met})
        return done

    # --- the diagnosis of the save phase ---------------------------------------------------
    def memory_pass(self, size, runs=3, pause_s=4):
        """The same native burst, started at once after another or after an idle pause, with
        the memory that the guest handed back to the VM's host meanwhile."""
        back_to_back, after_pause, reported = [], [], []
        self.limit(size)
        for _ in range(runs):
            back_to_back.append(self.limit(size)["write_s"])
        for _ in range(runs):
            before = reported_kib()
            time.sleep(pause_s)
            reported.append(reported_kib() - before)
            after_pause.append(self.limit(size)["write_s"])
        return {"size": size, "pause_s": pause_s, "back_to_back_s": back_to_back,
                "after_pause_s": after_pause, "reported_during_pause_kib": reported}

    def save_syscalls(self, size):
        """Counts the Wine process's system calls per frame file inside the save phase, and
        compares the time of its frame writes with the native limit's, both under strace."""
        width, height = SIZES[size]
        frame_write = re.compile(rf", {width * height}\) = {width * height} <([\d.]+)>")
        trace = os.path.join(self.s.work, "save-trace.txt")
        self.ours(size, strace_to=trace)
        calls = {}
        replies = 0
        ours_writes = []
        inside = False
        with open(trace, errors="replace") as lines:
            for line in lines:
                if "morvane-bench-mark-save-begin" in line:
                    inside = True
                    continue
                if "morvane-bench-mark-save-end" in line:
                    break
                if not inside:
                    continue
                match = re.match(r"\d+\s+[\d:.]+\s+(\w+)\(", line)
                if not match:
                    continue
                name = match.group(1)
                calls[name] = calls.get(name, 0) + 1
                # A wineserver reply is read as one fixed 64-byte record.
                if name == "read" and re.search(r", 64\) = 64 ", line):
                    replies += 1
                if name == "write" and (timed := frame_write.search(line)):
                    ours_writes.append(float(timed.group(1)))
        os.remove(trace)

        directory = self.fresh_dir(f"limit-trace-{width}")
        subprocess.run(["strace", "-T", "-e", "trace=write", "-o", trace, self.s.limit,
                        str(width * height), directory], check=True, timeout=RUN_TIMEOUT_S,
                       stdout=subprocess.DEVNULL)
        self.discard(directory)
        with open(trace, errors="replace") as lines:
            native_writes = [float(m.group(1)) for m in map(frame_write.search, lines) if m]
        os.remove(trace)

        # The fault counter's own read at the phase's start is not the writer's.
        calls["pread64"] = max(0, calls.get("pread64", 0) - 1)
        per_file = {name: count / FRAME_COUNT for name, count in calls.items()}
        return {"size": size, "per_file": per_file, "total_per_file": sum(per_file.values()),
                "server_round_trips_per_file": replies / FRAME_COUNT,
                "ours_write_s": ours_writes, "native_write_s": native_writes}


def rotated(items, turn):
    turn %= len(items)
    return items[turn:] + items[:turn]


def median(results, key):
    values = [r[key] for r in results if key in r]
    return statistics.median(values) if values else float("nan")


def spread(values):
    """Median, quartiles and extremes of a few values."""
    if not values:
        nan = float("nan")
        return {"median": nan, "q1": nan, "q3": nan, "min": nan, "max": nan, "n": 0}
    q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive") if len(values) > 1 \
        else (values[0], None, values[0])
    return {"median": statistics.median(values), "q1": q1, "q3": q3, "min": min(values),
            "max": max(values), "n": len(values)}


def build_tables(data):
    lines = []
    add = lines.append
    add(f"Burst of {FRAME_COUNT} frames. Ours ÷ the Win32 limit: the ratio of each pair of "
        "alternating runs, their median, then the quartiles and the extremes in brackets. "
        f"Native limit and peers: medians of {data['repeats']} runs; pinned: "
        f"{data['pinned_repeats']} runs.")
    add("")
    add("| frame | save: ours ÷ Win32 limit, same Wine (throughput) | "
        "pairs (meeting memory handed back) | save: ours ÷ native limit | same, Wine on one CPU | "
        "cost per empty file: Wine ÷ native | capture per frame ÷ native fill per frame | "
        "faults in the frame loop | burst ÷ GStreamer | burst ÷ ffmpeg | "
        "peak ÷ (50 × frame) | peak − 50 × frame |")
    add("|---" * 12 + "|")
    for size in data["sizes"]:
        row = data["rows"][size]
        w = row["save_vs_win32"]
        add(f"| {size} | {w['median']:.2f} ({w['q1']:.2f}–{w['q3']:.2f}; "
            f"{w['min']:.2f}–{w['max']:.2f}) | {w['n']} ({row['pairs_met_report']}) | "
            f"{row['save_vs_native']:.2f} | {row['save_vs_native_pinned']:.2f} | "
            f"{row['per_file_ratio']:.0f} | {row['capture_vs_fill']:.2f} | "
            f"{row['loop_faults']:.0f} | "
            f"{row['burst_vs_gst']:.2f} | {row['burst_vs_ffmpeg']:.2f} | "
            f"{row['peak_ratio']:.2f} | {row['peak_margin_mib']:.1f} MiB |")
    return lines


def absolute_table(data):
    lines = []
    add = lines.append
    add("Absolute medians (this machine, this run):")
    add("")
    add("| frame | ours save ms | Win32 limit write ms | save at, ms of process age | "
        "limit's lag ms | native limit write ms | ours save ms pinned | "
        "native limit write ms pinned | ours empty-file µs | pinned | native empty-file µs | "
        "ours capture ms/frame | loop ms/frame | alloc ms | native fill ms/frame | "
        "ours burst ms | ours Wine process ms | GStreamer ms | ffmpeg ms | ours peak MiB | "
        "GStreamer peak MiB | ffmpeg peak MiB |")
    add("|---" * 22 + "|")
    for size in data["sizes"]:
        a = data["rows"][size]["abs"]
        add(f"| {size} | {a['save_ms']:.1f} | {a['win32_write_ms']:.1f} | "
            f"{a['save_at_ms']:.0f} | {a['save_at_lag_ms']:.1f} | {a['limit_write_ms']:.1f} | "
            f"{a['save_ms_pinned']:.1f} | {a['limit_write_ms_pinned']:.1f} | "
            f"{a['empty_us']:.0f} | {a['empty_us_pinned']:.0f} | {a['native_empty_us']:.1f} | "
            f"{a['capture_ms_per_frame']:.3f} | {a['loop_ms_per_frame']:.3f} | "
            f"{a['alloc_ms']:.1f} | {a['fill_ms_per_frame']:.3f} | {a['burst_ms']:.1f} | "
            f"{a['process_ms']:.0f} | {a['gst_ms']:.0f} | {a['ffmpeg_ms']:.0f} | "
            f"{a['peak_mib']:.1f} | {a['gst_peak_mib']:.1f} | {a['ffmpeg_peak_mib']:.1f} |")
    return lines


def summarise(runs, sizes):
    rows = {}
    for size in sizes:
        width, height = SIZES[size]
        frame = width * height
        r = runs[size]
        ours, limit = r["ours"], r["limit"]
        ours_p, limit_p = r["ours pinned"], r["limit pinned"]
        win32_limit = [pair["limit"] for pair in r["pairs"]]
        save = median(ours, "save_s")
        burst = median(ours, "capture_s") + save
        peak = max(x["vm_hwm"] for x in ours)
        gst, ffmpeg = median(r["gstreamer"], "process_s"), median(r["ffmpeg"], "process_s")
        rows[size] = {
            "save_vs_win32": spread([pair["limit"]["write_s"] / pair["ours"]["save_s"]
                                     for pair in r["pairs"]]),
            "pairs_met_report": sum(1 for pair in r["pairs"] if pair["met_report"]),
            "save_vs_native": median(limit, "write_s") / save,
            "save_vs_native_pinned": median(limit_p, "write_s") / median(ours_p, "save_s"),
            "per_file_ratio": median(ours, "empty_save_s") / median(limit, "empty_write_s"),
            "capture_vs_fill": median(ours, "capture_s") / median(limit, "fill_s"),
            "loop_faults": median(ours, "loop_faults"),
            "burst_vs_gst": burst / gst,
            "burst_vs_ffmpeg": burst / ffmpeg,
            "peak_ratio": peak / (FRAME_COUNT * frame),
            "peak_margin_mib": (peak - FRAME_COUNT * frame) / MIB,
            "peak_wait4_max": max(x["maxrss"] for x in ours),
            "peak_working_set_max": max(x["peak_working_set"] for x in ours),
            "abs": {
                "save_ms": save * 1e3,
                "win32_write_ms": median(win32_limit, "write_s") * 1e3,
                "save_at_ms": median(ours, "save_at_s") * 1e3,
                "save_at_lag_ms": statistics.median(
                    [(pair["limit"]["save_at_s"] - pair["ours"]["save_at_s"]) * 1e3
                     for pair in r["pairs"]]) if r["pairs"] else float("nan"),
                "limit_write_ms": median(limit, "write_s") * 1e3,
                "limit_write_best_ms": min(x["write_s"] for x in limit) * 1e3,
                "save_ms_pinned": median(ours_p, "save_s") * 1e3,
                "limit_write_ms_pinned": median(limit_p, "write_s") * 1e3,
                "empty_us": median(ours, "empty_save_s") / FRAME_COUNT * 1e6,
                "empty_us_pinned": median(ours_p, "empty_save_s") / FRAME_COUNT * 1e6,
                "native_empty_us": median(limit, "empty_write_s") / FRAME_COUNT * 1e6,
                "capture_ms_per_frame": median(ours, "capture_s") / FRAME_COUNT * 1e3,
                "loop_ms_per_frame": median(ours, "loop_s") / FRAME_COUNT * 1e3,
                "alloc_ms": median(ours, "alloc_s") * 1e3,
                "fill_ms_per_frame": median(limit, "fill_s") / FRAME_COUNT * 1e3,
                "burst_ms": burst * 1e3,
                "process_ms": median(ours, "process_s") * 1e3,
                "gst_ms": gst * 1e3,
                "ffmpeg_ms": ffmpeg * 1e3,
                "peak_mib": peak / MIB,
                "gst_peak_mib": max(x["maxrss"] for x in r["gstreamer"]) / MIB,
                "ffmpeg_peak_mib": max(x["maxrss"] for x in r["ffmpeg"]) / MIB,
            },
        }
    return rows


def verdicts(data):
    lines = []
    add = lines.append
    for size in data["sizes"]:
        row = data["rows"][size]
        width, height = SIZES[size]
        if width * height >= MIB:
            w = row["save_vs_win32"]
            if w["median"] >= SAVE_TARGET:
                state = "met"
            elif w["q3"] >= SAVE_TARGET:
                state = "below, but the upper quartile reaches it"
            else:
                state = "MISSED"
            a = row["abs"]
            best_limit = a["limit_write_best_ms"]
            extra = FRAME_COUNT * (a["empty_us"] - a["native_empty_us"]) / 1e3
            add(f"- save phase at {size}: {w['median']:.2f} of the Win32 limit under the same "
                f"Wine (quartiles {w['q1']:.2f}–{w['q3']:.2f}, {w['n']} pairs; target "
                f"{SAVE_TARGET}): {state}. For context, {row['save_vs_native']:.2f} of the "
                f"native limit ({row['save_vs_native_pinned']:.2f} with Wine pinned to one "
                f"CPU), where Wine's cost per file alone ({extra:.1f} ms a burst) caps it at "
                f"{best_limit / (best_limit + extra):.2f} of the native limit's best run")
        state = "met" if row["peak_margin_mib"] * MIB <= PEAK_ALLOWANCE else "MISSED"
        add(f"- peak memory at {size}: 50 × frame + {row['peak_margin_mib']:.1f} MiB "
            f"(target + 64 MiB): {state}")
        faults = row["loop_faults"]
        add(f"- first-touch faults in the frame loop at {size}: {faults:.0f} "
            f"({'MISSED' if faults > 0 else 'met'})")
    return lines


def main():
    settings = Settings()
    sizes = list(SIZES)
    if os.environ.get("BENCH_REPORT_ONLY"):
        # Only the table again, from the runs of the last measurement.
        with open(os.path.join(settings.work, "runs.json")) as saved:
            report(settings, sizes, json.load(saved))
        return
    for path in [settings.limit, settings.device_dll, settings.harness, settings.win32_limit]:
        if not os.path.exists(path):
            sys.exit(f"missing {path}: run bench/run.sh")

    shutil.rmtree(settings.run_root, ignore_errors=True)
    os.makedirs(settings.run_root)
    bench = Bench(settings)
    watch = ReportWatch()
    runs = {size: {k: [] for k in ["ours", "pairs", "limit", "gstreamer", "ffmpeg",
                                   "ours pinned", "limit pinned"]} for size in sizes}
    try:
        bench.prepare_wine()
        print("Warming up (not counted)...", flush=True)
        bench.ours("1 MiB")
        bench.win32_limit("1 MiB", 0)
        bench.limit("1 MiB")
        bench.peer("gstreamer", "1 MiB")
        bench.peer("ffmpeg", "1 MiB")

        # Each size gets an equal share of what is left, so that quick sizes leave theirs
        # to the slow ones.
        paired_start = time.monotonic()
        for at, size in enumerate(sizes):
            left = settings.paired_budget_s - (time.monotonic() - paired_start)
            print(f"Pairs at {size}: ours and the Win32 limit, alternating...", flush=True)
            pairs = bench.paired(size, settings.pairs, watch, Deadline(left / (len(sizes) - at)))
            runs[size]["pairs"] = pairs
            runs[size]["ours"] = [pair["ours"] for pair in pairs]

        deadline = Deadline(settings.budget_s - (time.monotonic() - paired_start))
        repeats_done = 0
        for repeat in range(settings.repeats):
            if repeat > 0 and deadline.passed():
                print(f"Time budget spent: stopping after {repeat} repeats.")
                break
            print(f"Context, repeat {repeat + 1}/{settings.repeats}: the native limit and the "
                  "peers...", flush=True)
            for size in sizes:
                jobs = [("limit", lambda: bench.limit(size)),
                        ("gstreamer", lambda: bench.peer("gstreamer", size)),
                        ("ffmpeg", lambda: bench.peer("ffmpeg", size))]
                # A run's speed depends on what ran just before it (see the memory pass):
                # the order turns with each repeat, so that no column always follows another.
                for name, job in rotated(jobs, repeat):
                    runs[size][name].append(job())
            repeats_done += 1

        print(f"Pinned pass: the wineserver and the harness on CPU {settings.pin_cpu}...",
              flush=True)
        bench.start_wineserver(pinned=True)
        pinned_done = 0
        for repeat in range(settings.pinned_repeats):
            if repeat > 0 and deadline.passed():
                break
            for size in sizes:
                jobs = [("ours pinned", lambda: bench.ours(size, pin=True)),
                        ("limit pinned", lambda: bench.limit(size, pin=True))]
                for name, job in rotated(jobs, repeat):
                    runs[size][name].append(job())
            pinned_done += 1
        bench.start_wineserver(pinned=False)

        print("Memory pass: the native limit at 16 MiB, back to back and after an idle pause...",
              flush=True)
        memory = bench.memory_pass("16 MiB")

        print("Tracing the save phase once (strace, 4 MiB)...", flush=True)
        syscalls = bench.save_syscalls("4 MiB")
    finally:
        watch.stop()
        bench.stop_wine()
        shutil.rmtree(settings.run_root, ignore_errors=True)

    raw = {"runs": runs, "pairs": settings.pairs, "repeats": repeats_done,
           "pinned_repeats": pinned_done, "report_watch": watch.available,
           "save_syscalls": syscalls, "memory": memory}
    with open(os.path.join(settings.work, "runs.json"), "w") as out:
        json.dump(raw, out, indent=1)
    report(settings, sizes, raw)


def report(settings, sizes, raw):
    """Prints the table from the raw runs and keeps it in results.md."""
    runs, repeats_done, pinned_done = raw["runs"], raw["repeats"], raw["pinned_repeats"]
    syscalls, memory = raw["save_syscalls"], raw["memory"]
    data = {"sizes": sizes, "pairs": raw["pairs"], "repeats": repeats_done,
            "pinned_repeats": pinned_done, "rows": summarise(runs, sizes),
            "save_syscalls": syscalls, "memory": memory}
    lines = build_tables(data) + [""] + absolute_table(data) + [""]
    if raw["report_watch"]:
        lines.append("Pairs meeting memory handed back: those during either of whose saves the "
                     "guest handed free memory back to the VM's host; they count like the others.")
        lines.append("")
    ow, nw = syscalls["ours_write_s"], syscalls["native_write_s"]
    lines.append(f"Save phase at {syscalls['size']} under strace, per frame file: "
                  f"{syscalls['total_per_file']:.1f} system calls in the Wine process "
                  f"(native: 3), of which {syscalls['server_round_trips_per_file']:.1f} "
                  "wineserver round trips; by name: "
                  + ", ".join(f"{name} {count:.1f}" for name, count in
                              sorted(syscalls["per_file"].items(), key=lambda kv: -kv[1])
                              if count >= 0.5)
                  + f". The frame's own write(): {len(ow)} calls of one whole frame each, "
                  f"fastest {min(ow) * 1e3:.2f} ms, median {statistics.median(ow) * 1e3:.2f} ms; "
                  f"native: {len(nw)} calls, fastest {min(nw) * 1e3:.2f} ms, median "
                  f"{statistics.median(nw) * 1e3:.2f} ms.")
    lines.append("")
    wait4_gap = max(abs(row["peak_wait4_max"] - row["abs"]["peak_mib"] * MIB)
                    for row in data["rows"].values()) / MIB
    ws_gap = max(abs(row["peak_working_set_max"] - row["abs"]["peak_mib"] * MIB)
                 for row in data["rows"].values()) / MIB
    lines.append("Peak memory is VmHWM of the Wine process (/proc/<pid>/status, read in process "
                  "after the save, the burst still held). The peak that wait4 reports for the "
                  f"whole process differs by at most {wait4_gap:.1f} MiB, Wine's "
                  f"PeakWorkingSetSize by at most {ws_gap:.1f} MiB; Wine leaves PageFaultCount "
                  "at 0, so faults are counted from /proc/<pid>/stat.")
    lines.append("")
    m = data["memory"]
    lines.append(f"Memory pass, native limit at {m['size']}: write phase "
                  f"{statistics.median(m['back_to_back_s']) * 1e3:.0f} ms median "
                  f"(runs {', '.join(f'{x * 1e3:.0f}' for x in m['back_to_back_s'])}) started at once "
                  f"after another burst, {statistics.median(m['after_pause_s']) * 1e3:.0f} ms "
                  f"(runs {', '.join(f'{x * 1e3:.0f}' for x in m['after_pause_s'])}) after "
                  f"{m['pause_s']} s idle, during which the guest handed "
                  f"{statistics.median(m['reported_during_pause_kib']) / 1024:.0f} MiB (median) "
                  "of free memory back to the VM's host.")
    lines.append("")
    lines += verdicts(data)
    text = "\n".join(lines)
    print()
    print(text)
    with open(os.path.join(settings.work, "results.md"), "w") as out:
        out.write(text + "\n")


if __name__ == "__main__":
    main()
