#!/usr/bin/env python3
"""Writes the table of real Japanese words that circle's encoding test reads.

The words come from the IPA dictionary that Debian's mecab-ipadic installs
(its CSV sources, in EUC-JP). Every entry has a cost, lower for the words the
dictionary's corpus met more often; the table holds the cheapest surface forms
of the general words and, apart from them, of the people's names (family and
given names), so that names are not crowded out. Forms that are plain ASCII
(the same bytes in every encoding) or that Shift-JIS cannot hold are left out.

One line an entry: its kind ("word" or "name"), the word in UTF-8 as Windows
reads its CP932 bytes, and those bytes in hex. With no dictionary installed it
prints nothing and exits with 77.

usage: chart_labels.py [DICTIONARY_FOLDER] [WORDS] [NAMES]
"""
import csv
import glob
import os
import sys

SKIPPED = 77


def read_entries(folder):
    """Each surface form with its lowest cost and whether it is a person's name."""
    best = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.csv"))):
        with open(path, encoding="euc_jp", errors="replace", newline="") as f:
            for row in csv.reader(f):
                if len(row) < 7 or "\ufffd" in row[0]:
                    continue
                try:
                    cost = int(row[3])
                except ValueError:
                    continue
                surface = row[0]
                name = row[6] == "人名"
                known = best.get(surface)
                if known is None or cost < known[0]:
                    best[surface] = (cost, name)
    return best


def chart_label(surface):
    """The word's CP932 bytes, or None when it is no label for this table."""
    if surface.isascii() or any(ord(c) < 0x20 for c in surface):
        return None
    try:
        return surface.encode("cp932")
    except UnicodeEncodeError:
        return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/mecab/dic/ipadic"
    words = int(sys.argv[2]) if len(sys.argv) > 2 else 24000
    names = int(sys.argv[3]) if len(sys.argv) > 3 else 8000
    if not glob.glob(os.path.join(folder, "*.csv")):
        print(f"no dictionary in {folder} (Debian package mecab-ipadic)", file=sys.stderr)
        return SKIPPED
    # The word as Windows reads its CP932 bytes back (the dictionary's wave
    # dash U+301C is CP932's 81 60, which Windows reads as U+FF5E).
    shown = {}
    for surface, (cost, name) in read_entries(folder).items():
        label = chart_label(surface)
        if label is None:
            continue
        known = shown.get(label)
        if known is None or cost < known[0]:
            shown[label] = (cost, name)
    entries = [(cost, label.decode("cp932"), name, label) for label, (cost, name) in shown.items()]
    entries.sort(key=lambda e: (e[0], e[1]))
    taken = {True: 0, False: 0}
    wanted = {True: names, False: words}
    out = sys.stdout
    for cost, surface, name, label in entries:
        if taken[name] == wanted[name]:
            continue
        taken[name] += 1
        out.write(f"{'name' if name else 'word'}\t{surface}\t{label.hex()}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
