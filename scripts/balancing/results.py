"""The results file (build/balance/results.sqlite3): one row per run, keyed by what decides its result,
and one row per sweep. Only the sweep's client writes it, so the workers need no shared folder and a
result is stored once however often Dask ran its task.
"""
import json
import os
import sqlite3
import time

SCHEMA_VERSION = 1

# What decides a run's result, in the order of the key.
KEY = ("content", "binary", "strategy", "seed", "difficulty", "levels", "tries")
# Columns that say how and where a run was played, not what it gave: left out when two files are compared.
CIRCUMSTANCES = ("wall_seconds", "worker", "worker_losses", "sweep", "finished")

SCHEMA = """
CREATE TABLE sweeps(
    id INTEGER PRIMARY KEY,
    started TEXT NOT NULL,
    finished TEXT,
    state TEXT NOT NULL,          -- running, done, stopped
    cluster TEXT NOT NULL,        -- "local N" or the scheduler's address
    content TEXT NOT NULL,
    binary TEXT NOT NULL,
    selection TEXT NOT NULL,      -- JSON: strategies, seeds (first and last), difficulties, levels, tries
    planned INTEGER NOT NULL,     -- runs the selection holds
    stored_before INTEGER NOT NULL,
    played INTEGER NOT NULL DEFAULT 0,
    wall_seconds REAL
);
CREATE TABLE runs(
    content TEXT NOT NULL,        -- hash of the content folder's files
    binary TEXT NOT NULL,         -- hash of the game's binary
    strategy TEXT NOT NULL,
    seed INTEGER NOT NULL,
    difficulty REAL NOT NULL,
    levels INTEGER NOT NULL,      -- levels 1 to N from a fresh data folder
    tries INTEGER NOT NULL,
    status TEXT NOT NULL,         -- ok, crashed, timeout, lost, error
    exit_code INTEGER,            -- negative: killed by that signal
    message TEXT NOT NULL DEFAULT '',
    report TEXT,                  -- the run's whole JSON report, when it wrote one
    worker_losses INTEGER NOT NULL DEFAULT 0,
    wall_seconds REAL,
    worker TEXT,
    sweep INTEGER REFERENCES sweeps(id),
    finished TEXT,
    PRIMARY KEY(content, binary, strategy, seed, difficulty, levels, tries)
);
"""

# The margin searches (margin.py): one row per level and seed, keyed like a run by the content and the
# binary. Made in a results file that lacks it, so a file of the first schema takes margins too.
MARGINS_SCHEMA = """
CREATE TABLE IF NOT EXISTS margins(
    content TEXT NOT NULL,
    binary TEXT NOT NULL,
    level INTEGER NOT NULL,       -- 0-based
    seed INTEGER NOT NULL,
    tries INTEGER NOT NULL,       -- the tries greedy has at each difficulty
    status TEXT NOT NULL,         -- ok, unreached (greedy does not get there at 1), crashed, timeout, error, lost
    margin REAL,                  -- the largest difficulty won (0: lost even at the lowest)
    probes TEXT NOT NULL,         -- JSON: [[difficulty, won], ...] in the order played
    message TEXT NOT NULL DEFAULT '',
    wall_seconds REAL,
    worker TEXT,
    sweep INTEGER REFERENCES sweeps(id),
    finished TEXT,
    PRIMARY KEY(content, binary, level, seed, tries)
);
"""

# Statuses that say nothing of the run itself: a later sweep plays those runs again.
REPLAYED = ("lost", "error")


class ResultsError(Exception):
    pass


def now():
    return time.strftime("%Y-%m-%dT%H:%M:%S%z")


