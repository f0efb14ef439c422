"""The command line every fixture generator takes: OUT_DIR [--seeds SEED_DIR]."""

import os
import sys


def fixture_arguments(usage):
    """(out_dir, seed_dir or None) from sys.argv, with out_dir made. Any other
    command line ends the script with the usage text."""
    args = sys.argv[1:]
    seeds = None
    if "--seeds" in args:
        i = args.index("--seeds")
        if i + 1 >= len(args):
            raise SystemExit(usage)
        seeds = args[i + 1]
        del args[i:i + 2]
    if len(args) != 1:
        raise SystemExit(usage)
    os.makedirs(args[0], exist_ok=True)
    return args[0], seeds
