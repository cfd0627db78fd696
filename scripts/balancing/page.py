"""The balancing page (index.html) and its figures (summary.json), built from the results file alone:
a page can be made again, or made otherwise, without playing a run.

Each per-level figure is one entry of FIGURES: a name, how it is shown, and a function of the level's
entries (the bot report's entry of the level in every run of a series that reached it) and of the
series' run count. A new figure is a new entry; PLOTS says which are drawn, and how.
"""
import html
import json
import math
import os
import statistics

from . import targets

COLORS = {"greedy": "#d9480f", "saver": "#1971c2", "cover": "#2f9e44", "naive": "#ae3ec9", "novice": "#f08c00"}
FALLBACK_COLORS = ["#ae3ec9", "#f08c00", "#0c8599", "#495057"]  # none of the three above


def mean(values):
    return statistics.fmean(values) if values else None


class Figure:
    def __init__(self, key, heading, compute, digits=1, percent=False):
        self.key, self.heading, self.compute, self.digits, self.percent = key, heading, compute, digits, percent

    def text(self, value):
        if value is None:
            return "–"
        if isinstance(value, str):
            return value
        return "%.0f%%" % (100 * value) if self.percent else "%.*f" % (self.digits, value)


def _won(entries):
    return [e for e in entries if e["won"]]


def _first(entries):
    return sum(1 for e in entries if e["won"] and e["tries"] == 1)


def _interval(entries):
    bounds = targets.wilson(_first(entries), len(entries))
    return None if bounds is None else "%.0f–%.0f%%" % (100 * bounds[0], 100 * bounds[1])


FIGURES = [
    Figure("reached", "reached", lambda entries, runs: len(entries), digits=0),
    Figure("firstTry", "first try", lambda entries, runs: _first(entries) / len(entries) if entries else None, percent=True),
    Figure("firstTryInterval", "95% interval", lambda entries, runs: _interval(entries)),
    Figure("winRate", "won", lambda entries, runs: len(_won(entries)) / runs if runs else None, percent=True),
    Figure("tries", "tries", lambda entries, runs: mean([e["tries"] for e in _won(entries)])),
    Figure("maxTries", "most tries", lambda entries, runs: max([e["tries"] for e in entries], default=None), digits=0),
    Figure("seconds", "seconds", lambda entries, runs: mean([e["seconds"] for e in _won(entries)])),
    Figure("moneyBefore", "money before", lambda entries, runs: mean([e["moneyBefore"] for e in entries]), digits=0),
    Figure("moneyAfter", "money after", lambda entries, runs: mean([e["moneyAfter"] for e in entries]), digits=0),
    Figure("topCar", "top car", lambda entries, runs: mean([e["topCar"] for e in entries])),
    Figure("cars", "cars at fight", lambda entries, runs: mean([len(e["carsAtFight"]) for e in entries])),
    Figure("carDrives", "car drives", lambda entries, runs: mean([e.get("carDrives", 0) for e in entries])),
    Figure("drivesShare", "with a drive", lambda entries, runs: (sum(1 for e in entries if e.get("carDrives", 0) > 0) / len(entries)
                                                                 if entries else None), percent=True),
]

# Plots: title, y label, [(figure key, dashed)], y range (None: from the values).
PLOTS = [
    ("First-try win rate per level", "share of the runs that reached it", [("firstTry", False)], (0.0, 1.0)),
    ("Win rate per level", "share of runs won", [("winRate", False)], (0.0, 1.0)),
    ("Tries to win", "tries (mean over wins)", [("tries", False)], (0.0, None)),
    ("Game seconds to win", "seconds (mean over wins)", [("seconds", False)], (0.0, None)),
    ("Money before and after each level", "money", [("moneyBefore", True), ("moneyAfter", False)], (0.0, None)),
    ("Top car level over the campaign", "merge level (mean)", [("topCar", False)], (0.0, None)),
]


def seed_count(selection):
    first, last = selection["seeds"]
    return last - first + 1


def series_name(strategy, difficulty, several_difficulties):
    return "%s ×%g" % (strategy, difficulty) if several_difficulties else strategy


def summarise_margins(margins):
    """Per level: the median and the lowest margin over the seeds searched, and the searches that gave
    none (greedy did not get there, or the search failed)."""
    out = {}
    for level, found in margins.items():
        values = [m["margin"] for m in found if m["status"] == "ok" and m["margin"] is not None]
        out[level] = {"median": statistics.median(values) if values else None, "min": min(values) if values else None,
                      "searched": len(found), "unreached": sum(1 for m in found if m["status"] == "unreached"),
                      "faults": [m for m in found if m["status"] not in ("ok", "unreached")]}
    return out


