"""What runs on the Dask workers: the game's binary and content, uploaded by the client as a worker
plugin, and one bot run of the game played from a fresh data folder.

The client pickles this module by value (cloudpickle.register_pickle_by_value), so a worker needs
Debian's Python with dask and distributed and the game's shared libraries, but no checkout of the game.
"""
import io
import json
import os
import shutil
import signal
import subprocess
import tarfile
import tempfile
import time

from distributed import WorkerPlugin, get_worker

# What a stored result says of its run.
OK = "ok"            # the binary exited 0 and wrote its report
CRASHED = "crashed"  # it exited with another code, was killed by a signal, or wrote no report
TIMEOUT = "timeout"  # it was still running at the run's time limit, and was killed
LOST = "lost"        # Dask gave the run up: the workers that ran it died (see the scheduler's allowed-failures)
ERROR = "error"      # the worker could not start the run (no bundle, no folder for the data)

# What a crash message keeps of the binary's standard error: its end, where the reason is.
STDERR_TAIL = 4000


class Bundle(WorkerPlugin):
    """The game's binary and content folder, written once into each worker's own folder when the
    worker joins (also a worker that joins the cluster later, or one its nanny restarted), and removed
    with the plugin. The name carries the hashes of both, so two builds never share a folder."""

    def __init__(self, name, binary, content_tar):
        self.name = name
        self._binary = binary
        self._content_tar = content_tar
        self.folder = None

    def setup(self, worker):
        folder = os.path.join(worker.local_directory, self.name)
        if not os.path.isdir(folder):
            # Written beside, then renamed: a task never sees half a bundle.
            partial = tempfile.mkdtemp(prefix=self.name + ".partial-", dir=worker.local_directory)
            with open(os.path.join(partial, "roadsiege"), "wb") as f:
                f.write(self._binary)
            os.chmod(os.path.join(partial, "roadsiege"), 0o755)
            with tarfile.open(fileobj=io.BytesIO(self._content_tar), mode="r:gz") as tar:
                tar.extractall(os.path.join(partial, "content"))
            try:
                os.rename(partial, folder)
            except OSError:
                shutil.rmtree(partial, ignore_errors=True)
                if not os.path.isdir(folder):
                    raise
        self.folder = folder
        # The bytes are on disk now; the worker need not hold them in memory as well.
        self._binary = self._content_tar = None

    def teardown(self, worker):
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)


def data_parent():
    """Where the runs' data folders go: a memory file system when the machine has one. The game syncs
    its store to disk at every save; on a disk that is most of a run's time, and many workers' syncs
    queue behind each other."""
    for folder in ("/dev/shm", os.environ.get("XDG_RUNTIME_DIR")):
        if folder and os.path.isdir(folder) and os.access(folder, os.W_OK):
            return folder
    return tempfile.gettempdir()


def command(binary, content, run, data, report):
    """The runner's command line for a run: a bot's run of the campaign from a fresh data folder."""
    cmd = [binary, "--headless", "--bot", run["strategy"], "--levels", str(run["levels"]), "--tries", str(run["tries"]),
           "--seed", str(run["seed"]), "--content", content, "--data-dir", data, "--report", report]
    # Only when it changes something, so that a binary without the option plays the default runs.
    if run["difficulty"] != 1.0:
        cmd += ["--difficulty", repr(run["difficulty"])]
    return cmd


def _dying_with_worker(cmd):
    """A game whose worker was killed would play on, an orphan nobody reads: util-linux's setpriv has
    the kernel kill it with its worker (a preexec function would do the same in Python, but it is not
    safe in a worker's threads)."""
    setpriv = shutil.which("setpriv")
    return [setpriv, "--pdeathsig", "KILL", "--"] + cmd if setpriv else cmd


def signal_name(code):
    try:
        return signal.Signals(code).name
    except ValueError:
        return "signal %d" % code


def play(run, bundle_name, timeout):
    """Plays one run on this worker with the uploaded bundle; returns its result (status, exit code,
    report text, message, wall seconds, worker)."""
    started = time.monotonic()
    w = get_worker()
    worker = w.address
    bundle = w.plugins.get(bundle_name)
    if bundle is None or not bundle.folder:
        return {"status": ERROR, "exitCode": None, "report": None, "wall": 0.0, "worker": worker,
                "message": "the worker has no bundle %s (its setup failed, see the worker's log)" % bundle_name}
    binary = os.path.join(bundle.folder, "roadsiege")
    content = os.path.join(bundle.folder, "content")
    with tempfile.TemporaryDirectory(prefix="roadsiege-run-", dir=data_parent()) as data:
        report_path = os.path.join(data, "report.json")
        cmd = command(binary, content, run, data, report_path)
        with tempfile.TemporaryFile(dir=data) as err:
            # A session of its own: Ctrl-C at the sweep's terminal is the sweep's to handle, and a
            # timeout kills the whole group, whatever the binary started.
            proc = subprocess.Popen(_dying_with_worker(cmd), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
                                    start_new_session=True)
            timed_out = False
            try:
                code = proc.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                timed_out = True
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                code = proc.wait()
            err.seek(0, os.SEEK_END)
            size = err.tell()
            err.seek(max(0, size - STDERR_TAIL))
            stderr = err.read().decode("utf-8", "replace")
        report = None
        if os.path.exists(report_path):
            with open(report_path, encoding="utf-8", errors="replace") as f:
                report = f.read()
    wall = time.monotonic() - started
    result = {"exitCode": code, "report": None, "wall": wall, "worker": worker, "message": stderr.strip()}
    if timed_out:
        result.update(status=TIMEOUT, message=("still running after %g s, killed\n" % timeout + stderr).strip())
        return result
    if code != 0:
        why = "killed by %s" % signal_name(-code) if code < 0 else "exit code %d" % code
        result.update(status=CRASHED, report=report, message=(why + "\n" + stderr).strip())
        return result
    if report is None:
        result.update(status=CRASHED, message=("exit code 0 but no report\n" + stderr).strip())
        return result
    try:
        # Compact, in the report's own key order: a million reports are a results file of a few GB.
        report = json.dumps(json.loads(report), separators=(",", ":"), ensure_ascii=False)
    except ValueError as e:
        result.update(status=CRASHED, report=report, message=("exit code 0 but the report is not JSON (%s)\n" % e + stderr).strip())
        return result
    result.update(status=OK, report=report)
    return result


def worker_losses(dask_scheduler, keys):
    """On the scheduler: how many times each task was on a worker that died while it ran there."""
    out = {}
    for key in keys:
        ts = dask_scheduler.tasks.get(key)
        out[key] = ts.suspicious if ts is not None else 0
    return out