def open_results(path, create=True):
    """The results file at path, created when missing (and create is true). A file that is not ours is
    refused with a message naming it, and left as it is."""
    exists = os.path.exists(path)
    if not exists and not create:
        raise ResultsError("%s: there is no results file; run a sweep first" % path)
    if not exists:
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    try:
        db = sqlite3.connect(path)
        version = db.execute("PRAGMA user_version").fetchone()[0]
        tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")}
    except sqlite3.DatabaseError as e:
        raise ResultsError("%s: not a results file (%s); move it away or give another with --results" % (path, e))
    if not tables:
        with db:
            db.executescript(SCHEMA)
            db.execute("PRAGMA user_version = %d" % SCHEMA_VERSION)
    elif version != SCHEMA_VERSION or not {"runs", "sweeps"} <= tables:
        db.close()
        raise ResultsError("%s: not a results file of this version (schema %d, tables %s; this is schema %d); "
                           "move it away or give another with --results" % (path, version, ", ".join(sorted(tables)), SCHEMA_VERSION))
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA foreign_keys = ON")
    with db:
        db.executescript(MARGINS_SCHEMA)
    return db


def key_of(content, binary, run):
    return (content, binary, run["strategy"], int(run["seed"]), float(run["difficulty"]), int(run["levels"]), int(run["tries"]))


def stored_keys(db, content, binary, rerun_faults=False):
    """The keys of the runs a sweep need not play again."""
    final = "status = 'ok'" if rerun_faults else "status NOT IN (%s)" % ", ".join("'%s'" % s for s in REPLAYED)
    rows = db.execute("SELECT %s FROM runs WHERE content = ? AND binary = ? AND %s" % (", ".join(KEY), final), (content, binary))
    return {tuple(r) for r in rows}


def begin_sweep(db, cluster, content, binary, selection, planned, stored_before):
    with db:
        cur = db.execute("INSERT INTO sweeps(started, state, cluster, content, binary, selection, planned, stored_before) "
                         "VALUES(?, 'running', ?, ?, ?, ?, ?, ?)",
                         (now(), cluster, content, binary, json.dumps(selection, sort_keys=True), planned, stored_before))
    return cur.lastrowid


def end_sweep(db, sweep, state, played, wall):
    with db:
        db.execute("UPDATE sweeps SET finished = ?, state = ?, played = ?, wall_seconds = ? WHERE id = ?", (now(), state, played, wall, sweep))


def store(db, sweep, content, binary, items):
    """Stores (run, result) pairs in one transaction. A run stored already is replaced only when its
    stored result said nothing of it (lost, error) or when this sweep was asked to play faults again;
    a result that arrives twice for the same key is stored once."""
    rows = []
    for run, result in items:
        rows.append(key_of(content, binary, run) + (result["status"], result.get("exitCode"), result.get("message") or "",
                                                     result.get("report"), int(result.get("workerLosses", 0)), result.get("wall"),
                                                     result.get("worker"), sweep, now()))
    with db:
        db.executemany("INSERT INTO runs(%s, status, exit_code, message, report, worker_losses, wall_seconds, worker, sweep, finished) "
                       "VALUES(%s) ON CONFLICT DO UPDATE SET status = excluded.status, exit_code = excluded.exit_code, "
                       "message = excluded.message, report = excluded.report, worker_losses = excluded.worker_losses, "
                       "wall_seconds = excluded.wall_seconds, worker = excluded.worker, sweep = excluded.sweep, finished = excluded.finished "
                       "WHERE runs.sweep IS NOT excluded.sweep" % (", ".join(KEY), ", ".join("?" * (len(KEY) + 9))), rows)


def last_sweep(db):
    row = db.execute("SELECT id, content, binary, selection, state, cluster, started, played, stored_before, wall_seconds FROM sweeps "
                     "ORDER BY id DESC LIMIT 1").fetchone()
    if row is None:
        return None
    return {"id": row[0], "content": row[1], "binary": row[2], "selection": json.loads(row[3]), "state": row[4], "cluster": row[5],
            "started": row[6], "played": row[7], "storedBefore": row[8], "wall": row[9]}


