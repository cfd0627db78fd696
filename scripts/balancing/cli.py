"""scripts/balance: plays the campaign with the bot's strategies over many seeds on Dask, stores every
run's result in a SQLite file and builds the balancing page from that file."""
import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAX_SEED = 2 ** 63 - 1  # SQLite's integers


def cores():
    """The cores this process may run on (a CI job pinned to two has two, whatever the machine has)."""
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def positive_int(name, low, high):
    def parse(text):
        try:
            value = int(text)
        except ValueError:
            raise argparse.ArgumentTypeError("%s must be a whole number from %d to %d, found %r" % (name, low, high, text))
        if not low <= value <= high:
            raise argparse.ArgumentTypeError("%s must be a whole number from %d to %d, found %r" % (name, low, high, text))
        return value
    return parse


def number_list(text):
    try:
        values = [float(v) for v in text.split(",") if v.strip()]
    except ValueError:
        raise argparse.ArgumentTypeError("--difficulties must be numbers separated by commas, found %r" % text)
    if not values or any(not (v > 0 and v < 1e6) for v in values):
        raise argparse.ArgumentTypeError("--difficulties must be positive numbers separated by commas, found %r" % text)
    return sorted(set(values))


def parse_args(argv):
    p = argparse.ArgumentParser(prog="scripts/balance", description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.ArgumentDefaultsHelpFormatter)
    g = p.add_argument_group("what to play")
    g.add_argument("--strategies", default="greedy,saver,cover", help="comma-separated bot strategies")
    g.add_argument("--seeds", type=positive_int("--seeds", 1, 10 ** 7), default=3, help="seeds per strategy: 1 to N")
    g.add_argument("--difficulties", type=number_list, default=[1.0],
                   help="comma-separated difficulties; each is given to the game as --difficulty K when it is not 1")
    g.add_argument("--levels", type=positive_int("--levels", 0, 10000), default=0, help="levels a run plays (0: the whole campaign)")
    g.add_argument("--tries", type=positive_int("--tries", 1, 100), default=5, help="tries a bot has per level")
    g.add_argument("--content", default=os.path.join(ROOT, "content"), help="the content folder to play")
    g.add_argument("--margin", action="store_true",
                   help="also search each level's margin: the largest difficulty at which greedy still wins it within 3 tries")
    g.add_argument("--margin-seeds", type=positive_int("--margin-seeds", 1, 1000), default=3, help="seeds 1 to N of each level's margin search")
    g = p.add_argument_group("where to play")
    g.add_argument("--workers", type=positive_int("--workers", 1, 1024), default=cores(),
                   help="worker processes of the embedded cluster (one per core by default)")
    g.add_argument("--scheduler", metavar="tcp://HOST:PORT", help="play on this running Dask scheduler's workers instead")
    g.add_argument("--timeout", type=float, default=0.0,
                   help="seconds a run may take before it is killed and stored as a timeout (0: 60 plus 3 a level and try)")
    g.add_argument("--rerun-faults", action="store_true", help="play again the stored runs that crashed or timed out")
    g = p.add_argument_group("the game and the files")
    g.add_argument("--build", default=os.path.join(ROOT, "build", "release"), help="folder of the built game")
    g.add_argument("--binary", help="the game's binary (default: BUILD/roadsiege)")
    g.add_argument("--no-build", action="store_true", help="use the game as built, without building the release preset first")
    g.add_argument("--out", default=os.path.join(ROOT, "build", "balance"), help="where the page goes")
    g.add_argument("--results", help="the results file (default: OUT/results.sqlite3)")
    g = p.add_argument_group("without playing")
    g.add_argument("--page-only", action="store_true", help="build the page of the results file's last sweep, playing nothing")
    g.add_argument("--compare", metavar="OTHER", help="compare the results file with OTHER, apart from timings, and exit 1 if they differ")
    a = p.parse_args(argv)
    a.strategies = list(dict.fromkeys(s for s in a.strategies.split(",") if s))
    if not a.strategies:
        p.error("--strategies names no strategy")
    if a.seeds > MAX_SEED:
        p.error("--seeds is at most %d" % MAX_SEED)
    if a.timeout < 0:
        p.error("--timeout must not be negative")
    a.results = a.results or os.path.join(a.out, "results.sqlite3")
    a.binary = a.binary or os.path.join(a.build, "roadsiege")
    return a


