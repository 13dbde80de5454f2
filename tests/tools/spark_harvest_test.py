#!/usr/bin/env python3
"""The Spark job's own functions (contrib/spark/quorvik_harvest.py) without Spark: text files cut
into ranges at every size, each range piped through the real quorvik-extract --partial as RDD.pipe
passes it, and the partials merged on the driver, give the lists of one quorvik-extract run.

Usage: spark_harvest_test.py QUORVIK_EXTRACT (run by ctest as tools.SparkHarvestJob)."""

import os
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "contrib", "spark"))
import quorvik_harvest as job  # noqa: E402

PROGRAM = None


def pipe(command, elements):
    """What RDD.pipe does with a partition (pyspark/rdd.py): each element written as
    str(element).rstrip("\\n") + "\\n" in UTF-8, the output's lines read back as UTF-8 without their
    line feeds, and (checkCode=True) a failing command an error."""
    data = b"".join((str(e).rstrip("\n") + "\n").encode("utf-8") for e in elements)
    run = subprocess.run(shlex.split(command), input=data, capture_output=True)
    if run.returncode != 0:
        raise RuntimeError(run.stderr.decode("utf-8", "replace"))
    return [line.decode("utf-8") for line in run.stdout.split(b"\n")[:-1]]


# A UTF-8 file with a byte-order mark, CR LF line ends, blank lines and a last line without a line
# end; an ISO 8859-1 file whose first lines happen to be valid UTF-8; a web page; UTF-16 text.
UTF8 = ("\ufeffWrite to anna@ab.test or bob@cd.test.\r\n"
        "Bad: x:y@cd.test, a..b@ef.test \"q@gh.test\r\n\r\n"
        "j\u00f6rg@\u00fcber.test back\\slash@mn.test ctl\x01@kl.test\n"
        "\n\n"
        "anna@ab.test d\u00e9j\u00e0@qr.test last@wx.test").encode("utf-8")
LATIN1 = (b"plain@ab.test jos\xc3\xa9@cd.test\n"
          b"more@cd.test bob@cd.test\n"
          b"ren\xe9@ef.test x:y@cd.test\n"
          b"end@ij.test\n")
HTML = b"<html><body><p>Mail <a href='mailto:web@pq.test'>us</a> or anna@ab.test</p></body></html>\n"
UTF16 = "utf16@rs.test bob@cd.test\n".encode("utf-16")


class SparkHarvestJob(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def file(self, name, data):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def single(self, paths, extra=()):
        bad = os.path.join(self.folder.name, "single.bad")
        run = subprocess.run([PROGRAM, "--bad", bad, *extra, *paths], capture_output=True, check=True)
        with open(bad, "rb") as f:
            return run.stdout, f.read()

    def harvest(self, inputs, split_bytes, filter_path=None, keep=False):
        """The job's steps as main() chains them, each partition piped apart, in partition order."""
        planned = job.plan_inputs(inputs, split_bytes)
        kinds = {}
        for kind, what in planned:
            for r in what if kind == "ranges" else ():
                kinds.setdefault(r[0], set()).add(job.classify(job.range_bytes(*r)))
        encodings = {name: job.file_encoding(found) for name, found in kinds.items()}
        partitions = []
        for kind, what in planned:
            if kind == "ranges":
                partitions += [list(job.text_pieces(job.range_bytes(*r), encodings[r[0]], 16)) for r in what]
            else:
                for name in job.files_of(what):
                    with open(name, "rb") as f:
                        partitions.append([job.document_text(PROGRAM, "file:" + name, f.read())])
        lines = [line for p in partitions for line in pipe(job.partial_command(PROGRAM), p)]
        good, bad = os.path.join(self.folder.name, "job.good"), os.path.join(self.folder.name, "job.bad")
        job.merge_partials(PROGRAM, iter(lines), good, bad, filter_path, keep)
        with open(good, "rb") as g, open(bad, "rb") as b:
            return g.read(), b.read()

    def test_ranges_hold_every_line_once(self):
        for data in (UTF8, LATIN1, b"", b"\n", b"one line without an end"):
            path = self.file("ranges.txt", data)
            for split_bytes in range(1, len(data) + 2):
                ranges = job.plan_ranges(path, split_bytes)
                pieces = [job.range_bytes(*r) for r in ranges]
                self.assertEqual(b"".join(pieces), data, split_bytes)
                filled = [piece for piece in pieces if piece]
                for piece in filled[:-1]:
                    self.assertTrue(piece.endswith(b"\n"), (split_bytes, piece))

    def test_job_gives_the_lists_of_one_run(self):
        utf8, latin1 = self.file("a.txt", UTF8), self.file("b.txt", LATIN1)
        docs = os.path.join(self.folder.name, "docs")
        os.mkdir(docs)
        page = self.file("docs/page.html", HTML)
        utf16 = self.file("docs/wide.txt", UTF16)
        expected = self.single([utf8, latin1, page, utf16])
        self.assertIn("jos\u00c3\u00a9@cd.test".encode("utf-8"), expected[0])  # ISO 8859-1 as a whole
        self.assertIn(b"web@pq.test", expected[0])
        self.assertIn(b"utf16@rs.test", expected[0])
        self.assertTrue(expected[1])
        inputs = [("text", utf8), ("text", latin1), ("document", docs)]
        for split_bytes in (1, 5, 17, 40, 1 << 20):
            with self.subTest(split_bytes=split_bytes):
                self.assertEqual(self.harvest(inputs, split_bytes), expected)
        # The UTF-16 text given as text is read whole, as a document.
        self.assertEqual(self.harvest([("text", utf16)], 3), self.single([utf16]))

    def test_filter_applies_to_the_merged_list(self):
        utf8, latin1 = self.file("a.txt", UTF8), self.file("b.txt", LATIN1)
        filter_path = self.file("filter.txt", b"bob@cd.test last@wx.test anna@ab.test\n")
        for keep in (False, True):
            with self.subTest(keep=keep):
                expected = self.single([utf8, latin1], ["--filter", filter_path] + (["--keep"] if keep else []))
                self.assertNotEqual(expected, self.single([utf8, latin1]))
                got = self.harvest([("text", utf8), ("text", latin1)], 9, filter_path, keep)
                self.assertEqual(got, expected)

    def test_failures_stop_the_job(self):
        partial = pipe(job.partial_command(PROGRAM), ["anna@ab.test\n"])
        good, bad = os.path.join(self.folder.name, "g"), os.path.join(self.folder.name, "b")
        with self.assertRaisesRegex(RuntimeError, "the merge failed: .*incomplete"):
            job.merge_partials(PROGRAM, iter(partial[:-1]), good, bad)
        with self.assertRaisesRegex(RuntimeError, "broken.pdf: .*"):
            job.document_text(PROGRAM, "file:/data/broken.pdf", b"not a PDF")

    def test_estimate_deals_the_longest_partitions_first(self):
        self.assertEqual(job.estimate([2, 3, 4, 3], 2, 1), 7)
        self.assertEqual(job.estimate([5, 1], 4, 0), 5)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
