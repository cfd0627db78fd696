"""scripts/balance on real Dask clusters on this machine's loopback: a scheduler and two workers started
here, one of them killed mid-sweep; the embedded cluster stopped with Ctrl-C and resumed; runs that
crash or hang. Also the results file and the page, which need no cluster.

Run by ctest with ROADSIEGE_BINARY set to the built game; exits 77 (skipped) without Debian's dask.
"""
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))

try:
    import distributed  # noqa: F401
except ImportError:
    print("skipped: Python's dask.distributed is missing (bash scripts/setup installs python3-distributed)")
    sys.exit(77)

from balancing import page, results, runs  # noqa: E402

PYTHON = sys.executable
BINARY = os.environ.get("ROADSIEGE_BINARY", os.path.join(ROOT, "build", "debug", "roadsiege"))
# Every wait here is bounded: a sweep that hangs fails its test instead of the suite.
SWEEP_SECONDS = 180
TMP = None
CONTENT = None


def setUpModule():
    global TMP, CONTENT
    if not os.access(BINARY, os.X_OK):
        raise unittest.SkipTest("no game at %s (set ROADSIEGE_BINARY)" % BINARY)
    TMP = tempfile.mkdtemp(prefix="roadsiege-balance-test-")
    # A campaign of the first two levels: short runs, the game's own content.
    CONTENT = os.path.join(TMP, "content")
    shutil.copytree(os.path.join(ROOT, "content"), CONTENT)
    campaign = os.path.join(CONTENT, "configs", "campaign.json")
    with open(campaign) as f:
        config = json.load(f)
    config["levels"] = config["levels"][:2]
    config["cycleLevelOffset"] = 0  # a list this short cycles from its start
    with open(campaign, "w") as f:
        json.dump(config, f, indent=1)


def tearDownModule():
    if TMP:
        shutil.rmtree(TMP, ignore_errors=True)


def balance_command(out, *args, binary=None):
    return [PYTHON, os.path.join(ROOT, "scripts", "balance"), "--no-build", "--binary", binary or BINARY, "--content", CONTENT,
            "--out", out] + list(args)


def balance(out, *args, binary=None, expect=0):
    done = subprocess.run(balance_command(out, *args, binary=binary), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=SWEEP_SECONDS)
    if done.returncode != expect:
        raise AssertionError("scripts/balance exited %d, not %d:\n%s" % (done.returncode, expect, done.stdout))
    return done.stdout


def rows(path, query, *params):
    db = sqlite3.connect(path)
    try:
        return db.execute(query, params).fetchall()
    finally:
        db.close()


def count_runs(path):
    try:
        return rows(path, "SELECT count(*) FROM runs")[0][0]
    except sqlite3.Error:
        return 0  # not created yet