def summarise(stored, selection, margins=None):
    """Per series (a strategy at a difficulty), per level: every figure over the series' runs that
    played to the end (status ok), and the level's entries themselves (each with its run's seed) for
    the targets. Also the runs that did not, for the page's faults, and greedy's margins per level."""
    levels = selection["levels"]
    several = len(selection["difficulties"]) > 1
    series = {}
    for strategy in selection["strategies"]:
        for difficulty in selection["difficulties"]:
            series[series_name(strategy, float(difficulty), several)] = (strategy, float(difficulty))
    out = {"series": {}, "faults": [], "runs": len(stored), "retried": 0}
    for name, (strategy, difficulty) in series.items():
        mine = [r for r in stored if r["strategy"] == strategy and r["difficulty"] == difficulty]
        played = [r for r in mine if r["status"] == "ok"]
        by_level = [[] for _ in range(levels)]
        top = None
        for r in played:
            for e in r["report"].get("bot") or []:
                if 0 <= e["level"] < levels:
                    by_level[e["level"]].append(dict(e, seed=r["seed"]))
            top = max(top if top is not None else -1, (r["report"].get("botRun") or {}).get("topCarLevel", -1))
        rows = []
        for level in range(levels):
            row = {"level": level, "runs": len(played)}
            for fig in FIGURES:
                row[fig.key] = fig.compute(by_level[level], len(played))
            row["entries"] = by_level[level]
            rows.append(row)
        out["series"][name] = {"strategy": strategy, "difficulty": difficulty, "runs": len(mine), "played": len(played), "levels": rows,
                               "seeds": sorted({r["seed"] for r in played}), "topCarLevel": top if top is not None and top >= 0 else None}
    for r in stored:
        out["retried"] += r["workerLosses"] > 0
        if r["status"] != "ok":
            out["faults"].append({k: r[k] for k in ("strategy", "seed", "difficulty", "status", "exitCode", "message", "workerLosses")})
    out["faults"].sort(key=lambda f: (f["strategy"], f["difficulty"], f["seed"]))
    out["margins"] = summarise_margins(margins or {})
    out["targets"] = targets.check(out, levels)
    return out


def color(strategy, index):
    return COLORS.get(strategy, FALLBACK_COLORS[index % len(FALLBACK_COLORS)])


def nice_ceiling(v):
    """The smallest of 1, 2, 2.5, 5 times a power of ten that is at least v, so the five ticks are round."""
    if v <= 0:
        return 1.0
    step = 10 ** math.floor(math.log10(v))
    for m in (1, 2, 2.5, 5, 10):
        if m * step >= v:
            return m * step
    return 10 * step


def svg_plot(title, ylabel, series, levels, ymin=0.0, ymax=None, width=640, height=300):
    """A line plot over the levels: series is [(name, color, [value or None per level], dashed)]."""
    left, right, top, bottom = 64, 16, 36, 44
    w, h = width - left - right, height - top - bottom
    values = [v for _, _, vs, _ in series for v in vs if v is not None]
    hi = ymax if ymax is not None else nice_ceiling(max(values) if values else 1.0)
    if hi <= ymin:
        hi = ymin + 1.0

    def x(i):
        return left + (w * i / max(1, levels - 1))

    def y(v):
        return top + h - h * (v - ymin) / (hi - ymin)

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" role="img">' % (width, height, width, height),
             '<title>%s</title>' % html.escape(title),
             '<rect width="100%" height="100%" fill="#fff"/>',
             '<text x="%d" y="20" font-size="15" font-weight="bold">%s</text>' % (left, html.escape(title))]
    for k in range(6):
        v = ymin + (hi - ymin) * k / 5
        parts.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#e9ecef"/>' % (left, left + w, y(v), y(v)))
        label = ("%.0f" % v) if hi - ymin >= 10 else ("%g" % round(v, 2))
        parts.append('<text x="%d" y="%.1f" font-size="11" text-anchor="end" fill="#495057">%s</text>' % (left - 6, y(v) + 4, label))
    for i in range(levels):
        if levels <= 25 or i % 5 == 0:
            parts.append('<text x="%.1f" y="%d" font-size="11" text-anchor="middle" fill="#495057">%d</text>' % (x(i), top + h + 16, i + 1))
    parts.append('<text x="%d" y="%d" font-size="12" text-anchor="middle">level</text>' % (left + w / 2, height - 6))
    parts.append('<text x="14" y="%d" font-size="12" text-anchor="middle" transform="rotate(-90 14 %d)">%s</text>'
                 % (top + h / 2, top + h / 2, html.escape(ylabel)))
    parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#adb5bd"/>' % (left, top, w, h))
    legend_x, legend_y = left + 8, top + 10
    for name, col, vs, dashed in series:
        if legend_x + 30 + 7 * len(name) > left + w:  # the next entry goes on a line of its own
            legend_x, legend_y = left + 8, legend_y + 14
        dash = ' stroke-dasharray="5 4"' if dashed else ""
        run = []
        for i, v in enumerate(vs):
            if v is None:
                if len(run) > 1:
                    parts.append('<polyline fill="none" stroke="%s" stroke-width="2"%s points="%s"/>' % (col, dash, " ".join(run)))
                run = []
                continue
            run.append("%.1f,%.1f" % (x(i), y(v)))
            parts.append('<circle cx="%.1f" cy="%.1f" r="2.5" fill="%s"/>' % (x(i), y(v), col))
        if len(run) > 1:
            parts.append('<polyline fill="none" stroke="%s" stroke-width="2"%s points="%s"/>' % (col, dash, " ".join(run)))
        parts.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="2"%s/>' % (legend_x, legend_x + 18, legend_y, legend_y, col, dash))
        parts.append('<text x="%d" y="%d" font-size="11">%s</text>' % (legend_x + 22, legend_y + 4, html.escape(name)))
        legend_x += 30 + 7 * len(name)
    parts.append("</svg>")
    return "\n".join(parts)


