"""The campaign's difficulty targets, checked on a sweep's figures: which levels miss which target, and
the targets that hold (or not) for the campaign as a whole. Each target reads the series of one bot
strategy at difficulty 1 (greedy, novice, naive); a series the sweep did not play leaves its targets
unchecked, and says so.

Per level (1-based numbers, as on the page):
- greedy wins within 3 tries in every run, and its margin (see margin.py; the median over the seeds
  searched) is above 1.15 and not well above the levels before it (it falls as the campaign goes on);
- greedy's level lasts 15 to 90 game seconds (a won try, on average);
- the novice wins levels 1 to 3 at the first try in at least 90% of its runs; from level 10 on its
  first-try rate is from 50% to 85% (on most levels: a level outside is marked, and the campaign line
  counts them) and never below 35%; no run loses a level more than 4 times in a row;
- the naive player wins levels 1 and 2, and from level 6 on loses at least half its first tries (a
  level its runs no longer reach is lost by them).
For the campaign: from level 8 on at least a quarter of greedy's levels see a car start its last drive;
greedy's runs have the top car by level 25.
"""
import math
import statistics

MARGIN_FLOOR = 1.15
# A level's margin counts as not falling when above this share of the median of the five before it.
MARGIN_RISE = 1.25
SECONDS = (15.0, 90.0)
NOVICE_EARLY = 0.90
NOVICE_BAND = (0.50, 0.85)
NOVICE_FLOOR = 0.35
NOVICE_BAND_FROM = 10
# "Most levels": at least this share of the levels from NOVICE_BAND_FROM on within the band.
NOVICE_MOST = 2 / 3
TRAP = 5  # losses of one level in a row that make a trap
NAIVE_LOSES_FROM = 6
CRASH_FROM = 8
CRASH_SHARE = 0.25
TOP_CAR_BY = 25


def wilson(k, n, z=1.96):
    """The 95% Wilson score interval of k successes in n trials; None for no trial."""
    if n == 0:
        return None
    p = k / n
    d = 1 + z * z / n
    centre = (p + z * z / (2 * n)) / d
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, centre - half), min(1.0, centre + half)


def losses_in_a_row(entry):
    """The losses of a level before its win, or all its tries when it was never won."""
    return entry["tries"] - (1 if entry["won"] else 0)


def pct(v):
    return "%.0f%%" % (100 * v)


def _series(summary, strategy):
    for s in summary["series"].values():
        if s["strategy"] == strategy and s["difficulty"] == 1.0:
            return s
    return None


def check(summary, levels):
    """{"levels": [[miss, ...] per level], "campaign": [(holds, text), ...], "unchecked": [text, ...]}."""
    per_level = [[] for _ in range(levels)]
    campaign, unchecked = [], []
    greedy, novice, naive = (_series(summary, s) for s in ("greedy", "novice", "naive"))
    margins = summary.get("margins") or {}

    if greedy:
        for L in range(levels):
            r = greedy["levels"][L]
            runs = greedy["played"]
            within = sum(1 for e in r["entries"] if e["won"] and e["tries"] <= 3)
            if runs and within < runs:
                per_level[L].append("greedy won it within 3 tries in %d of %d runs" % (within, runs))
            won = [e for e in r["entries"] if e["won"]]
            if won:
                seconds = statistics.fmean(e["seconds"] / e["tries"] for e in won)
                if not SECONDS[0] <= seconds <= SECONDS[1]:
                    per_level[L].append("greedy's try lasts %.0f s (target %g to %g)" % (seconds, *SECONDS))
        drove = [e["carDrives"] > 0 for L in range(CRASH_FROM - 1, levels) for e in greedy["levels"][L]["entries"]]
        if drove:
            share = sum(drove) / len(drove)
            campaign.append((share >= CRASH_SHARE, "from level %d on, %s of greedy's levels see a car start its last drive (target %s)"
                             % (CRASH_FROM, pct(share), pct(CRASH_SHARE))))
        top = greedy.get("topCarLevel")
        if top is not None and levels >= TOP_CAR_BY:
            reached = [max((e["topCar"] for L in range(TOP_CAR_BY) for e in greedy["levels"][L]["entries"] if e["seed"] == seed), default=-1)
                       for seed in greedy["seeds"]]
            got = sum(1 for t in reached if t >= top)
            campaign.append((got == len(reached), "greedy has the top car (level %d) by level %d in %d of %d runs" % (top + 1, TOP_CAR_BY, got,
                                                                                                                 len(reached))))
    else:
        unchecked.append("greedy's targets: no greedy runs at difficulty 1")

    if margins:
        medians = [margins[L]["median"] if L in margins else None for L in range(levels)]
        for L, m in enumerate(medians):
            if m is None:
                continue
            if m <= MARGIN_FLOOR:
                per_level[L].append("greedy's margin %.2f (target above %.2f)" % (m, MARGIN_FLOOR))
            before = [v for v in medians[max(0, L - 5):L] if v is not None]
            if len(before) >= 3 and m > MARGIN_RISE * statistics.median(before):
                per_level[L].append("greedy's margin %.2f is above the levels before it (%.2f): it should fall" % (m, statistics.median(before)))
    else:
        unchecked.append("greedy's margin: no margin searched (scripts/balance --margin)")

    if novice:
        band_levels = band_in = 0
        for L in range(levels):
            r = novice["levels"][L]
            first = r["firstTry"]
            if first is not None and L < 3 and first < NOVICE_EARLY:
                per_level[L].append("novice first try %s (target at least %s)" % (pct(first), pct(NOVICE_EARLY)))
            if first is not None and L + 1 >= NOVICE_BAND_FROM:
                band_levels += 1
                if first < NOVICE_FLOOR:
                    per_level[L].append("novice first try %s (target never below %s)" % (pct(first), pct(NOVICE_FLOOR)))
                elif not NOVICE_BAND[0] <= first <= NOVICE_BAND[1]:
                    per_level[L].append("novice first try %s (target %s to %s)" % (pct(first), pct(NOVICE_BAND[0]), pct(NOVICE_BAND[1])))
                else:
                    band_in += 1
            trapped = sum(1 for e in r["entries"] if losses_in_a_row(e) >= TRAP)
            if trapped:
                per_level[L].append("novice lost it %d times in a row in %d runs" % (TRAP, trapped))
        if band_levels:
            campaign.append((band_in >= NOVICE_MOST * band_levels, "from level %d on, the novice's first-try rate is within %s to %s on %d of %d levels"
                             % (NOVICE_BAND_FROM, pct(NOVICE_BAND[0]), pct(NOVICE_BAND[1]), band_in, band_levels)))
    else:
        unchecked.append("the novice's targets: no novice runs at difficulty 1")

    if naive:
        for L in range(levels):
            r = naive["levels"][L]
            if L < 2:
                won = sum(1 for e in r["entries"] if e["won"])
                if won < naive["played"]:
                    per_level[L].append("naive won it in %d of %d runs" % (won, naive["played"]))
            elif L + 1 >= NAIVE_LOSES_FROM and r["entries"]:
                first = sum(1 for e in r["entries"] if e["won"] and e["tries"] == 1) / naive["played"]
                if first > 0.5:
                    per_level[L].append("naive won %s of its first tries (target at most half)" % pct(first))
    else:
        unchecked.append("the naive player's targets: no naive runs at difficulty 1")
    return {"levels": per_level, "campaign": campaign, "unchecked": unchecked}
