#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

Each seed is laid out as its target reads its input (see the targets'
LLVMFuzzerTestOneInput): a few bytes of parameters, then the texts. The rows
are the interesting command lines, option strings and paths of the program's
own unit tables. Run it again after changing a layout; the files are small.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def size_word(size):
    """The two bytes that FuzzInput.Size reads back as this size (largest 1100 or 1024)."""
    if -2 <= size <= 5:
        return struct.pack("<H", size + 2)
    return struct.pack("<H", 0x8000 + size)


def write(target, rows):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for index, data in enumerate(rows):
        with open(os.path.join(folder, "seed%02d" % index), "wb") as out:
            out.write(data)


def command_line_rows():
    # first, last, size, delimiter selector (odd: blank), text
    def row(first, last, size, text, delimiter=None):
        head = bytes([first + 1, last + 1]) + size_word(size)
        head += b"\x01" if delimiter is None else b"\x00" + delimiter
        return head + text
    return [
        row(2, 2, 256, b"a b c"),
        row(3, 3, 256, b"  a   b  "),
        row(1, 3, 256, b"a b c"),
        row(2, 1, 256, b"a b c"),
        row(1, 1, 256, b'"a b" c'),
        row(2, 2, 256, b'"a b"c d'),
        row(2, 2, 256, b'ab"c d" e'),
        row(1, 1, 256, b'"abc def'),
        row(1, 2, 256, b'"a" "b"'),
        row(3, 3, 4, b"prog.exe page.htm width=5&height=6"),
        row(3, 3, 1, b"prog.exe page.htm width=5&height=6"),
        row(3, 3, 1023, b'"C:\\My Files\\prog.exe" "my page.htm" "width=300 & height=200"'),
        row(2, 2, 256, b'a "'),
        row(1, 1, 256, b'"'),
        row(2, 2, 256, b"a\tb\tc", b"\t"),
    ]


def launch_option_rows():
    # name selector, output size, name text (custom names end at a newline), command line
    names = ["icon", "nomaximize", "width", "height", "resize", "topmost", "hidden",
             "region", "animate", "scrollbar"]

    def row(name, line, size=256):
        if name in names:
            head = bytes([names.index(name)])
        else:
            head = bytes([len(names)])
        head += size_word(size)
        if name not in names:
            head += name.encode() + b"\n"
        return head + line
    return [
        row("width", b"prog.exe page.htm width=640&HEIGHT=480&topmost=Yes"),
        row("hidden", b'prog.exe page.htm "width = 640 & hidden = on"'),
        row("width", b"prog.exe page.htm &width=640"),
        row("height", b"prog.exe page.htm width=640&&height=480"),
        row("width", b"prog.exe page.htm debug&width=640"),
        row("a", b"prog.exe page.htm a=b=c"),
        row("width", b'prog.exe page.htm "width=640'),
        row("width", b'prog.exe page.htm width="640"'),
        row("width", b'"C:\\Program Files\\x\\prog.exe" "my page.htm" width=640'),
        row("width", b"prog.exe page.htm width=123456", 4),
        row("icon", b"prog.exe page.htm icon=" + b"x" * 600),
        row("animate", b"prog.exe page.htm " + b"&".join(b"k%d=%d" % (i, i) for i in range(200))
            + b"&animate=1"),
        row("width", b"prog.exe page.htm width=99999999999&height=-2147483648"),
    ]


def path_rows():
    # code page selector (even: 1252), buffer size, folder text, newline, relative text
    def row(folder, relative, size=256, double_byte=False):
        return bytes([1 if double_byte else 0]) + size_word(size) + folder + b"\n" + relative
    return [
        row(b"C:\\Apps\\", b"page.htm"),
        row(b"C:\\Apps\\", b"\\\\page.htm"),
        row(b"C:\\Apps", b"\\page.htm"),
        row(b"C:\\Apps\\", b".page.htm"),
        row(b"C:\\Apps\\", b"./page.htm"),
        row(b"C:\\Apps\\", b"..\\page.htm"),
        row(b"C:\\Apps\\", b"C:\\Docs\\page.old.htm"),
        row(b"C:\\Apps\\", b"page.htm", 9),
        row(b"C:\\Apps\\", b"x" * 300, 256),
        row(b"C:\\\x83\\dir\\", b"\x83\\name.\x81.htm", 256, True),
        row(b"", b"readme"),
        row(b"C:", b"."),
    ]


def startup_path_rows():
    # code page selector, module path, newline, first argument, newline, icon option value
    def row(module, argument, icon=b"", double_byte=False):
        return bytes([1 if double_byte else 0]) + module + b"\n" + argument + b"\n" + icon
    return [
        row(b"C:\\Apps\\pop.exe", b"page.htm"),
        row(b"C:\\Apps\\pop.exe", b"help\\page.htm"),
        row(b"C:\\Apps\\pop.exe", b"page.old.htm", b"img\\my.ico"),
        row(b"C:\\pop.exe", b""),
        row(b"C:\\Apps\\pop.exe", b"x" * 255, b"y" * 255),
        row(b"C:\\" + b"d" * 250 + b"\\pop.exe", b"x" * 255),
        row(b"C:\\\x83\\pop.exe", b"\x83\\page.htm", b"", True),
    ]


def title_rows():
    # flags (1: code page 932, 2: repeat the units, 4: null title), output size,
    # an event (number selector, argument count, eight type selectors), UTF-16 units
    def row(text, size=512, flags=0, event=bytes([13, 1, 3, 0, 0, 0, 0, 0, 0, 0])):
        return (bytes([flags]) + size_word(size) + event +
                text.encode("utf-16-le", "surrogatepass"))
    return [
        row("Promo - Corvale"),
        row("a" * 600),
        row("x", 512, 2),
        row("\u65e5\u672c" * 300, 512, 1),           # two-byte characters across the cut
        row("a" + "\u3042" * 300, 512, 1),
        row("\u4e00 unrepresentable \u20ac", 64),
        row("\ud83d\ude00 pair", 16),
        row("before\u0000after", 512),
        row("", 512, 4),
        row("\u8868", 2, 1),
        row("x", 64, 0, bytes([5, 2, 2, 1, 0, 0, 0, 0, 0, 0])),   # 105 with its two arguments
        row("x", 64, 0, bytes([8, 1, 1, 0, 0, 0, 0, 0, 0, 0])),   # 108 with one argument short
        row("x", 64, 0, bytes([159, 2, 0, 0, 0, 0, 0, 0, 0, 0])), # 259
        row("x", 64, 0, bytes([150, 7, 0, 3, 1, 2, 0, 0, 0, 0])), # 250
    ]


if __name__ == "__main__":
    write("command_line", command_line_rows())
    write("launch_option", launch_option_rows())
    write("path_split", path_rows())
    write("document_path", startup_path_rows())
    write("title_conversion", title_rows())