def fault_rows(faults):
    rows = []
    for f in faults:
        first = (f["message"] or "").strip().splitlines()
        rows.append("<tr><td>%s</td><td>%d</td><td>%g</td><td>%s</td><td>%s</td><td>%d</td><td class=\"msg\">%s</td></tr>" % (
            html.escape(f["strategy"]), f["seed"], f["difficulty"], html.escape(f["status"]),
            "" if f["exitCode"] is None else f["exitCode"], f["workerLosses"], html.escape(" / ".join(first[:3]))))
    return "\n".join(rows)


def page(summary, selection, sweep_note):
    levels = selection["levels"]
    names = list(summary["series"])
    strategies = [summary["series"][n]["strategy"] for n in names]
    plots = []
    for title, ylabel, keys, (ymin, ymax) in PLOTS:
        lines = []
        for i, n in enumerate(names):
            for key, dashed in keys:
                label = n if len(keys) == 1 else "%s %s" % (n, next(f.heading for f in FIGURES if f.key == key).split()[-1])
                lines.append((label, color(strategies[i], i), [r[key] for r in summary["series"][n]["levels"]], dashed))
        plots.append(svg_plot(title, ylabel, lines, levels, ymin, ymax))
    margins = summary.get("margins") or {}
    if margins:
        plots.append(svg_plot("Greedy's margin per level", "difficulty greedy still wins at", [
            ("median", color("greedy", 0), [margins[L]["median"] if L in margins else None for L in range(levels)], False),
            ("lowest", color("greedy", 0), [margins[L]["min"] if L in margins else None for L in range(levels)], True),
            ("floor %.2f" % targets.MARGIN_FLOOR, "#495057", [targets.MARGIN_FLOOR] * levels, True)], levels, 0.0))
    checked = summary.get("targets") or targets.check(summary, levels)
    rows = []
    for level in range(levels):
        misses = checked["levels"][level]
        mark = ' class="miss"' if misses else ""
        m = margins.get(level)
        margin_text = "–" if not m or m["median"] is None else "%.2f (%.2f)" % (m["median"], m["min"])
        cells = ["<td%s>%d</td>" % (mark, level + 1), "<td>%s</td>" % margin_text]
        for n in names:
            r = summary["series"][n]["levels"][level]
            cells += ["<td>%s</td>" % f.text(r[f.key]) for f in FIGURES]
        cells.append('<td class="msg">%s</td>' % html.escape("; ".join(misses)))
        rows.append("<tr%s>%s</tr>" % (mark, "".join(cells)))
    head = '<th colspan="2"></th>' + "".join('<th colspan="%d">%s</th>' % (len(FIGURES), html.escape(n)) for n in names) + "<th></th>"
    sub = "<th>level</th><th>greedy's margin (lowest)</th>" + "".join("".join("<th>%s</th>" % html.escape(f.heading) for f in FIGURES)
                                                                       for _ in names) + "<th>targets missed</th>"
    missing_levels = [i + 1 for i, m in enumerate(checked["levels"]) if m]
    lines = ["<b>%d of %d levels miss a target%s</b>" % (len(missing_levels), levels,
                                                        (": " + ", ".join(str(i) for i in missing_levels)) if missing_levels else "")]
    for holds, text in checked["campaign"]:
        lines.append("%s %s" % ("holds:" if holds else "<b>misses:</b>", html.escape(text)))
    for text in checked["unchecked"]:
        lines.append("not checked: %s" % html.escape(text))
    target_section = '<p class="targets">%s</p>' % "<br>\n".join(lines)
    played = sum(s["played"] for s in summary["series"].values())
    faults = summary["faults"]
    if faults:
        kinds = {}
        for f in faults:
            kinds[f["status"]] = kinds.get(f["status"], 0) + 1
        fault_text = "; ".join("%d %s" % (v, k) for k, v in sorted(kinds.items()))
        fault_section = """<h2>Runs that did not play to the end ({n}: {kinds})</h2>
<p>Left out of the figures above. <i>crashed</i>: the game exited with another code than 0 (negative: killed by that signal) or wrote no report;
<i>timeout</i>: still running at the run's time limit; <i>lost</i>: every worker that ran it died; <i>error</i>: no worker could start it.</p>
<table><thead><tr><th>strategy</th><th>seed</th><th>difficulty</th><th>status</th><th>exit code</th><th>workers lost</th><th>message</th></tr></thead>
<tbody>
{rows}
</tbody></table>""".format(n=len(faults), kinds=html.escape(fault_text), rows=fault_rows(faults))
    else:
        fault_section = "<p>Every run played to the end.</p>"
    retried = ("%d runs were played again after the worker playing them was lost; each is counted once." % summary["retried"]
               if summary["retried"] else "")
    planned = len(selection["strategies"]) * len(selection["difficulties"]) * seed_count(selection)
    missing = planned - summary["runs"]
    missing_text = " %d runs of the selection are not in the results file yet (a stopped sweep): run it again to play them." % missing if missing > 0 else ""
    return """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Roadsiege balance</title>
<style>
body {{ font-family: sans-serif; margin: 24px; color: #212529; }}
.plots {{ display: flex; flex-wrap: wrap; gap: 16px; }}
table {{ border-collapse: collapse; margin-top: 24px; font-size: 13px; }}
th, td {{ border: 1px solid #dee2e6; padding: 3px 8px; text-align: right; }}
td.msg {{ text-align: left; font-family: monospace; }}
th {{ background: #f1f3f5; }}
tr.miss td {{ background: #fff5f5; }}
tr.miss td:first-child {{ background: #ffc9c9; font-weight: bold; }}
p.targets {{ font-size: 14px; line-height: 1.5; }}
</style></head><body>
{targets}
<h1>Roadsiege balance</h1>
<p>{levels} levels, strategies {strategies}, difficulty {difficulties}, {seeds} seeds each, up to {tries} tries a level: {played} runs played to the end
of {planned}. Figures are means over the runs (win rates over every run played to the end; tries and seconds over the runs that won the level;
the rest over the runs that reached it). {retried}{missing}</p>
<p>{sweep}</p>
{faults}
<div class="plots">
{plots}
</div>
<table><thead><tr>{head}</tr><tr>{sub}</tr></thead>
<tbody>
{rows}
</tbody></table>
</body></html>
""".format(levels=levels, strategies=", ".join(selection["strategies"]), difficulties=", ".join("%g" % d for d in selection["difficulties"]),
           seeds=seed_count(selection), tries=selection["tries"], played=played, planned=planned, retried=retried, missing=missing_text,
           sweep=html.escape(sweep_note), faults=fault_section, targets=target_section, plots="\n".join('<div>%s</div>' % p for p in plots), head=head, sub=sub,
           rows="\n".join(rows))


