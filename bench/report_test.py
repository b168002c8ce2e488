#!/usr/bin/env python3
"""The bench report's reading of bench-math's table: every operation the math
benchmark prints reaches results.json with its figures.

With the path of a built math_bench, the benchmark is run briefly and its real
output is read, so that a change of the table's layout that the report does
not follow fails here rather than leaving "operations": [] in the results.
The tables of earlier layouts are read too."""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report  # noqa: E402

MATH_BENCH = sys.argv.pop(1) if len(sys.argv) > 1 else None

EARLIER_LAYOUTS = {
    "three numbers": ("operation       walkdemo   glm   ratio\n"
                      "QuatMultiply  5.80  3.40  1.71\n"
                      "Vec3Cross  1.20  1.00  1.20\n"
                      "ratio = walkdemo time / glm time\n"),
    "six numbers": ("operation            walkdemo ns/op      glm ns/op      ratio  wd cpu ns glm cpu ns  cpu ratio\n"
                    "QuatMultiply                   5.83           3.42       1.70       5.83       3.42       1.70\n"
                    "Vec3Cross                      1.19           1.01       1.17       1.19       1.01       1.17\n"
                    "ratio = walkdemo time / glm time (above 1: walkdemo is slower)\n"),
}


def printed_operations(text):
    """The operation names of the summary table, read without the report."""
    names, in_table = [], False
    for line in text.splitlines():
        if line.startswith("operation") and "glm" in line:
            in_table = True
        elif in_table and line.startswith("ratio ="):
            break
        elif in_table and re.match(r"^[A-Z]\w+\s+[0-9]", line):
            names.append(line.split()[0])
    return names


def figure_of(text):
    with tempfile.TemporaryDirectory() as raw:
        with open(os.path.join(raw, "math.txt"), "w") as f:
            f.write(text)
        with open(os.path.join(raw, "math.status"), "w") as f:
            f.write("ran scripts/bench-math.sh\n")
        return report.math_figure(raw)


class MathTable(unittest.TestCase):
    def check_every_operation(self, text):
        printed = printed_operations(text)
        self.assertTrue(printed, "no operation in the table:\n" + text)
        ops = {o["operation"]: o for o in figure_of(text)["operations"]}
        missing = [name for name in printed if name not in ops]
        self.assertEqual(missing, [], "printed by bench-math but missing from the results")
        for name in printed:
            self.assertGreater(ops[name]["walkdemoNsPerOp"], 0.0, name)
            self.assertAlmostEqual(ops[name]["ratio"], ops[name]["walkdemoNsPerOp"] / ops[name]["glmNsPerOp"],
                                   delta=0.01 + 0.01 * ops[name]["ratio"], msg=name)
        return ops

    @unittest.skipUnless(MATH_BENCH, "no math_bench given")
    def test_the_benchmark_as_it_prints_today(self):
        out = subprocess.run([MATH_BENCH, "--benchmark_min_time=0.001", "--benchmark_repetitions=1"],
                             capture_output=True, text=True, timeout=600)
        self.assertEqual(out.returncode, 0, out.stderr)
        ops = self.check_every_operation(out.stdout)
        for name, op in ops.items():
            self.assertIn("sameRatio", op, name + ": the same-work reference's ratio is not in the results")

    def test_earlier_layouts(self):
        for layout, text in EARLIER_LAYOUTS.items():
            with self.subTest(layout=layout):
                ops = self.check_every_operation(text)
                self.assertEqual(ops["QuatMultiply"]["glmNsPerOp"], 3.40 if layout == "three numbers" else 3.42)

    def test_no_table_leaves_no_operation(self):
        self.assertEqual(figure_of("math_bench: error while loading shared libraries\n")["operations"], [])


