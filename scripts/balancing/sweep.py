"""Plays a sweep's missing runs on a Dask cluster, an embedded LocalCluster or a running scheduler, and
stores each result in the results file as it comes."""
import importlib.util
import itertools
import signal
import sys
import tempfile
import time
import urllib.request

import cloudpickle
import dask
from distributed import Client, LocalCluster, as_completed
from distributed.scheduler import KilledWorker

from . import margin, results, runs, worker

cloudpickle.register_pickle_by_value(worker)
cloudpickle.register_pickle_by_value(margin)


class Progress:
    """The sweep's progress line: rewritten in place on a terminal, a line every few seconds elsewhere."""

    def __init__(self, total, levels, out=sys.stderr, noun="runs"):
        self.total, self.levels, self.out, self.noun = total, levels, out, noun
        self.started = time.monotonic()
        self.done = self.faults = 0
        self.tty = out.isatty()
        self.shown = 0.0

    def add(self, done, faults):
        self.done += done
        self.faults += faults

    def line(self):
        elapsed = time.monotonic() - self.started
        rate = self.done / elapsed if elapsed > 0 else 0.0
        left = (self.total - self.done) / rate if rate > 0 else None
        text = "%d/%d %s" % (self.done, self.total, self.noun)
        if self.faults:
            text += " (%d faults)" % self.faults
        text += ", %.1f %s/s" % (rate, self.noun)
        if self.levels:
            text += " (%.0f levels/s)" % (rate * self.levels)
        text += ", %s left" % duration(left) if left is not None else ", time left not known yet"
        return text

    def show(self, force=False):
        now = time.monotonic()
        if not force and now - self.shown < (0.5 if self.tty else 10.0):
            return
        self.shown = now
        if self.tty:
            self.out.write("\r\033[K" + self.line())
        else:
            self.out.write(self.line() + "\n")
        self.out.flush()

    def close(self):
        self.show(force=True)
        if self.tty:
            self.out.write("\n")
            self.out.flush()


def duration(seconds):
    seconds = int(round(seconds))
    if seconds < 60:
        return "%d s" % seconds
    if seconds < 3600:
        return "%d min %02d s" % divmod(seconds, 60)
    h, rest = divmod(seconds, 3600)
    return "%d h %02d min" % (h, rest // 60)


def connect(scheduler, workers):
    """A client of the running scheduler, or of a LocalCluster of worker processes that the caller closes."""
    if scheduler:
        return Client(scheduler, timeout="30s"), None, scheduler
    # The workers' own folders go to the system's temporary folder, not the current one.
    dask.config.set({"temporary-directory": tempfile.gettempdir()})
    # Ctrl-C at the terminal reaches the worker processes too: they start with it ignored (Python then
    # leaves it so) and are stopped by the client, which takes it.
    handler = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0",
                               silence_logs=40)
    finally:
        signal.signal(signal.SIGINT, handler)
    return Client(cluster), cluster, "local %d" % workers


def dashboard(client):
    """What to print of the dashboard: Dask's needs bokeh, which Debian 12 does not package; the
    scheduler's own pages are there without it."""
    link = client.dashboard_link
    base = link.rsplit("/", 1)[0]
    # A scheduler started without its pages still names the default port: ask it.
    try:
        with urllib.request.urlopen(base + "/health", timeout=3) as answer:
            answer.read()
    except OSError:
        return "Dask dashboard: none answers at %s (the scheduler may have been started without one)" % base
    try:
        has_bokeh = client.run_on_scheduler(lambda: importlib.util.find_spec("bokeh") is not None)
    except Exception:
        has_bokeh = False
    if has_bokeh:
        return "Dask dashboard: %s" % link
    return "Dask dashboard: not available (the scheduler has no bokeh); its workers and tasks: %s/info/main/workers.html" % base