def wait_for(what, condition, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("gave up waiting for %s" % what)


def play_here(strategy, seed, levels, tries=5):
    """The run played by the binary itself, without Dask: its report."""
    with tempfile.TemporaryDirectory(dir=TMP) as data:
        report = os.path.join(data, "report.json")
        subprocess.run([BINARY, "--headless", "--bot", strategy, "--levels", str(levels), "--tries", str(tries), "--seed", str(seed),
                        "--content", CONTENT, "--data-dir", data, "--report", report], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=SWEEP_SECONDS)
        with open(report) as f:
            return json.load(f)


class ExternalCluster(unittest.TestCase):
    """A scheduler and two workers started as a user would, on 127.0.0.1; one worker is killed with
    SIGKILL while it plays; every run is stored once, as the binary plays it without Dask and as the
    embedded cluster plays it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=TMP)
        self.procs = []
        scheduler_file = os.path.join(self.dir, "scheduler.json")
        self.start([PYTHON, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                    "--scheduler-file", scheduler_file])
        wait_for("the scheduler's file", lambda: os.path.exists(scheduler_file) and os.path.getsize(scheduler_file) > 0)
        with open(scheduler_file) as f:
            self.address = json.load(f)["address"]
        for _ in range(2):
            self.start([PYTHON, "-m", "distributed.cli.dask_worker", self.address, "--nthreads", "1", "--no-nanny", "--no-dashboard",
                        "--host", "127.0.0.1", "--local-directory", self.dir])
        self.client = distributed.Client(self.address, timeout=30)
        self.client.wait_for_workers(2, timeout=60)

    def start(self, cmd):
        log = open(os.path.join(self.dir, "cluster.log"), "a")
        self.procs.append(subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=log))
        log.close()

    def tearDown(self):
        self.client.close()
        for p in self.procs:
            p.kill()
            p.wait()

    def test_worker_killed_mid_sweep(self):
        out = os.path.join(self.dir, "external")
        store = os.path.join(out, "results.sqlite3")
        pids = self.client.run(os.getpid)
        sweep = subprocess.Popen(balance_command(out, "--scheduler", self.address, "--seeds", "4"), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            # Mid-sweep: some results stored, and a worker with a run under way.
            def busy_worker():
                if count_runs(store) < 1:
                    return None
                busy = [w for w, keys in self.client.processing().items() if keys]
                return busy[0] if busy else None
            victim = wait_for("a worker playing a run mid-sweep", busy_worker)
            os.kill(pids[victim], signal.SIGKILL)
            output, _ = sweep.communicate(timeout=SWEEP_SECONDS)
        finally:
            sweep.kill()
        self.assertEqual(sweep.returncode, 0, output)

        stored = rows(store, "SELECT strategy, seed, status, worker_losses, report FROM runs ORDER BY strategy, seed")
        self.assertEqual(len(stored), 12, output)  # three strategies, four seeds, each once
        self.assertEqual({r[2] for r in stored}, {"ok"}, output)
        self.assertGreaterEqual(sum(r[3] for r in stored), 1, "no run was counted as played on the killed worker")
        for strategy, seed, _, _, report in stored:
            with self.subTest(strategy=strategy, seed=seed):
                self.assertEqual(json.loads(report), play_here(strategy, seed, 2))

        # The same sweep on the embedded cluster stores the same results, apart from timings.
        embedded = os.path.join(self.dir, "embedded")
        balance(embedded, "--workers", "2", "--seeds", "4")
        compared = balance(out, "--compare", os.path.join(embedded, "results.sqlite3"))
        self.assertIn("the same results", compared)


class StopAndResume(unittest.TestCase):
    """Ctrl-C stops the embedded cluster's sweep, keeping what it stored; the same command then plays
    only the runs that are missing."""

    def test_sigint_then_resume_plays_only_the_missing_runs(self):
        out = tempfile.mkdtemp(dir=TMP)
        store = os.path.join(out, "results.sqlite3")
        args = ("--workers", "2", "--seeds", "8")
        total = 3 * 8
        # A session of its own, signalled whole, as a terminal's Ctrl-C signals its foreground group.
        sweep = subprocess.Popen(balance_command(out, *args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, start_new_session=True)
        try:
            wait_for("a few stored results", lambda: count_runs(store) >= 3)
            os.killpg(sweep.pid, signal.SIGINT)
            output, _ = sweep.communicate(timeout=SWEEP_SECONDS)
        finally:
            sweep.kill()
        self.assertEqual(sweep.returncode, 130, output)
        self.assertNotIn("Traceback", output)
        first = count_runs(store)
        self.assertTrue(3 <= first < total, "%d of %d runs stored when stopped" % (first, total))

        balance(out, *args)
        self.assertEqual(count_runs(store), total)
        sweeps = rows(store, "SELECT id, state, stored_before, played FROM sweeps ORDER BY id")
        self.assertEqual([s[1:] for s in sweeps], [("stopped", 0, first), ("done", first, total - first)])
        self.assertEqual(rows(store, "SELECT count(*) FROM runs WHERE sweep = ?", sweeps[1][0])[0][0], total - first)


class Faults(unittest.TestCase):
    """Runs that crash (a signal, an exit code) or hang are stored as such, and listed on the page; the
    rest of the sweep plays on. A stand-in for the game decides by the seed."""

    def test_crashes_and_hangs_are_recorded_and_the_sweep_completes(self):
        out = tempfile.mkdtemp(dir=TMP)
        store = os.path.join(out, "results.sqlite3")
        marker = "600.%d" % os.getpid()  # finds the hanging stand-in among the machine's processes
        stand_in = os.path.join(out, "roadsiege")
        with open(stand_in, "w") as f:
            f.write("""#!/bin/sh
for a; do [ "$prev" = --seed ] && seed=$a; prev=$a; done
case $seed in
  2) kill -SEGV $$ ;;
  3) echo "roadsiege: the store could not be read" >&2; exit 7 ;;
  4) exec sleep %s ;;