def shot_run(bits, width, ratio, worst, failure=None):
    run = {"mode": "shots", "bits": bits, "width": width, "height": width * 3 // 4, "viewport": [0, 0, width, 0],
           "shots": 3, "quietMedianUs": 1000.0, "shotMedianUs": 1000.0 * ratio, "writingMedianUs": 1100.0,
           "ratio": ratio, "worstRatio": worst, "shotUs": [1000.0 * ratio] * 3, "latencyMs": [30.0, 40.0, 50.0],
           "framesWhileWriting": [9, 10, 11]}
    if failure:
        run["failure"] = failure
    return json.dumps(run)


def encode_run(bits, toolkit_ms, plain_ms, identical=1):
    def encoder(name, ms):
        return {"name": name, "flags": "f", "ms": ms, "identical": identical if name != "plain" else 1}
    return json.dumps({"mode": "encode", "bits": bits, "width": 1920, "height": 1080, "pngBytes": 10,
                       "encoders": [encoder("toolkit", toolkit_ms), encoder("plain", plain_ms)]})


def screenshot_figures(shots, encodes):
    with tempfile.TemporaryDirectory() as raw:
        for name, lines in (("shots.jsonl", shots), ("encode.jsonl", encodes)):
            with open(os.path.join(raw, name), "w") as f:
                f.write("".join(line + "\n" for line in lines))
        return report.shots_figure(raw), report.encoder_figure(raw)


class ScreenshotFigures(unittest.TestCase):
    def test_each_width_and_size_judged_on_its_own_runs(self):
        # Runs of both widths and sizes interleaved as bench.sh alternates them.
        shots = [shot_run(64, 800, 1.2, 1.9), shot_run(32, 800, 2.4, 3.0), shot_run(64, 800, 1.4, 1.5),
                 shot_run(32, 800, 2.2, 2.5), shot_run(64, 1920, 1.9, 2.2), shot_run(64, 800, 1.3, 1.6)]
        figure, _ = screenshot_figures(shots, [])
        got = {(c["bits"], c["width"]): c for c in figure["configurations"]}
        cases = [  # configuration, runs, median of the runs' ratios, worst, goal met
            ((64, 800), 3, 1.3, 1.9, True),
            ((32, 800), 2, 2.3, 3.0, False),
            ((64, 1920), 1, 1.9, 2.2, True),
        ]
        self.assertEqual(sorted(got), sorted(c[0] for c in cases))
        for key, runs, q, worst, met in cases:
            with self.subTest(configuration=key):
                self.assertEqual(got[key]["runs"], runs)
                self.assertAlmostEqual(got[key]["ratio"], q)
                self.assertEqual(got[key]["worstRatio"], worst)
                self.assertEqual(got[key]["meetsGoal"], met)
        self.assertFalse(figure["meetsGoal"])

    def test_a_failed_run_fails_its_configuration(self):
        shots = [shot_run(64, 800, 1.2, 1.3), shot_run(64, 800, 1.1, 1.2, failure="Can't write x: write error")]
        figure, _ = screenshot_figures(shots, [])
        (c,) = figure["configurations"]
        self.assertEqual(c["failures"], ["Can't write x: write error"])
        self.assertAlmostEqual(c["ratio"], 1.2, msg="the failed run's ratio is not counted")
        self.assertFalse(c["meetsGoal"])

    def test_encoder_ratio_pairs_rounds_and_wants_the_same_bytes(self):
        cases = [  # toolkit ms, plain ms, identical, ratio, met
            ([100.0, 300.0, 110.0], [120.0, 330.0, 100.0], 1, 10.0 / 11.0, True),
            ([130.0, 120.0], [100.0, 100.0], 1, 1.25, False),
            ([90.0], [100.0], 0, 0.9, False),
        ]
        for toolkit, plain, identical, q, met in cases:
            with self.subTest(toolkit=toolkit, plain=plain, identical=identical):
                _, figure = screenshot_figures([], [encode_run(32, toolkit, plain, identical)])
                (w,) = figure["widths"]
                self.assertAlmostEqual(w["ratio"], q)
                self.assertEqual(w["meetsGoal"], met)


if __name__ == "__main__":
    unittest.main()
