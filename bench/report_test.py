#!/usr/bin/env python3
"""The bench report's reading of bench-math's table: every operation the math
benchmark prints reaches results.json with its figures.

With the path of a built math_bench, the benchmark is run briefly and its real
output is read, so that a change of the table's layout that the report does
not follow fails here rather than leaving "operations": [] in the results.
The tables of earlier layouts are read too."""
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


if __name__ == "__main__":
    unittest.main()