esac
exec %s "$@"
""" % (marker, BINARY))
        os.chmod(stand_in, 0o755)
        # Long enough for a real run on two busy cores; the hang is the only run that waits for it.
        balance(out, "--workers", "2", "--strategies", "greedy", "--seeds", "5", "--timeout", "8", binary=stand_in)

        stored = {r[0]: r[1:] for r in rows(store, "SELECT seed, status, exit_code, message, report IS NOT NULL FROM runs")}
        cases = [  # seed, status, exit code, in the message
            (1, "ok", 0, None),
            (2, "crashed", -signal.SIGSEGV, "killed by SIGSEGV"),
            (3, "crashed", 7, "the store could not be read"),
            (4, "timeout", -signal.SIGKILL, "still running after 8 s"),
            (5, "ok", 0, None),
        ]
        for seed, status, code, text in cases:
            with self.subTest(seed=seed):
                self.assertEqual(stored[seed][:2], (status, code))
                if text:
                    self.assertIn(text, stored[seed][2])
                self.assertEqual(stored[seed][3], status == "ok")
        hanging = [p for p in os.listdir("/proc") if p.isdigit() and marker in open_cmdline(p)]
        self.assertEqual(hanging, [], "the hanging run was not killed")
        with open(os.path.join(out, "index.html")) as f:
            shown = f.read()
        self.assertIn("Runs that did not play to the end (3:", shown)
        for text in ("killed by SIGSEGV", "exit code 7", "still running after 8 s"):
            self.assertIn(text, shown)

        # Faults are results: only --rerun-faults plays them again, and only them.
        self.assertIn("0 to play", balance(out, "--workers", "2", "--strategies", "greedy", "--seeds", "5", binary=stand_in))
        balance(out, "--workers", "2", "--strategies", "greedy", "--seeds", "5", "--timeout", "1", "--rerun-faults", binary=stand_in)
        last = rows(store, "SELECT max(id) FROM sweeps")[0][0]
        self.assertEqual(sorted(r[0] for r in rows(store, "SELECT seed FROM runs WHERE sweep = ?", last)), [2, 3, 4])


class RefusedBeforePlaying(unittest.TestCase):
    """What the game would refuse in every run is refused once, before a run is played or stored."""

    def test_runs_the_game_refuses(self):
        broken = os.path.join(TMP, "broken-content")
        if not os.path.isdir(broken):
            shutil.copytree(CONTENT, broken)
            with open(os.path.join(broken, "configs", "fighters.json"), "a") as f:
                f.write("}")
        cases = [  # arguments, what the message says
            (("--strategies", "greedy,gredy"), "strategy gredy at difficulty 1 (exit code 2)"),
            # Out of any range the game's difficulty takes, with the option or without it.
            (("--difficulties", "1,100"), "strategy greedy at difficulty 100 (exit code 2)"),
            (("--content", broken), "(exit code 4)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out = tempfile.mkdtemp(dir=TMP)
                text = balance(out, "--workers", "1", *args, expect=1)
                self.assertIn("the game refuses the runs of " + message if "strategy" in message else message, text)
                self.assertFalse(os.path.exists(os.path.join(out, "results.sqlite3")))


def open_cmdline(pid):
    try:
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


RUN = {"strategy": "greedy", "seed": 1, "difficulty": 1.0, "levels": 2, "tries": 5}


def result(status, report=None, **more):
    out = {"status": status, "exitCode": 0 if status == "ok" else 1, "message": "", "report": report, "wall": 0.5, "worker": "w1"}
    out.update(more)
    return out


class ResultsFile(unittest.TestCase):
    """The results file alone: what a sweep plays again, a file that is not ours, the comparison."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=TMP)
        self.path = os.path.join(self.dir, "results.sqlite3")

    def test_which_stored_runs_a_sweep_plays_again(self):
        cases = [  # stored status, --rerun-faults, played again
            ("ok", False, False), ("ok", True, False),
            ("crashed", False, False), ("timeout", False, False), ("crashed", True, True), ("timeout", True, True),
            ("lost", False, True), ("error", False, True),
        ]
        for status, rerun, again in cases:
            with self.subTest(status=status, rerun=rerun):
                db = results.open_results(os.path.join(self.dir, "%s-%s.sqlite3" % (status, rerun)))
                sweep = results.begin_sweep(db, "test", "C", "B", {}, 1, 0)
                results.store(db, sweep, "C", "B", [(RUN, result(status))])
                self.assertEqual(results.key_of("C", "B", RUN) not in results.stored_keys(db, "C", "B", rerun), again)
                self.assertEqual(results.stored_keys(db, "C", "other binary", rerun), set())

    def test_a_result_is_stored_once_and_a_later_sweep_replaces_what_it_replays(self):
        db = results.open_results(self.path)
        first = results.begin_sweep(db, "test", "C", "B", {}, 1, 0)
        results.store(db, first, "C", "B", [(RUN, result("lost"))])
        second = results.begin_sweep(db, "test", "C", "B", {}, 1, 0)
        # A task Dask ran twice (its worker died after it finished) may be delivered twice: the first stays.
        results.store(db, second, "C", "B", [(RUN, result("ok", '{"n":1}')), (dict(RUN, difficulty=1), result("ok", '{"n":2}'))])
        results.store(db, second, "C", "B", [(RUN, result("ok", '{"n":3}'))])
        self.assertEqual(rows(self.path, "SELECT status, report, sweep FROM runs"), [("ok", '{"n":1}', second)])

    def test_a_file_that_is_not_a_results_file_is_refused_and_kept(self):
        cases = [("text", b"not a database at all\n"), ("another database", None)]
        for name, data in cases:
            with self.subTest(name):
                path = os.path.join(self.dir, name)
                if data is None:
                    db = sqlite3.connect(path)
                    db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT)")
                    db.commit()
                    db.close()
                else:
                    with open(path, "wb") as f:
                        f.write(data)
                with open(path, "rb") as f:
                    before = f.read()
                with self.assertRaisesRegex(results.ResultsError, "not a results file"):
                    results.open_results(path)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_compare_leaves_out_timings_and_workers_but_not_reports(self):
        a, b = os.path.join(self.dir, "a.sqlite3"), os.path.join(self.dir, "b.sqlite3")
        for path, wall, worker, report in ((a, 0.5, "w1", '{"won":1}'), (b, 9.0, "w7", '{"won":1}')):
            db = results.open_results(path)
            results.store(db, results.begin_sweep(db, "test", "C", "B", {}, 1, 0), "C", "B",
                          [(RUN, result("ok", report, wall=wall, worker=worker, workerLosses=1 if path == b else 0))])
            db.close()
        self.assertEqual(results.compare(a, b), [])
        db = results.open_results(b)
        db.execute("UPDATE runs SET report = '{\"won\":0}'")
        db.commit()
        self.assertEqual(results.compare(a, b), ["greedy seed 1 difficulty 1 levels 2 tries 5: report differ"])

    def test_the_content_hash_sees_every_change(self):
        folder = os.path.join(self.dir, "content")
        os.makedirs(os.path.join(folder, "configs"))
        with open(os.path.join(folder, "configs", "core.json"), "w") as f:
            f.write('{"levels": []}')
        base = runs.hash_content(folder)
        self.assertEqual(runs.hash_content(folder), base)
        os.rename(os.path.join(folder, "configs"), os.path.join(folder, "config"))
        self.assertNotEqual(runs.hash_content(folder), base, "a renamed folder")
        os.rename(os.path.join(folder, "config"), os.path.join(folder, "configs"))
        with open(os.path.join(folder, "configs", "core.json"), "w") as f:
            f.write('{"levels": [] }')
        self.assertNotEqual(runs.hash_content(folder), base, "a changed byte")


