#!/usr/bin/env python3
"""Photos made to cost a thumbnail maker far more than their size, built byte by byte.

  python3 bench/hostile_photos.py FOLDER     writes the files below into FOLDER

  huge_20000.jpg         777 bytes: a progressive frame (SOF2) of 20000 x 20000 pixels,
                         4:2:0, with quantization and Huffman tables, one scan of a few
                         bytes, then the end. A decoder that buffers the whole frame's
                         coefficients (as progressive decoding does) asks for 1.2 GB.
  huge_20000_444.jpg     the same at 4:4:4: 2.4 GB of coefficients.
  huge_65500.jpg         the same at 65500 x 65500, the largest size JPEG allows: 12.9 GB.
  huge_20000_split_dc.jpg
                         about 6 KB: the 20000 x 20000 frame whose DC comes one colour per
                         scan (Cr, then Y, then Cb), each scan a couple of kilobytes: a
                         decoder cannot stream it row by row, and one that keeps the DC of
                         every block until the last colour arrives asks for 150 MB.
  many_scans.jpg         about 170 KB: a progressive 4000 x 3000 photo (flat grey) in 8,000
                         scans. After the DC scan and one AC scan per component come
                         thousands of refinement scans of the whole AC band, a few bytes
                         each (one run of end-of-bands), one component after another; a
                         decoder visits every block of the component in each of them.
  exif_thumbnail_65500.jpg
                         a real 4000 x 3000 baseline photo (flat grey) whose Exif thumbnail
                         is a JPEG of a few hundred bytes declaring 65500 x 49125 pixels,
                         the photo's own proportions: copied as it is, it makes a document
                         whose one small picture takes a reader 9.6 GB of pixels to draw.

The functions are importable, for tests that want the same files.
"""
import os
import struct
import sys

# ---- Markers and segments ------------------------------------------------------------

SOI, EOI = b"\xff\xd8", b"\xff\xd9"
APP0, APP1, DQT, DHT, SOS = 0xE0, 0xE1, 0xDB, 0xC4, 0xDA
SOF_BASELINE, SOF_PROGRESSIVE = 0xC0, 0xC2


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload


def jfif():
    return segment(APP0, b"JFIF\0" + bytes([1, 1, 0]) + struct.pack(">HH", 1, 1) + b"\0\0")


# The example tables of the JPEG standard's Annex K, as encoders ship them.
LUMINANCE_QUANT = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMINANCE_QUANT = [17, 18, 24, 47] + [99] * 60
DC_LUMINANCE = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMINANCE = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMINANCE = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMINANCE = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a26272829"
    "2a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495"
    "969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3"
    "f4f5f6f7f8f9fa"))


def quant_tables():
    return segment(DQT, bytes([0]) + bytes(LUMINANCE_QUANT) + bytes([1]) + bytes(CHROMINANCE_QUANT))


def huffman_tables(tables):
    """tables: (class, id, (counts of code lengths 1..16, symbols)) for each table."""
    payload = b""
    for table_class, table_id, (counts, symbols) in tables:
        payload += bytes([table_class << 4 | table_id]) + bytes(counts) + bytes(symbols)
    return segment(DHT, payload)


def standard_huffman_tables():
    return huffman_tables([(0, 0, DC_LUMINANCE), (0, 1, DC_CHROMINANCE),
                           (1, 0, AC_LUMINANCE), (1, 1, AC_CHROMINANCE)])


def frame(marker, width, height, full_chroma=False):
    """A colour frame header; luminance sampled 2 x 2 (4:2:0) unless full_chroma."""
    luma = 0x11 if full_chroma else 0x22
    payload = struct.pack(">BHHB", 8, height, width, 3)
    payload += bytes([1, luma, 0, 2, 0x11, 1, 3, 0x11, 1])
    return segment(marker, payload)


def scan(components, ss, se, ah, al):
    """components: (id, DC table << 4 | AC table) for each component of the scan."""
    payload = bytes([len(components)])
    for component_id, tables in components:
        payload += bytes([component_id, tables])
    return segment(SOS, payload + bytes([ss, se, ah << 4 | al]))


ALL_COMPONENTS = [(1, 0x00), (2, 0x11), (3, 0x11)]


