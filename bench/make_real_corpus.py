#!/usr/bin/env python3
"""Writes the real-text corpus from this machine's own text: the licences
in /usr/share/common-licenses and the text documentation in /usr/share/doc
(plain files and gzipped ones, each content once; markup, PostScript,
binaries and files that are not UTF-8 left out), cut to the size asked for
at a line end, or repeated up to it when the sources are smaller.

Two files of the same text: one with LF line ends in UTF-8 (the host's
text), and one with CR LF line ends in code page 437, characters it lacks
as "?" (the PC's text). Lines are cleaned so that every contender can fit
them at width 60: tabs and other white space become blanks, control
characters go, and every word (a run between blanks) wider than 40 columns
is cut into pieces of at most 40.

usage: make_real_corpus.py LF_OUTPUT CRLF_OUTPUT [MEGABYTES]
"""

import gzip
import hashlib
import os
import re
import sys
import unicodedata

LICENCES = "/usr/share/common-licenses"
DOCUMENTATION = "/usr/share/doc"
MARKUP_AND_PRINT = (".html", ".htm", ".xhtml", ".xml", ".svg", ".css", ".js",
                    ".json", ".ps", ".eps", ".pdf")
LONGEST_WORD = 40
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
# The reader detects a file's format from the first block it fetches.
FIRST_BLOCK = 64 * 1024

ASCII_CLEANING = {code: (" " if chr(code).isspace() else None)
                  for code in list(range(32)) + [127] if code != 10}
LONG_RUN = re.compile(r"[^ ]{%d,}" % (LONGEST_WORD // 2 + 1))


def source_files():
    """The candidate files, licences first, each folder in name order."""
    for top in (LICENCES, DOCUMENTATION):
        for root, folders, files in os.walk(top):
            folders.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                if not os.path.islink(path):
                    yield path


def read_text(path):
    """The text of `path`, or None for a file left out."""
    name = path[:-3] if path.endswith(".gz") else path
    if name.lower().endswith(MARKUP_AND_PRINT):
        return None
    try:
        with open(path, "rb") as f:
            data = f.read()
        if path.endswith(".gz"):
            data = gzip.decompress(data)
    except (OSError, EOFError, gzip.BadGzipFile):
        return None
    if b"\0" in data or data.lstrip().startswith((b"<", b"%!PS")):
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def columns(char):
    """At least the columns any contender gives `char`."""
    return 2 if unicodedata.east_asian_width(char) in "WFA" else 1


def clean_char(char):
    if char.isspace():
        return " "
    # Controls, the byte order mark and unassigned or private characters go.
    if unicodedata.category(char) in ("Cc", "Cf", "Cs", "Co", "Cn"):
        return ""
    return char


def cut_word(word):
    """`word` as pieces of at most LONGEST_WORD columns, joined by blanks; a
    piece never starts with a combining mark, which would join it to the
    blank before it."""
    pieces = []
    piece = ""
    width = 0
    for char in word:
        wide = columns(char)
        if width + wide > LONGEST_WORD:
            pieces.append(piece)
            piece, width = "", 0
        if not piece and unicodedata.combining(char):
            continue
        piece += char
        width += wide
    pieces.append(piece)
    return " ".join(p for p in pieces if p)


def clean_line(line):
    if line.isascii():
        line = line.translate(ASCII_CLEANING)
    else:
        line = "".join(clean_char(c) for c in line)
    # A run of at most half the longest word's length is never too wide.
    return LONG_RUN.sub(lambda run: cut_word(run.group()), line)


def source_lines():
    """The cleaned lines of every source, each content once."""
    seen = set()
    for path in source_files():
        text = read_text(path)
        if text is None:
            continue
        digest = hashlib.sha1(text.encode()).digest()
        if digest in seen:
            continue
        seen.add(digest)
        text = text.replace("\r\n", "\n").replace("\r", "\n")
        for line in text.split("\n"):
            yield clean_line(line)


def write_unix(output, wanted):
    """Writes the cleaned sources to `output` in UTF-8 with LF line ends,
    cut or repeated to `wanted` bytes at a line end."""
    written = 0
    with open(output, "wb") as out:
        for line in source_lines():
            data = line.encode() + b"\n"
            out.write(data)
            written += len(data)
            if written >= wanted:
                return
    with open(output, "rb") as f:
        sources = f.read()
    with open(output, "ab") as out:
        while written < wanted:
            data = sources[:wanted - written]
            data = data[:data.rfind(b"\n") + 1] or sources
            out.write(data)
            written += len(data)


def write_pc(unix, output):
    """Writes the text of `unix` to `output` in code page 437 with CR LF
    line ends."""
    with open(unix, encoding="utf-8", newline="\n") as lines, \
            open(output, "wb") as out:
        for line in lines:
            out.write(line.rstrip("\n").encode("cp437", "replace") + b"\r\n")


def detect_format(path):
    """The format the reader detects for `path` from its first block, as
    "line ends, encoding": Unix line ends when the block holds a line feed
    and no carriage return, else PC; UTF-8 when it starts with the byte
    order mark, or the line ends are Unix, or it holds a valid multi-byte
    sequence and no invalid one (a sequence cut by the block's end does not
    count), else PC bytes."""
    with open(path, "rb") as f:
        block = f.read(FIRST_BLOCK)
    unix = b"\n" in block and b"\r" not in block
    if block.startswith(BYTE_ORDER_MARK) or unix:
        utf8 = True
    else:
        valid = block
        try:
            block.decode("utf-8")
        except UnicodeDecodeError as error:
            cut = error.reason == "unexpected end of data" and \
                error.end == len(block)
            valid = block[:error.start] if cut else None
        utf8 = valid is not None and any(byte >= 0x80 for byte in valid)
    return "%s line ends, %s" % ("Unix" if unix else "PC",
                                 "UTF-8" if utf8 else "PC bytes")


def write_partial(output, writer):
    """Runs `writer` on a partial file that becomes `output` once complete,
    so a broken run never leaves a corpus that would be reused."""
    partial = output + ".partial"
    writer(partial)
    os.replace(partial, output)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__.strip().splitlines()[-1])
    unix, pc = sys.argv[1], sys.argv[2]
    megabytes = int(sys.argv[3]) if len(sys.argv) == 4 else 100
    write_partial(unix, lambda path: write_unix(path, megabytes * 1000 * 1000))
    write_partial(pc, lambda path: write_pc(unix, path))
    for path in (unix, pc):
        print("%s: %s" % (path, detect_format(path)))


if __name__ == "__main__":
    main()
