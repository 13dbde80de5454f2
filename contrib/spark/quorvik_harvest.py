#!/usr/bin/env python3
"""Harvests the addresses of a large corpus on Apache Spark with quorvik-extract.

Each input is scanned in shards on the executors by `quorvik-extract --partial`, through
RDD.pipe, and the partial results are merged on the driver, in shard order, by
`quorvik-extract --merge`: the good and bad lists are byte for byte those of one
`quorvik-extract --bad BAD INPUT...` run over the same inputs in the same order.

- A text file is cut into ranges at line ends (a line belongs to the range its first byte lies
  in, as Hadoop's text input does) and read by the executors from a path they all see (a
  local path in local mode, a shared file system on a cluster). Its encoding is decided for the
  whole file, as the single run decides it: UTF-8 when every range is valid UTF-8, else
  ISO 8859-1; a file that begins with a UTF-16 byte-order mark is read whole, as a document.
- A document (--documents PATH: a file, or a folder whose files are taken in name order) is read
  with SparkContext.binaryFiles, on any file system Spark reads, and turned into text by
  `quorvik-extract --print-text` on the executor.
- The filter (--filter FILE [--keep]) applies to the merged list.

The program is installed on the executors and the driver (the Debian package, or `cmake
--install`), at the absolute path --program names (default /usr/bin/quorvik-extract, where the
Debian package puts it; RDD.pipe runs its command with an empty environment, so no PATH is
searched). It is not shipped with --files: RDD.pipe's command is fixed on the driver, where
SparkFiles' folder is not the executors', and the program loads its document readers from beside
itself and needs Qt Core on the node in any case.

Only the functions of main() need PySpark; the others are plain Python, so that the reading of
ranges and the merge can be tested where Spark is not installed.
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile
import time

SPLIT_BYTES = 64 << 20
PIECE_BYTES = 1 << 20


def local_path(path):
    """The path of a file: URL, or the path itself."""
    if path.startswith("file://"):
        return path[len("file://"):]
    if path.startswith("file:"):
        return path[len("file:"):]
    return path


def files_of(path):
    """A file, or the files under a folder in order of their paths (code point order)."""
    path = local_path(path)
    if not os.path.isdir(path):
        return [path]
    found = []
    for folder, subfolders, names in os.walk(path):
        subfolders.sort()
        found.extend(os.path.join(folder, name) for name in names)
    return sorted(found)


def is_utf16(path):
    """Whether the file begins with a UTF-16 byte-order mark, as the single run decides."""
    with open(path, "rb") as f:
        return f.read(2) in (b"\xff\xfe", b"\xfe\xff")


def plan_ranges(path, split_bytes=SPLIT_BYTES):
    """The byte ranges (path, start, end) a text file is cut into; one for an empty file."""
    size = os.path.getsize(path)
    starts = range(0, max(size, 1), split_bytes)
    return [(path, start, min(start + split_bytes, size)) for start in starts]


def read_through_line_end(f):
    """The bytes from the file's position up to and including the next line feed (or the end)."""
    parts = []
    while True:
        block = f.read(1 << 16)
        if not block:
            break
        cut = block.find(b"\n")
        if cut >= 0:
            parts.append(block[:cut + 1])
            break
        parts.append(block)
    return b"".join(parts)


def range_bytes(path, start, end):
    """The lines whose first byte lies in [start, end), whole, with their line ends: every line of
    the file in exactly one range."""
    with open(path, "rb") as f:
        begin = 0
        if start > 0:
            # A line begins after a line feed: the one before start belongs to an earlier range.
            f.seek(start - 1)
            begin = start - 1 + len(read_through_line_end(f))
        if begin >= end:
            return b""
        f.seek(begin)
        data = f.read(end - begin)
        if data and not data.endswith(b"\n"):
            data += read_through_line_end(f)
        return data


def classify(data):
    """How the bytes read: ascii (either way), utf-8, or iso-8859-1 (not valid UTF-8). A range ends
    at a line end, which no UTF-8 sequence spans, so a file is valid UTF-8 when its ranges are."""
    if data.isascii():
        return "ascii"
    try:
        data.decode("utf-8")
        return "utf-8"
    except UnicodeDecodeError:
        return "iso-8859-1"