def level_lines(summary, levels):
    """One line per level for the terminal, then what the targets say."""
    out = []
    checked = summary.get("targets") or targets.check(summary, levels)
    margins = summary.get("margins") or {}
    for level in range(levels):
        line = ["level %2d" % (level + 1)]
        m = margins.get(level)
        if m and m["median"] is not None:
            line.append("margin %.2f" % m["median"])
        for n, s in summary["series"].items():
            r = s["levels"][level]
            line.append("%s: %s" % (n, " ".join("%s %s" % (f.heading, f.text(r[f.key])) for f in FIGURES if f.key != "cars")))
        if checked["levels"][level]:
            line.append("MISSES: " + "; ".join(checked["levels"][level]))
        out.append(" | ".join(line))
    missing = sum(1 for m in checked["levels"] if m)
    out.append("%d of %d levels miss a target" % (missing, levels))
    out += ["%s %s" % ("holds:" if holds else "misses:", text) for holds, text in checked["campaign"]]
    out += ["not checked: %s" % text for text in checked["unchecked"]]
    return out


def write(out_dir, summary, selection, sweep_note):
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write(page(summary, selection, sweep_note))
    # The figures without each level's entries, which the results file holds already.
    figures = dict(summary, series={n: dict(s, levels=[{k: v for k, v in r.items() if k != "entries"} for r in s["levels"]])
                                    for n, s in summary["series"].items()})
    with open(os.path.join(out_dir, "summary.json"), "w", encoding="utf-8") as f:
        json.dump(figures, f, indent=1, default=str)