class Bits:
    """Entropy-coded data: bits written from the top, 0xFF bytes stuffed, padded with ones."""

    def __init__(self):
        self.out, self.value, self.count = bytearray(), 0, 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.value = self.value << 1 | (value >> i) & 1
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value = self.count = 0

    def bytes(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


# ---- A huge frame in a few hundred bytes ---------------------------------------------

def huge_progressive(width, height, full_chroma=False, size=777):
    """A progressive frame of width x height with one DC scan of zero bytes, `size` bytes long.

    Zero bytes decode as a difference of 0 for each block (the code 00 of both DC
    tables): a valid start of a grey picture that ends long before the frame does.
    """
    head = SOI + jfif() + quant_tables() + frame(SOF_PROGRESSIVE, width, height, full_chroma)
    head += standard_huffman_tables() + scan(ALL_COMPONENTS, 0, 0, 0, 0)
    data_bytes = max(4, size - len(head) - len(EOI))
    return head + bytes(data_bytes) + EOI


def huge_split_dc(width, height, scan_bytes=2000):
    """The huge progressive frame with its DC in one scan per colour, last colour first."""
    photo = SOI + jfif() + quant_tables() + frame(SOF_PROGRESSIVE, width, height)
    photo += standard_huffman_tables()
    for component in (ALL_COMPONENTS[2], ALL_COMPONENTS[0], ALL_COMPONENTS[1]):
        photo += scan([component], 0, 0, 0, 0) + bytes(scan_bytes)
    return photo + EOI


# ---- Many scans ------------------------------------------------------------------------

# Codes for runs of end-of-bands (EOBr: a run of 2^r plus r more bits): EOB14, the one
# that long runs take, is one bit (0); the shorter ones five. And a DC table whose only
# code, 0, says "no difference".
EOB_RUN_TABLE = ([1, 0, 0, 0, 14] + [0] * 11, [0xE0] + [r << 4 for r in range(14)])
DC_ZERO_TABLE = ([1] + [0] * 15, [0])
LONG_RUN = 1 << 14


def end_of_band_runs(blocks):
    """Scan data ending the band in `blocks` blocks in a row: runs of about equal length
    (so that their bits are no run of ones that would need stuffing), or one short run."""
    bits = Bits()
    if blocks >= LONG_RUN:
        count = -(-blocks // (2 * LONG_RUN - 1))
        for i in range(count):
            bits.put(0, 1)
            bits.put(blocks // count + (1 if i < blocks % count else 0) - LONG_RUN, 14)
    elif blocks > 0:
        r = blocks.bit_length() - 1
        bits.put(0b10000 + r, 5)
        bits.put(blocks - (1 << r), r)
    return bits.bytes()


def many_scans(width=4000, height=3000, scans=8000):
    """A flat grey 4:2:0 progressive photo in `scans` scans (see the module's text)."""
    mcus_across, mcus_down = -(-width // 16), -(-height // 16)
    blocks = {  # blocks of each component in a scan of its own
        1: -(-width // 8) * -(-height // 8),
        2: -(-width // 16) * -(-height // 16),
        3: -(-width // 16) * -(-height // 16),
    }
    out = bytearray(SOI + jfif() + quant_tables() + frame(SOF_PROGRESSIVE, width, height))
    out += huffman_tables([(0, 0, DC_ZERO_TABLE), (1, 0, EOB_RUN_TABLE)])
    # The DC scan: six blocks a minimum coded unit, one zero bit each.
    out += scan([(1, 0x00), (2, 0x00), (3, 0x00)], 0, 0, 0, 0)
    bits = Bits()
    for _ in range(mcus_across * mcus_down * 6):
        bits.put(0, 1)
    out += bits.bytes()
    runs = {c: end_of_band_runs(n) for c, n in blocks.items()}
    # One first AC scan a component (all zero), then refinements of the whole band, in turn.
    for c in (1, 2, 3):
        out += scan([(c, 0x00)], 1, 63, 0, 1) + runs[c]
    for i in range(scans - 4):
        c = 1 + i % 3
        out += scan([(c, 0x00)], 1, 63, 1, 0) + runs[c]
    return bytes(out + EOI)


# ---- A camera thumbnail that is not small ----------------------------------------------

def flat_baseline(width, height):
    """A valid baseline 4:2:0 photo, flat grey: each block says "no difference, end of block"."""
    out = SOI + jfif() + quant_tables() + frame(SOF_BASELINE, width, height)
    out += huffman_tables([(0, 0, DC_ZERO_TABLE), (1, 0, ([1] + [0] * 15, [0]))])
    out += scan([(1, 0x00), (2, 0x00), (3, 0x00)], 0, 63, 0, 0)
    bits = Bits()
    for _ in range(-(-width // 16) * -(-height // 16) * 6):
        bits.put(0, 2)
    return out + bits.bytes() + EOI


def exif_with_thumbnail(thumbnail):
    """An APP1 Exif segment whose IFD1 points at `thumbnail` (little-endian TIFF)."""
    ifd1 = 8 + 18
    data = ifd1 + 30
    tiff = b"II" + struct.pack("<HI", 42, 8)
    tiff += struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, 1, 0) + struct.pack("<I", ifd1)
    tiff += struct.pack("<H", 2) + struct.pack("<HHII", 0x0201, 4, 1, data)
    tiff += struct.pack("<HHII", 0x0202, 4, 1, len(thumbnail)) + struct.pack("<I", 0)
    return segment(APP1, b"Exif\0\0" + tiff + thumbnail)


def exif_thumbnail_photo(width=4000, height=3000, thumbnail_width=65500):
    """A flat photo whose Exif thumbnail declares thumbnail_width pixels across, in its proportions."""
    thumbnail_height = thumbnail_width * height // width
    thumbnail = SOI + quant_tables() + frame(SOF_BASELINE, thumbnail_width, thumbnail_height)
    thumbnail += standard_huffman_tables() + scan(ALL_COMPONENTS, 0, 63, 0, 0) + bytes(16) + EOI
    photo = flat_baseline(width, height)
    after_jfif = 2 + len(jfif())
    return photo[:after_jfif] + exif_with_thumbnail(thumbnail) + photo[after_jfif:]


FILES = {
    "huge_20000.jpg": lambda: huge_progressive(20000, 20000),
    "huge_20000_444.jpg": lambda: huge_progressive(20000, 20000, full_chroma=True),
    "huge_65500.jpg": lambda: huge_progressive(65500, 65500),
    "huge_20000_split_dc.jpg": lambda: huge_split_dc(20000, 20000),
    "many_scans.jpg": many_scans,
    "exif_thumbnail_65500.jpg": exif_thumbnail_photo,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: hostile_photos.py FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in FILES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
