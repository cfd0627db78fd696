"""A level's margin: the largest difficulty K (the game's --difficulty, which scales every enemy kind's
hit points and blows) at which greedy still wins the level within MARGIN_TRIES tries, starting from
where greedy's own play of the levels before it at K = 1 leaves the record. One search is one Dask
task: the levels before are played once, then the level again and again from a copy of that record,
K raised until a try is lost, then halved down to PRECISION.

Like worker.py, this module is pickled by value: a worker needs no checkout of the game.
"""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

from distributed import get_worker

MARGIN_TRIES = 3
# The difficulties the game accepts (--difficulty).
LOWEST, HIGHEST = 0.25, 8.0
# K is raised through these (from 1) until a level is lost; then bisected.
STEPS = (1.25, 1.6, 2.0, 3.0, 4.5, 6.5, 8.0)
# The search ends when the last K won and the first lost are this close (as a ratio).
PRECISION = 1.03

OK, CRASHED, TIMEOUT, ERROR, UNREACHED = "ok", "crashed", "timeout", "error", "unreached"


class Failed(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def data_parent():
    for folder in ("/dev/shm", os.environ.get("XDG_RUNTIME_DIR")):
        if folder and os.path.isdir(folder) and os.access(folder, os.W_OK):
            return folder
    return tempfile.gettempdir()


def greedy(binary, content, data, seed, levels, tries, difficulty, timeout):
    """One greedy run from the record in data: its report's "bot" list."""
    report = data + ".report.json"
    cmd = [binary, "--headless", "--bot", "greedy", "--levels", str(levels), "--tries", str(tries), "--seed", str(seed),
           "--content", content, "--data-dir", data, "--report", report]
    if difficulty != 1.0:
        cmd += ["--difficulty", repr(difficulty)]
    setpriv = shutil.which("setpriv")
    if setpriv:
        cmd = [setpriv, "--pdeathsig", "KILL", "--"] + cmd
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise Failed(TIMEOUT, "a run at difficulty %g was still running after %g s, killed" % (difficulty, timeout))
    err = err.decode("utf-8", "replace").strip()[-2000:]
    if proc.returncode != 0:
        raise Failed(CRASHED, "a run at difficulty %g exited with %d\n%s" % (difficulty, proc.returncode, err))
    try:
        with open(report, encoding="utf-8") as f:
            entries = json.load(f)["bot"]
        os.remove(report)
    except (OSError, ValueError, KeyError) as e:
        raise Failed(CRASHED, "a run at difficulty %g wrote no report with a bot list (%s)\n%s" % (difficulty, e, err))
    return entries


def search(binary, content, level, seed, timeout):
    """The margin of level (0-based) for one seed: {"status", "margin", "probes": [[K, won], ...], "message"}.
    status "unreached" when greedy at K = 1 does not get to the level."""
    probes = []
    with tempfile.TemporaryDirectory(prefix="roadsiege-margin-", dir=data_parent()) as tmp:
        before = os.path.join(tmp, "before")
        os.makedirs(before)
        if level > 0:
            played = greedy(binary, content, before, seed, level, 5, 1.0, timeout)
            if sum(1 for e in played if e["won"]) < level:
                return {"status": UNREACHED, "margin": None, "probes": probes,
                        "message": "greedy at difficulty 1 does not get past level %d" % (len(played))}

        def wins(k):
            data = os.path.join(tmp, "k%d" % len(probes))
            shutil.copytree(before, data)
            entries = greedy(binary, content, data, seed, 1, MARGIN_TRIES, k, timeout)
            shutil.rmtree(data, ignore_errors=True)
            won = bool(entries) and entries[0]["level"] == level and entries[0]["won"]
            probes.append([k, won])
            return won

        if wins(1.0):
            won, lost = 1.0, None
            for k in STEPS:
                if not wins(k):
                    lost = k
                    break
                won = k
            if lost is None:
                return {"status": OK, "margin": HIGHEST, "probes": probes, "message": "won at the highest difficulty"}
        else:
            won, lost = LOWEST, 1.0
            if not wins(LOWEST):
                return {"status": OK, "margin": 0.0, "probes": probes, "message": "lost even at the lowest difficulty"}
        while lost / won > PRECISION:
            k = round((won * lost) ** 0.5, 4)
            if wins(k):
                won = k
            else:
                lost = k
        return {"status": OK, "margin": won, "probes": probes, "message": ""}


def play(task, bundle_name, timeout):
    """A search on this worker with the uploaded bundle (see worker.Bundle)."""
    started = time.monotonic()
    w = get_worker()
    bundle = w.plugins.get(bundle_name)
    base = {"wall": 0.0, "worker": w.address, "margin": None, "probes": []}
    if bundle is None or not bundle.folder:
        return dict(base, status=ERROR, message="the worker has no bundle %s" % bundle_name)
    try:
        result = search(os.path.join(bundle.folder, "roadsiege"), os.path.join(bundle.folder, "content"), task["level"], task["seed"],
                        timeout)
    except Failed as e:
        result = {"status": e.status, "margin": None, "probes": [], "message": str(e)}
    result.update(wall=time.monotonic() - started, worker=w.address)
    return result
