"""Files read back into the page cache before a timed run.

This machine gives the memory of files nobody has read for a few seconds
back to its host: of a 95 MB corpus read in full, 1.4 MB was gone again
20 seconds later (fincore). A run that found its input so thinned would
time the disk, not the program, and the contenders taking turns would
not find it alike. Every timed run therefore starts on a file that was
just read through.
"""

CHUNK = 1 << 20


def warm(path):
    """Reads `path` through, so that its pages are in memory."""
    with open(path, "rb", buffering=0) as f:
        while f.read(CHUNK):
            pass
