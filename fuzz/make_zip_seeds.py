#!/usr/bin/env python3
"""Writes the seed archives of the archive target into corpus/archive/ (run from any folder)."""
import io
import os
import stat
import zipfile

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "archive")


def entry(name, mode):
    info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
    info.create_system = 3  # Unix: the mode is in the high half of the external attributes
    info.external_attr = mode << 16
    return info


def archive(entries, compression=zipfile.ZIP_STORED):
    """entries: (name, contents, mode) triples."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for name, contents, mode in entries:
            z.writestr(entry(name, mode), contents)
    return out.getvalue()


FILE = stat.S_IFREG | 0o644
PROGRAM = stat.S_IFREG | 0o755
FOLDER = stat.S_IFDIR | 0o755
LINK = stat.S_IFLNK | 0o777

SEEDS = {
    "release": archive([("sitecrawler", b"\x7fELF binary", PROGRAM),
                        ("resources/", b"", FOLDER),
                        ("resources/skin.qss", b"QWidget {}\n" * 8, FILE)], zipfile.ZIP_DEFLATED),
    "zip_slip": archive([("ok.txt", b"ok", FILE), ("../../../../evil.txt", b"evil", FILE)]),
    "zip_slip_backslash": archive([("a\\..\\..\\evil.txt", b"evil", FILE)]),
    "absolute_and_drive": archive([("/tmp/evil.txt", b"x", FILE), ("C:evil.txt", b"x", FILE)]),
    "symlink": archive([("link", b"/etc/passwd", LINK), ("link/passwd", b"x", FILE)]),
    "duplicate": archive([("a.txt", b"1", FILE), ("./a.txt", b"2", FILE)]),
    "empty_archive": archive([]),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(CORPUS, name + ".zip"), "wb") as f:
            f.write(data)
    # A deflated entry cut short: its data ends before its declared size.
    with open(os.path.join(CORPUS, "truncated.zip"), "wb") as f:
        f.write(SEEDS["release"][: len(SEEDS["release"]) // 2])


if __name__ == "__main__":
    main()