def select_runs(db, content, binary, selection):
    """Every stored run of a selection: dicts with the key's fields, status, exit code, message, worker
    losses and the parsed report (None without one)."""
    out = []
    q = ("SELECT strategy, seed, difficulty, levels, tries, status, exit_code, message, worker_losses, report FROM runs "
         "WHERE content = ? AND binary = ? AND levels = ? AND tries = ? AND seed BETWEEN ? AND ?")
    wanted_strategies = set(selection["strategies"])
    wanted_difficulties = {float(d) for d in selection["difficulties"]}
    first, last = selection["seeds"]
    for row in db.execute(q, (content, binary, selection["levels"], selection["tries"], first, last)):
        strategy, seed, difficulty = row[0], row[1], row[2]
        if strategy not in wanted_strategies or difficulty not in wanted_difficulties:
            continue
        report = json.loads(row[9]) if row[9] else None
        out.append({"strategy": strategy, "seed": seed, "difficulty": difficulty, "levels": row[3], "tries": row[4], "status": row[5],
                    "exitCode": row[6], "message": row[7], "workerLosses": row[8], "report": report})
    return out


def compare(path_a, path_b):
    """The differences between the runs of two results files, apart from how and where they were played:
    a list of lines, empty when both hold the same results."""
    a, b = open_results(path_a, create=False), open_results(path_b, create=False)
    columns = [c[1] for c in a.execute("PRAGMA table_info(runs)") if c[1] not in CIRCUMSTANCES]
    q = "SELECT %s FROM runs ORDER BY %s" % (", ".join(columns), ", ".join(KEY))
    rows_a = {r[:len(KEY)]: r for r in a.execute(q)}
    rows_b = {r[:len(KEY)]: r for r in b.execute(q)}
    out = []
    for key in sorted(set(rows_a) | set(rows_b)):
        name = "%s seed %d difficulty %g levels %d tries %d" % key[2:]
        if key not in rows_b:
            out.append("only in %s: %s" % (path_a, name))
        elif key not in rows_a:
            out.append("only in %s: %s" % (path_b, name))
        elif rows_a[key] != rows_b[key]:
            differ = [c for c, x, y in zip(columns, rows_a[key], rows_b[key]) if x != y]
            out.append("%s: %s differ" % (name, ", ".join(differ)))
    return out


def stored_margin_keys(db, content, binary, tries):
    """The (level, seed) of the margin searches a sweep need not play again."""
    rows = db.execute("SELECT level, seed FROM margins WHERE content = ? AND binary = ? AND tries = ? AND status NOT IN (%s)"
                      % ", ".join("'%s'" % s for s in REPLAYED), (content, binary, tries))
    return {tuple(r) for r in rows}


def store_margins(db, sweep, content, binary, tries, items):
    """Stores (task, result) pairs of margin searches, like store does runs."""
    rows = [(content, binary, int(t["level"]), int(t["seed"]), tries, r["status"], r.get("margin"), json.dumps(r.get("probes") or []),
             r.get("message") or "", r.get("wall"), r.get("worker"), sweep, now()) for t, r in items]
    with db:
        db.executemany("INSERT INTO margins(content, binary, level, seed, tries, status, margin, probes, message, wall_seconds, worker, sweep, "
                       "finished) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO UPDATE SET status = excluded.status, "
                       "margin = excluded.margin, probes = excluded.probes, message = excluded.message, "
                       "wall_seconds = excluded.wall_seconds, worker = excluded.worker, sweep = excluded.sweep, finished = excluded.finished "
                       "WHERE margins.sweep IS NOT excluded.sweep", rows)


def select_margins(db, content, binary, tries, levels, seeds):
    """The stored margin searches of levels 0 to levels - 1 and seeds first to last: {level: [result, ...]},
    each result a dict of seed, status, margin, probes, message."""
    first, last = seeds
    out = {}
    q = ("SELECT level, seed, status, margin, probes, message FROM margins WHERE content = ? AND binary = ? AND tries = ? "
         "AND level < ? AND seed BETWEEN ? AND ? ORDER BY level, seed")
    for level, seed, status, margin, probes, message in db.execute(q, (content, binary, tries, levels, first, last)):
        out.setdefault(level, []).append({"seed": seed, "status": status, "margin": margin, "probes": json.loads(probes), "message": message})
    return out