def bot_entry(level, won, tries=1, money=(100, 200), top=1):
    return {"level": level, "won": won, "tries": tries, "seconds": 10.0 * (level + 1), "moneyBefore": money[0], "moneyAfter": money[1],
            "carsAtFight": [top], "topCar": top}


class Page(unittest.TestCase):
    """The page's figures, from stored runs only."""

    def test_figures_count_every_played_run_and_leave_faults_out(self):
        selection = {"strategies": ["greedy"], "seeds": [1, 3], "difficulties": [1.0], "levels": 2, "tries": 5}
        stored = [
            # seed 1 wins both levels; seed 2 loses level 1 on its last try and never reaches level 2;
            # seed 3 crashed: it is a fault, not a loss.
            {"strategy": "greedy", "seed": 1, "difficulty": 1.0, "status": "ok", "exitCode": 0, "message": "", "workerLosses": 1,
             "report": {"bot": [bot_entry(0, True, 2, (500, 900)), bot_entry(1, True)]}},
            {"strategy": "greedy", "seed": 2, "difficulty": 1.0, "status": "ok", "exitCode": 0, "message": "", "workerLosses": 0,
             "report": {"bot": [bot_entry(0, False, 5, (500, 100))]}},
            {"strategy": "greedy", "seed": 3, "difficulty": 1.0, "status": "crashed", "exitCode": -11, "message": "killed by SIGSEGV",
             "workerLosses": 0, "report": None},
        ]
        summary = page.summarise(stored, selection)
        first, second = summary["series"]["greedy"]["levels"]
        self.assertEqual((first["winRate"], first["tries"], first["moneyBefore"], first["moneyAfter"]), (0.5, 2.0, 500.0, 500.0))
        self.assertEqual((second["winRate"], second["reached"]), (0.5, 1))
        self.assertEqual([(f["seed"], f["status"]) for f in summary["faults"]], [(3, "crashed")])
        self.assertEqual(summary["retried"], 1)
        shown = page.page(summary, selection, "")
        self.assertIn("killed by SIGSEGV", shown)
        self.assertRegex(shown, r"2 runs played to the end\s+of 3")


    def test_targets_mark_the_levels_that_miss_them_and_the_first_lines_count_them(self):
        selection = {"strategies": ["greedy", "novice", "naive"], "seeds": [1, 2], "difficulties": [1.0], "levels": 3, "tries": 5}

        def run(strategy, seed, entries):
            return {"strategy": strategy, "seed": seed, "difficulty": 1.0, "status": "ok", "exitCode": 0, "message": "", "workerLosses": 0,
                    "report": {"bot": entries, "botRun": {"topCarLevel": 5}}}

        def entry(level, won, tries, seconds=30.0):
            return dict(bot_entry(level, won, tries), seconds=seconds * tries, carDrives=0)

        stored = [
            # greedy needs 4 tries on level 1 once; its level 2 tries last 100 s.
            run("greedy", 1, [entry(0, True, 4), entry(1, True, 1, 100.0), entry(2, True, 1)]),
            run("greedy", 2, [entry(0, True, 1), entry(1, True, 1, 100.0), entry(2, True, 1)]),
            # one novice run is caught on level 2: five losses in a row.
            run("novice", 1, [entry(0, True, 1), entry(1, False, 5)]),
            run("novice", 2, [entry(0, True, 1), entry(1, True, 1), entry(2, True, 1)]),
            run("naive", 1, [entry(0, True, 1), entry(1, True, 1), entry(2, True, 1)]),
            run("naive", 2, [entry(0, True, 1), entry(1, True, 1), entry(2, True, 1)]),
        ]
        margins = {0: [{"seed": 1, "status": "ok", "margin": 2.5, "probes": [], "message": ""}],
                   1: [{"seed": 1, "status": "ok", "margin": 2.0, "probes": [], "message": ""}],
                   2: [{"seed": 1, "status": "ok", "margin": 1.1, "probes": [], "message": ""},
                       {"seed": 2, "status": "unreached", "margin": None, "probes": [], "message": ""}]}
        summary = page.summarise(stored, selection, margins)
        misses = summary["targets"]["levels"]
        self.assertEqual(misses[0], ["greedy won it within 3 tries in 1 of 2 runs"])
        self.assertEqual(sorted(misses[1]), sorted(["greedy's try lasts 100 s (target 15 to 90)", "novice first try 50% (target at least 90%)",
                                                    "novice lost it 5 times in a row in 1 runs"]))
        self.assertEqual(misses[2], ["greedy's margin 1.10 (target above 1.15)"])
        self.assertEqual(summary["margins"][2]["unreached"], 1)
        shown = page.page(summary, selection, "")
        self.assertLess(shown.index("3 of 3 levels miss a target: 1, 2, 3"), shown.index("<h1>"), "the page's first lines count them")
        self.assertIn("1.10 (1.10)", shown)
        self.assertIn("<td>100%</td><td>34–100%</td>", shown, "a first-try rate of 2 in 2 with its Wilson interval")