def play_sweep(db, client, cluster_name, content_dir, binary_path, selection, timeout, rerun_faults=False, say=print,
               progress_out=sys.stderr, planned=None):
    """Plays the runs not stored yet of planned (by default every run of the selection; a search that
    picks its runs as it goes passes them, round after round); returns (sweep id, runs played, state),
    where state is "done" or "stopped" (Ctrl-C). Results are stored as they arrive, so a stopped sweep
    keeps them. The selection is recorded with the sweep: it is what the page shows."""
    content_hash = runs.hash_content(content_dir)
    binary_hash = runs.hash_file(binary_path)
    if planned is None:
        planned = runs.make_runs(selection)
    stored = results.stored_keys(db, content_hash, binary_hash, rerun_faults)
    todo, seen = [], set(stored)
    for r in planned:
        key = results.key_of(content_hash, binary_hash, r)
        if key not in seen:  # a run named twice is played once
            seen.add(key)
            todo.append(r)
    sweep = results.begin_sweep(db, cluster_name, content_hash, binary_hash, selection, len(planned), len(planned) - len(todo))
    say("%d runs: %d stored already, %d to play" % (len(planned), len(planned) - len(todo), len(todo)))
    started = time.monotonic()
    played = 0
    state = "done"
    progress = Progress(len(todo), selection["levels"], progress_out)
    name = "roadsiege-bundle-%s-%s" % (binary_hash[:12], content_hash[:12])
    in_flight = {}
    try:
        if todo:
            with open(binary_path, "rb") as f:
                binary_bytes = f.read()
            client.register_worker_plugin(worker.Bundle(name, binary_bytes, runs.pack_content(content_dir)), name=name)
            pending = iter(todo)
            ac = as_completed()

            def submit(count):
                # One graph a call, not a task: submitting costs the client a good share of a short run.
                batch = list(itertools.islice(pending, max(0, count)))
                if not batch:
                    return
                futures = client.map(worker.play, batch, [name] * len(batch), [timeout] * len(batch), pure=False, retries=0,
                                     key=[runs.task_key(content_hash, binary_hash, run) for run in batch])
                for f, run in zip(futures, batch):
                    in_flight[f.key] = (f, run)
                    ac.add(f)

            # Enough waiting on the scheduler to keep every thread busy, few enough that a stop or a
            # million-run sweep costs the client and the scheduler little.
            def window():
                return max(64, 4 * sum(client.nthreads().values()))

            submit(window())
            while not ac.is_empty():
                batch = ac.next_batch(block=False)
                if not batch:
                    progress.show()
                    time.sleep(0.1)
                    continue
                keys = [f.key for f in batch]
                losses = client.run_on_scheduler(worker.worker_losses, keys=keys)
                # One gather a batch: a result fetched on its own is a round trip to its worker each.
                finished = [f for f in batch if f.status == "finished"]
                try:
                    values = dict(zip([f.key for f in finished], client.gather(finished)))
                except Exception:
                    # A result lost with its worker since: each on its own, what cannot be had is a fault.
                    values = {}
                    for f in finished:
                        try:
                            values[f.key] = f.result()
                        except Exception:
                            pass
                items = []
                faults = 0
                for f in batch:
                    _, run = in_flight.pop(f.key)
                    items.append((run, outcome(f, values.get(f.key), losses.get(f.key, 0))))
                    faults += items[-1][1]["status"] != worker.OK
                    f.release()
                results.store(db, sweep, content_hash, binary_hash, items)
                played += len(items)
                progress.add(len(items), faults)
                progress.show()
                submit(window() - len(in_flight))
            progress.close()
    except KeyboardInterrupt:
        state = "stopped"
        for f, _ in in_flight.values():
            f.cancel()
        if progress.done:
            progress.close()
        say("stopped: %d runs of this sweep stored; run the same command again to play the %d left"
            % (played, len(todo) - played))
    finally:
        if todo:
            try:
                client.unregister_worker_plugin(name)
            except Exception:
                pass  # the cluster may be going away with the sweep
        results.end_sweep(db, sweep, state, played, time.monotonic() - started)
    return sweep, played, state


def outcome(future, value, losses):
    """A finished task's result (its value), or what its failure says of the run."""
    if future.status == "finished" and value is not None:
        result = value
    elif future.status == "finished":
        result = {"status": worker.ERROR, "exitCode": None, "report": None, "wall": None, "worker": None,
                  "message": "its result was lost with the worker that held it"}
    else:
        error = future.exception()
        if isinstance(error, KilledWorker):
            result = {"status": worker.LOST, "exitCode": None, "report": None, "wall": None, "worker": None,
                      "message": "every worker that ran it died (%s)" % error}
        else:
            result = {"status": worker.ERROR, "exitCode": None, "report": None, "wall": None, "worker": None,
                      "message": "%s: %s" % (type(error).__name__, error)}
    result["workerLosses"] = losses
    return result


def play_margins(db, client, sweep, content_dir, binary_path, levels, seeds, timeout, say=print, progress_out=sys.stderr):
    """Searches the margin (margin.py) of every level 0 to levels - 1 for seeds first to last that the
    results file does not hold yet, one task each, storing each result as it comes; returns (searches
    played, state), state "done" or "stopped" (Ctrl-C)."""
    content_hash = runs.hash_content(content_dir)
    binary_hash = runs.hash_file(binary_path)
    stored = results.stored_margin_keys(db, content_hash, binary_hash, margin.MARGIN_TRIES)
    first, last = seeds
    todo = [{"level": level, "seed": seed} for level in range(levels) for seed in range(first, last + 1) if (level, seed) not in stored]
    say("margins: %d searches (%d levels, seeds %d to %d): %d stored already, %d to play"
        % (levels * (last - first + 1), levels, first, last, levels * (last - first + 1) - len(todo), len(todo)))
    if not todo:
        return 0, "done"
    name = "roadsiege-bundle-%s-%s" % (binary_hash[:12], content_hash[:12])
    with open(binary_path, "rb") as f:
        client.register_worker_plugin(worker.Bundle(name, f.read(), runs.pack_content(content_dir)), name=name)
    progress = Progress(len(todo), 0, progress_out, noun="margin searches")
    played, state = 0, "done"
    futures = []
    try:
        # The slowest searches (the last levels play the most before them) go first.
        order = sorted(todo, key=lambda t: -t["level"])
        futures = client.map(margin.play, order, [name] * len(order), [timeout] * len(order), pure=False, retries=1,
                             key=["roadsiege-margin-%s-%s-%d-%d" % (binary_hash[:12], content_hash[:12], t["level"], t["seed"]) for t in order])
        task_of = {f.key: t for f, t in zip(futures, order)}
        for f in as_completed(futures):
            try:
                value = f.result()
            except Exception as e:  # its workers died, or it could not start
                value = {"status": worker.LOST if isinstance(e, KilledWorker) else worker.ERROR, "margin": None, "probes": [],
                         "message": "%s: %s" % (type(e).__name__, e)}
            results.store_margins(db, sweep, content_hash, binary_hash, margin.MARGIN_TRIES, [(task_of[f.key], value)])
            played += 1
            progress.add(1, value["status"] != margin.OK and value["status"] != margin.UNREACHED)
            progress.show()
            f.release()
        progress.close()
    except KeyboardInterrupt:
        state = "stopped"
        for f in futures:
            f.cancel()
        say("stopped: %d margin searches stored; run the same command again to play the %d left" % (played, len(todo) - played))
    finally:
        try:
            client.unregister_worker_plugin(name)
        except Exception:
            pass
    return played, state