def build_release():
    for step in (["cmake", "--preset", "release"], ["cmake", "--build", "--preset", "release", "-j", str(os.cpu_count() or 2)]):
        if subprocess.run(step, cwd=ROOT, stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit("scripts/balance: '%s' failed" % " ".join(step))


def check_runs(binary, content, strategies, difficulties):
    """Each strategy and difficulty tried once here, for no frame, before anything is played: a name the
    game does not know, an option it does not have or content it refuses would otherwise be a sweep of
    stored crashes."""
    import tempfile
    from . import worker
    for strategy in strategies:
        for difficulty in difficulties:
            with tempfile.TemporaryDirectory(prefix="roadsiege-balance-check-") as data:
                run = {"strategy": strategy, "seed": 1, "difficulty": difficulty, "levels": 1, "tries": 1}
                cmd = worker.command(binary, content, run, data, os.path.join(data, "report.json")) + ["--frames", "0"]
                done = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                      errors="replace", timeout=120)
            if done.returncode != 0:
                sys.exit("scripts/balance: the game refuses the runs of strategy %s at difficulty %g (exit code %d):\n%s"
                         % (strategy, difficulty, done.returncode, done.stderr.strip()))


def make_page(db, out, sweep, say):
    from . import margin, page, results
    stored = results.select_runs(db, sweep["content"], sweep["binary"], sweep["selection"])
    margins = results.select_margins(db, sweep["content"], sweep["binary"], margin.MARGIN_TRIES, sweep["selection"]["levels"], (1, 2 ** 62))
    summary = page.summarise(stored, sweep["selection"], margins)
    note = "Sweep %d (%s), started %s on %s: %d runs played in %.0f s, %d stored before it; content %s, binary %s." % (
        sweep["id"], sweep["state"], sweep["started"], sweep["cluster"], sweep["played"], sweep["wall"] or 0.0, sweep["storedBefore"],
        sweep["content"][:12], sweep["binary"][:12])
    os.makedirs(out, exist_ok=True)
    page.write(out, summary, sweep["selection"], note)
    for line in page.level_lines(summary, sweep["selection"]["levels"]):
        say(line)
    if summary["faults"]:
        say("%d runs did not play to the end (see the page)" % len(summary["faults"]))
    say("wrote %s" % os.path.join(out, "index.html"))


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    from . import results
    say = print
    try:
        if args.compare:
            diffs = results.compare(args.results, args.compare)
            for d in diffs:
                say(d)
            say("%s and %s: %s" % (args.results, args.compare, "%d differences" % len(diffs) if diffs else "the same results"))
            return 1 if diffs else 0
        if args.page_only:
            db = results.open_results(args.results, create=False)
            sweep = results.last_sweep(db)
            if sweep is None:
                sys.exit("scripts/balance: %s holds no sweep" % args.results)
            make_page(db, args.out, sweep, say)
            return 0
        if not args.no_build:
            build_release()
        if not os.access(args.binary, os.X_OK):
            sys.exit("scripts/balance: no game at %s; build it first (cmake --preset release && cmake --build --preset release)" % args.binary)
        if not os.path.isfile(os.path.join(args.content, "configs", "campaign.json")):
            sys.exit("scripts/balance: %s is not a content folder (it has no configs/campaign.json)" % args.content)
        from . import runs, sweep as sweeping
        levels = args.levels or runs.level_count(args.content)
        selection = {"strategies": args.strategies, "seeds": [1, args.seeds], "difficulties": args.difficulties,
                     "levels": levels, "tries": args.tries}
        timeout = args.timeout or 60.0 + 3.0 * levels * args.tries
        check_runs(args.binary, args.content, args.strategies, args.difficulties)
        db = results.open_results(args.results)
        try:
            client, cluster, name = sweeping.connect(args.scheduler, args.workers)
        except (OSError, TimeoutError) as e:
            sys.exit("scripts/balance: cannot reach the Dask scheduler at %s: %s" % (args.scheduler, e))
        try:
            threads = sum(client.nthreads().values())
            say("cluster: %s, %d worker threads%s" % (name, threads, "" if threads else "; the runs wait for workers to join"))
            board = sweeping.dashboard(client)
            if board:
                say(board)
            started = time.monotonic()
            sweep_id, played, state = sweeping.play_sweep(db, client, name, args.content, args.binary, selection, timeout,
                                                          args.rerun_faults, say)
            say("%s: %d runs played in %.1f s; results in %s" % (state, played, time.monotonic() - started, args.results))
            if args.margin and state == "done":
                started = time.monotonic()
                searched, state = sweeping.play_margins(db, client, sweep_id, args.content, args.binary, levels, (1, args.margin_seeds),
                                                        timeout, say)
                say("%s: %d margin searches played in %.1f s" % (state, searched, time.monotonic() - started))
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
        make_page(db, args.out, results.last_sweep(db), say)
        return 130 if state == "stopped" else 0
    except results.ResultsError as e:
        sys.exit("scripts/balance: %s" % e)
