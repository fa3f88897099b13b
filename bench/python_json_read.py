#!/usr/bin/env python3
"""Reading speed of Python's json module on the benchmark's 36 MB GeoJSON file
(made by the kestrelle_bench program in the data cache), in MB/s."""
import json
import pathlib
import sys
import time

DEFAULT = pathlib.Path(__file__).resolve().parent.parent / "build/data/countries-repeated-36mb.geojson"


def main() -> int:
    path = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT
    if not path.is_file():
        print(f"{path} is missing: run bench/run.sh first, which makes it", file=sys.stderr)
        return 1
    text = path.read_text(encoding="utf-8")
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        document = json.loads(text)
        best = min(best, time.perf_counter() - start)
    megabytes = len(text.encode("utf-8")) / 1e6
    print(f"python json.loads: {megabytes:.1f} MB, {len(document['features'])} features, "
          f"{best * 1e3:.0f} ms, {megabytes / best:.0f} MB/s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
