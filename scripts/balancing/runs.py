"""A sweep's runs: what a run is (its parameters), the hashes that name the content and the binary it
was played with, and the bundle of both that the workers get."""
import hashlib
import io
import itertools
import json
import os
import tarfile

# A run's parameters besides the content and the binary. Each is a plain value the worker turns into
# the runner's options (worker.command); a new one goes here, in the results file's key and there.
PARAMETERS = ("strategy", "seed", "difficulty", "levels", "tries")


def make_runs(selection):
    """Every run of a selection, in a stable order: strategies, then difficulties, then seeds (from the
    first to the last of selection["seeds"])."""
    first, last = selection["seeds"]
    return [{"strategy": s, "seed": seed, "difficulty": float(d), "levels": selection["levels"], "tries": selection["tries"]}
            for s, d, seed in itertools.product(selection["strategies"], selection["difficulties"], range(first, last + 1))]


def task_key(content, binary, run):
    """The Dask key of a run's task: the same run in the same cluster is one task."""
    text = json.dumps([content, binary] + [run[p] for p in PARAMETERS])
    return "roadsiege-run-" + hashlib.sha256(text.encode()).hexdigest()[:24]


def hash_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def content_files(folder):
    """The content folder's files, by path relative to it, sorted; symbolic links are followed, as the
    game's loader does."""
    out = []
    for root, dirs, files in os.walk(folder, followlinks=True):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            out.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    return sorted(out)


def hash_content(folder):
    """One hash of every file's path and bytes: any change to the content is another content."""
    h = hashlib.sha256()
    for rel, path in content_files(folder):
        with open(path, "rb") as f:
            data = f.read()
        h.update(b"%s\0%d\0" % (rel.encode(), len(data)))
        h.update(data)
    return h.hexdigest()


def pack_content(folder):
    """The content folder as a gzipped tar in memory, with no owners or times: the same content packs
    to the same bytes."""
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w:gz", compresslevel=6) as tar:
        for rel, path in content_files(folder):
            with open(path, "rb") as f:
                data = f.read()
            info = tarfile.TarInfo(rel)
            info.size = len(data)
            info.mode = 0o644
            tar.addfile(info, io.BytesIO(data))
    return buf.getvalue()


def level_count(content):
    """The number of levels of the content's campaign."""
    with open(os.path.join(content, "configs", "campaign.json")) as f:
        return len(json.load(f)["levels"])