def file_encoding(kinds):
    """A file's encoding from the kinds of its ranges."""
    return "iso-8859-1" if "iso-8859-1" in kinds else "utf-8"


def text_pieces(data, encoding, piece_bytes=PIECE_BYTES):
    """The range's text in pieces of about piece_bytes, each cut after a line feed (so that no
    character is cut), decoded in the file's encoding. RDD.pipe writes each piece with one line
    feed at its end in place of those it ends with, which a scan reads as the same word break."""
    at = 0
    while at < len(data):
        cut = data.find(b"\n", min(at + piece_bytes, len(data)) - 1)
        cut = len(data) if cut < 0 else cut + 1
        yield data[at:cut].decode(encoding)
        at = cut


def document_text(program, name, data):
    """A document's text as `program --print-text` reads it, told its kind by the name's
    extension. Raises RuntimeError with the program's reason when the document is refused."""
    base = os.path.basename(name.rstrip("/")) or "document"
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, base)
        with open(path, "wb") as f:
            f.write(data)
        run = subprocess.run([program, "--print-text", path], capture_output=True)
    if run.returncode != 0:
        raise RuntimeError("%s: %s" % (name, run.stderr.decode("utf-8", "replace").strip()))
    return run.stdout.decode("utf-8")


def partial_command(program):
    """The command each partition is piped through: its text comes as UTF-8 from the pipe, the
    file's encoding having been decided before."""
    return " ".join(shlex.quote(word) for word in [program, "--partial", "--encoding", "utf-8"])


def merge_partials(program, lines, good_path, bad_path, filter_path=None, keep=False):
    """Merges the partial results' lines (without line ends, in partition order) with
    `program --merge`, writing the good list to good_path and the bad list to bad_path.
    Raises RuntimeError with the program's reason when it fails."""
    command = [program, "--merge", "--bad", bad_path]
    if filter_path:
        command += ["--filter", filter_path] + (["--keep"] if keep else [])
    command.append("-")
    with open(good_path, "wb") as good, tempfile.TemporaryFile() as errors:
        merge = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=good, stderr=errors)
        try:
            for line in lines:
                merge.stdin.write(line.encode("utf-8") + b"\n")
            merge.stdin.close()
        except BrokenPipeError:
            pass  # the merge ended early: its status and message say why
        finally:
            try:
                merge.stdin.close()
            except BrokenPipeError:
                pass
        if merge.wait() != 0:
            errors.seek(0)
            raise RuntimeError("the merge failed: " + errors.read().decode("utf-8", "replace").strip())


def estimate(times, executors, merge_seconds):
    """The time a cluster of that many executors would take: the partitions dealt out longest
    first to the executor free first, plus the merge on the driver."""
    loads = [0.0] * executors
    for seconds in sorted(times, reverse=True):
        loads[loads.index(min(loads))] += seconds
    return max(loads) + merge_seconds


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Harvests addresses on Spark with quorvik-extract.")
    inputs = []

    class Input(argparse.Action):
        """Keeps the inputs of both kinds in the order given."""

        def __call__(self, parser, namespace, value, option=None):
            inputs.append(("document" if option == "--documents" else "text", value))

    parser.add_argument("--text", action=Input, metavar="PATH",
                        help="a text file, or a folder of them, cut into ranges at line ends")
    parser.add_argument("--documents", action=Input, metavar="PATH",
                        help="a document, or a folder of them, each read whole")
    parser.add_argument("--good", required=True, help="where the address list goes (on the driver)")
    parser.add_argument("--bad", required=True, help="where the bad list goes (on the driver)")
    parser.add_argument("--filter", help="remove the addresses of this file from the merged list")
    parser.add_argument("--keep", action="store_true", help="with --filter: keep only its addresses")
    parser.add_argument("--program", default="/usr/bin/quorvik-extract",
                        help="quorvik-extract as installed on the executors and the driver (an absolute path)")
    parser.add_argument("--split-bytes", type=int, default=SPLIT_BYTES, help="the size of a text range")
    parser.add_argument("--times", help="write each partition's number and seconds here, one a line")
    parser.add_argument("--reverse-delay", type=float, default=0.0, metavar="SECONDS",
                        help="(tests) partition i of n first waits (n-1-i)/n of SECONDS, so the last end first")
    arguments = parser.parse_args(argv)
    if arguments.keep and not arguments.filter:
        parser.error("--keep needs --filter")
    if not inputs:
        parser.error("no input given (--text or --documents)")
    if arguments.split_bytes < 1:
        parser.error("--split-bytes must be at least 1")
    arguments.inputs = inputs
    return arguments


