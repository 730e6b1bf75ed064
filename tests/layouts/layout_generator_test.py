#!/usr/bin/env python3
"""Runs tools/layouts/design_stages.py for one stage part into a scratch folder and compares what it
writes with the committed layouts/stageN.cpp; prints the first differences when they part.

    layout_generator_test.py DATA_TOOL SCRATCH STAGE
"""
import difflib
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main(tool, scratch, stage):
    out = os.path.join(scratch, f"stage{stage}")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run = subprocess.run([sys.executable, os.path.join(ROOT, "tools/layouts/design_stages.py"), "--out", out, stage],
                         env=dict(os.environ, QM_DATA_TOOL=tool), capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stdout, run.stderr, sep="\n")
        return f"the generator failed on stage {stage} ({run.returncode})"
    made_path = os.path.join(out, f"stage{stage}.cpp")
    if not os.path.exists(made_path):
        return f"the generator wrote no {made_path}"
    with open(made_path, newline="") as f:
        made = f.read()
    with open(os.path.join(ROOT, "layouts", f"stage{stage}.cpp"), newline="") as f:
        kept = f.read()
    if made == kept:
        return 0
    diff = list(difflib.unified_diff(kept.splitlines(True), made.splitlines(True), "committed", "generated", n=1))
    sys.stdout.writelines(diff[:60])
    return (f"layouts/stage{stage}.cpp is not what the generator writes: run tools/layouts/design_stages.py {stage} "
            "and commit the result, or mend the generator")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