class Margin(unittest.TestCase):
    """--margin on the two-level campaign: each level's search stored once, and what it stored holds
    when the game plays it again without Dask."""

    def test_each_levels_margin_is_searched_once_and_brackets_the_first_loss(self):
        out = tempfile.mkdtemp(dir=TMP)
        balance(out, "--strategies", "greedy", "--seeds", "1", "--margin", "--margin-seeds", "2", "--workers", "2")
        results_file = os.path.join(out, "results.sqlite3")
        found = rows(results_file, "SELECT level, seed, status, margin, probes FROM margins ORDER BY level, seed")
        self.assertEqual([(r[0], r[1], r[2]) for r in found], [(0, 1, "ok"), (0, 2, "ok"), (1, 1, "ok"), (1, 2, "ok")])
        for level, seed, _, margin_value, probes in found:
            probes = json.loads(probes)
            self.assertIn([margin_value, True], probes)
            self.assertGreaterEqual(margin_value, 1.0, "both levels are won as authored")
            lost = [k for k, won in probes if not won]
            if margin_value < 8.0:
                self.assertTrue(lost and min(k for k in lost if k > margin_value) / margin_value <= 1.031, probes)
            # Played again by the game itself from the same record: won at the margin, lost just above it.
            for k, won in [(margin_value, True)] + ([(min(lost), False)] if lost else []):
                self.assertEqual(won_again(level, seed, k), won, "level %d seed %d at %g" % (level + 1, seed, k))
        again = balance(out, "--strategies", "greedy", "--seeds", "1", "--margin", "--margin-seeds", "2", "--workers", "2")
        self.assertIn("margins: 4 searches (2 levels, seeds 1 to 2): 4 stored already, 0 to play", again)
        with open(os.path.join(out, "index.html")) as f:
            self.assertIn("margin (lowest)</th>", f.read())


def won_again(level, seed, k):
    """Whether greedy wins level (0-based) within 3 tries at difficulty k, from where its play of the
    levels before at difficulty 1 leaves the record: the search's step, without Dask."""
    with tempfile.TemporaryDirectory(dir=TMP) as data:
        def play(levels, tries, difficulty):
            report = os.path.join(data, "report.json")
            subprocess.run([BINARY, "--headless", "--bot", "greedy", "--levels", str(levels), "--tries", str(tries), "--seed", str(seed),
                            "--content", CONTENT, "--data-dir", data, "--report", report, "--difficulty", repr(difficulty)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=SWEEP_SECONDS)
            with open(report) as f:
                return json.load(f)["bot"]
        if level > 0:
            play(level, 5, 1.0)
        entries = play(1, 3, k)
        return entries[0]["level"] == level and entries[0]["won"]


if __name__ == "__main__":
    unittest.main()