def plan_inputs(inputs, split_bytes):
    """The inputs in order as ("ranges", [ranges of one text file]) or ("documents", path): a text
    file with a UTF-16 byte-order mark is read whole, as a document."""
    planned = []
    for kind, path in inputs:
        if kind == "document":
            planned.append(("documents", path))
            continue
        for name in files_of(path):
            planned.append(("documents", name) if is_utf16(name) else ("ranges", plan_ranges(name, split_bytes)))
    return planned


def main(argv):
    arguments = parse_arguments(argv)
    # Imported here, so that the functions above are used without Spark.
    from pyspark import SparkContext, StorageLevel

    sc = SparkContext.getOrCreate()
    program = arguments.program
    planned = plan_inputs(arguments.inputs, arguments.split_bytes)

    # Each text file's encoding, decided over all its ranges as the single run decides it over the
    # whole file.
    all_ranges = [r for kind, ranges in planned if kind == "ranges" for r in ranges]
    kinds = {}
    if all_ranges:
        classified = sc.parallelize(all_ranges, len(all_ranges)).map(lambda r: (r[0], classify(range_bytes(*r))))
        for name, kind in classified.collect():
            kinds.setdefault(name, set()).add(kind)
    encodings = {name: file_encoding(found) for name, found in kinds.items()}

    def read_ranges(ranges):
        for name, start, end in ranges:
            yield from text_pieces(range_bytes(name, start, end), encodings[name])

    def read_documents(records):
        for name, data in records:
            yield name, document_text(program, name, data)

    # One RDD of texts in input order (a union keeps its parts' partitions in order): a partition
    # per text range; the documents of a folder sorted by name.
    parts = []
    for kind, what in planned:
        if kind == "documents":
            parts.append(sc.binaryFiles(what).mapPartitions(read_documents).sortByKey().values())
        else:
            parts.append(sc.parallelize(what, len(what)).mapPartitions(read_ranges))
    pieces = sc.union(parts)
    count = pieces.getNumPartitions()
    delay = arguments.reverse_delay

    def delayed(index, items):
        if delay:
            time.sleep(delay * (count - 1 - index) / count)
        return items

    def timed(index, lines):
        start = time.monotonic()
        for line in lines:
            yield 0, line
        yield 1, (index, time.monotonic() - start)

    partials = (pieces.mapPartitionsWithIndex(delayed)
                .pipe(partial_command(program), checkCode=True)
                .mapPartitionsWithIndex(timed)
                .persist(StorageLevel.MEMORY_AND_DISK))
    started = time.monotonic()
    partials.count()  # every partition at once, in any order; then each is read back in order
    scanned = time.monotonic()
    times = []

    def lines():
        for kind, value in partials.toLocalIterator():
            if kind == 0:
                yield value
            else:
                times.append(value)

    merge_partials(program, lines(), arguments.good, arguments.bad, arguments.filter, arguments.keep)
    merged = time.monotonic()
    partials.unpersist()
    sc.stop()

    seconds = [t for _, t in sorted(times)]
    print("partitions: %d; scan %.1f s, merge %.1f s; per partition: longest %.2f s, sum %.1f s"
          % (len(seconds), scanned - started, merged - scanned, max(seconds, default=0), sum(seconds)),
          file=sys.stderr)
    for executors in (4, 16, 64):
        print("  on %d executors: about %.1f s" % (executors, estimate(seconds, executors, merged - scanned)),
              file=sys.stderr)
    if arguments.times:
        with open(arguments.times, "w") as f:
            f.writelines("%d %.3f\n" % entry for entry in sorted(times))


if __name__ == "__main__":
    main(sys.argv[1:])
