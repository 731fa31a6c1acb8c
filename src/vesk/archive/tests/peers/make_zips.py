"""Archives for the zip reader's interop tests, written by Python's zipfile.

Usage: make_zips.py KIND OUT.zip, KIND one of:
  duplicates  "data/a.txt" twice with different contents
  zip64       entries with zip64 records though they are small
  symlink     "a.txt", a symbolic link "link" and an entry "link/evil.txt" below it
  sparse      "big.bin", 4 GiB + 1 MiB of zeros, deflated, then "tail.txt"
"""
import sys
import warnings
import zipfile
import zlib

BLOCK = 1 << 20


class ZeroBlocks:
    """Deflates blocks of zeros the quick way: one block compressed once, its bytes repeated."""

    def __init__(self):
        compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
        self.block = compressor.compress(bytes(BLOCK)) + compressor.flush(zlib.Z_FULL_FLUSH)

    def compress(self, data):
        assert len(data) == BLOCK
        return self.block

    def flush(self):
        return b"\x03\x00"  # an empty final block


def main(kind, out):
    with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        if kind == "duplicates":
            archive.writestr("mod.json", "{}")
            archive.writestr("data/a.txt", "checked")
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                archive.writestr("data/a.txt", "installed")
        elif kind == "zip64":
            for name, text in (("mod.json", '{"id": 64}'), ("res/one.txt", "one" * 1000), ("res/two.txt", "")):
                with archive.open(name, "w", force_zip64=True) as entry:
                    entry.write(text.encode())
        elif kind == "symlink":
            archive.writestr("a.txt", "first")
            link = zipfile.ZipInfo("link")
            link.create_system = 3
            link.external_attr = (0o120777 << 16)
            archive.writestr(link, "/tmp")
            archive.writestr("link/evil.txt", "outside")
        elif kind == "sparse":
            info = zipfile.ZipInfo("big.bin")
            info.compress_type = zipfile.ZIP_DEFLATED
            original = zipfile._get_compressor
            zipfile._get_compressor = lambda *args: ZeroBlocks()
            try:
                zeros = bytes(BLOCK)
                with archive.open(info, "w", force_zip64=True) as entry:
                    for _ in range(4097):
                        entry.write(zeros)
            finally:
                zipfile._get_compressor = original
            archive.writestr("tail.txt", "after the big one")
        else:
            raise SystemExit(f"unknown kind {kind}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
