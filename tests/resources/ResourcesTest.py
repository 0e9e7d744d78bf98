"""Reads the built Morvane.exe back and checks its image headers, imports and every resource.

Usage: ResourcesTest.py EXE ARCH RESOURCE_OBJECT [unittest arguments], ARCH being x86 or amd64
and RESOURCE_OBJECT the resource compiler's output that the program was linked with.
"""
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ET
import zlib

sys.dont_write_bytecode = True  # keeps the source tree free of __pycache__
from PeImage import PeImage  # noqa: E402
from ResourceObject import ObjectResources  # noqa: E402

RT_ICON, RT_DIALOG, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 14, 16, 24
ENGLISH_US, RUSSIAN = 1033, 1049

# Set from the command line before the tests run.
EXE = None
ARCH = None
RESOURCE_OBJECT = None
IMAGE = None

# (width, height, colour count, planes, bits per pixel, bytes or None for the PNG, image id)
ICON_ENTRIES = [
    (48, 48, 16, 1, 4, 1640, 1), (32, 32, 16, 1, 4, 744, 2),
    (24, 24, 16, 1, 4, 488, 3), (16, 16, 16, 1, 4, 296, 4),
    (48, 48, 0, 1, 8, 3752, 5), (32, 32, 0, 1, 8, 2216, 6),
    (24, 24, 0, 1, 8, 1736, 7), (16, 16, 0, 1, 8, 1384, 8),
    (0, 0, 0, 1, 32, None, 9),
    (48, 48, 0, 1, 32, 9640, 10), (32, 32, 0, 1, 32, 4264, 11),
    (24, 24, 0, 1, 32, 2440, 12), (16, 16, 0, 1, 32, 1128, 13),
]

ARCHITECTURES = {
    "x86": {"machine": 0x14C, "magic": 0x10B},
    "amd64": {"machine": 0x8664, "magic": 0x20B},
}

# Windows' own DLLs that the program may import; anything else would have to ship beside it.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "ole32.dll",
               "oleaut32.dll", "advapi32.dll", "shell32.dll", "shlwapi.dll", "uxtheme.dll",
               "comdlg32.dll", "msvcrt.dll", "ucrtbase.dll", "version.dll"}


def Text(s):
    return s.encode("utf-16-le") + b"\0\0"


def ResourceTable():
    return {(r.kind, r.name): r for r in IMAGE.Resources()}


def Resource(kind, name):
    resources = ResourceTable()
    if (kind, name) not in resources:
        raise AssertionError("no resource of type %d with identifier %r" % (kind, name))
    return resources[kind, name].data


class ExecutableImage(unittest.TestCase):
    def test_is_a_windows_gui_program_for_the_build_architecture(self):
        expected = ARCHITECTURES[ARCH]
        self.assertEqual(IMAGE.machine, expected["machine"], "machine")
        self.assertEqual(IMAGE.magic, expected["magic"], "optional header magic")
        self.assertEqual(IMAGE.subsystem, 2, "subsystem (2 is the Windows GUI)")
        self.assertTrue(IMAGE.characteristics & 0x0002, "not marked executable")
        self.assertFalse(IMAGE.characteristics & 0x2000, "marked as a DLL")

    def test_imports_only_windows_own_dlls(self):
        dlls = [d.lower() for d in IMAGE.ImportedDlls()]
        self.assertIn("kernel32.dll", dlls)
        for dll in dlls:
            with self.subTest(dll=dll):
                self.assertNotRegex(dll, r"^lib(gcc|stdc\+\+|winpthread)",
                                    "a mingw run-time DLL would have to ship beside the program")
                self.assertTrue(dll in SYSTEM_DLLS or dll.startswith("api-ms-win-"),
                                "not one of Windows' own DLLs")


class ResourceInventory(unittest.TestCase):
    def test_holds_exactly_the_programs_resources_in_their_languages(self):
        expected = {(RT_ICON, n, RUSSIAN) for n in range(1, 14)}
        expected |= {(RT_DIALOG, 102, ENGLISH_US), (RT_GROUP_ICON, 128, RUSSIAN),
                     (RT_VERSION, 1, ENGLISH_US), (RT_MANIFEST, 1, ENGLISH_US)}
        found = [(r.kind, r.name, r.language) for r in IMAGE.Resources()]
        self.assertEqual(len(found), len(set(found)), "a resource appears twice")
        self.assertEqual(sorted(set(found) - expected, key=str), [], "unexpected resources")
        self.assertEqual(sorted(expected - set(found), key=str), [], "missing resources")

    def test_holds_the_compiled_resources_byte_for_byte(self):
        # Neither the linker nor anything done to the program after it changed a byte.
        compiled = {(r.kind, r.name, r.language): r.data for r in ObjectResources(RESOURCE_OBJECT)}
        found = {(r.kind, r.name, r.language): r.data for r in IMAGE.Resources()}
        self.assertEqual(sorted(found, key=str), sorted(compiled, key=str))
        for key, data in compiled.items():
            with self.subTest(resource=key):
                seen = found[key]
                first = next((i for i, (a, b) in enumerate(zip(seen, data)) if a != b),
                             min(len(seen), len(data)))
                self.assertTrue(seen == data, "%d bytes, compiled %d; first difference at %d"
                                % (len(seen), len(data), first))


class ReleaseImage(unittest.TestCase):
    """The shipped program: stripped, with its debug information in a file beside it."""

    def test_carries_no_debug_sections_and_no_symbols(self):
        self.assertEqual([n for n in IMAGE.SectionNames() if n.startswith(".debug")], [])
        self.assertEqual(IMAGE.symbol_count, 0, "symbol table entries")

    def test_links_to_its_debug_information_beside_it(self):
        # The link: the file's name, zero-ended and padded to 4 bytes, then the file's CRC-32.
        link = IMAGE.SectionBytes(".gnu_debuglink")
        name = link[:link.index(b"\0")].decode("ascii")
        (crc,) = struct.unpack_from("<I", link, Align(len(name) + 1))
        path = os.path.join(os.path.dirname(EXE), name)
        with open(path, "rb") as f:
            self.assertEqual(zlib.crc32(f.read()), crc, "%s is not the file the link names" % path)
        debug = PeImage(path)
        self.assertLessEqual({".debug_info", ".debug_line"}, set(debug.SectionNames()))
        self.assertGreater(debug.symbol_count, 0, "the symbols went with the strip")


class DialogTemplate(unittest.TestCase):
    def setUp(self):
        self.template = Resource(RT_DIALOG, 102)

    def test_template_is_the_128_byte_extended_layout_field_by_field(self):
        t = self.template
        self.assertEqual(len(t), 128)
        rows = [
            (0, "<H", 1, "template version"),
            (2, "<H", 0xFFFF, "signature"),
            (4, "<I", 0, "help context"),
            (8, "<I", 0x00040000, "extended style"),
            (12, "<I", 0x90C800C8, "style"),
            (16, "<H", 1, "control count"),
            (18, "<h", 0, "x"),
            (20, "<h", 0, "y"),
            (22, "<H", 320, "width"),
            (24, "<H", 60, "height"),
            (26, "<H", 0, "menu"),
            (28, "<H", 0, "window class"),
            (46, "<H", 8, "font point size"),
            (48, "<H", 0, "font weight"),
            (50, "<B", 0, "italic"),
            (51, "<B", 1, "character set"),
            (80, "<I", 0, "control help context"),
            (84, "<I", 0, "control extended style"),
            (88, "<I", 0x50010000, "control style"),
            (92, "<H", 7, "control x"),
            (94, "<H", 7, "control y"),
            (96, "<H", 306, "control width"),
            (98, "<H", 46, "control height"),
            (100, "<I", 1000, "control identifier"),
            (104, "<HH", (0xFFFF, 0x0080), "control class"),
            (126, "<H", 0, "creation data byte count"),
        ]
        for offset, layout, expected, field in rows:
            with self.subTest(field=field, offset=offset):
                value = struct.unpack_from(layout, t, offset)
                self.assertEqual(value if len(value) > 1 else value[0], expected)
        texts = [(30, "Morvane", "caption"), (52, "MS Shell Dlg", "font face"),
                 (108, "START...", "button text")]
        for offset, text, field in texts:
            with self.subTest(field=field, offset=offset):
                self.assertEqual(t[offset:offset + len(Text(text))], Text(text))
        self.assertEqual(t[78:80], b"\0\0", "padding before the control record")


class IconGroup(unittest.TestCase):
    def setUp(self):
        self.group = Resource(RT_GROUP_ICON, 128)

    def Entries(self):
        return [struct.unpack_from("<BBBBHHIH", self.group, 6 + 14 * n) for n in range(13)]

    def test_group_lists_13_entries_in_order_each_sized_as_its_image(self):
        self.assertEqual(len(self.group), 188)
        self.assertEqual(struct.unpack_from("<HHH", self.group, 0), (0, 1, 13))
        for n, (entry, expected) in enumerate(zip(self.Entries(), ICON_ENTRIES), start=1):
            with self.subTest(entry=n):
                width, height, colours, reserved, planes, bits, size, ident = entry
                self.assertEqual((width, height, colours, planes, bits, ident),
                                 expected[:5] + expected[6:])
                self.assertEqual(reserved, 0)
                self.assertEqual(size, len(Resource(RT_ICON, ident)),
                                 "byte count differs from the image resource")
                if expected[5] is not None:
                    self.assertEqual(size, expected[5])

    def test_bitmap_images_have_the_icon_image_form(self):
        for n, (width, _, _, _, bits, size, ident) in enumerate(ICON_ENTRIES, start=1):
            if width == 0:
                continue
            with self.subTest(entry=n):
                image = Resource(RT_ICON, ident)
                (header_size, w, h, planes, bit_count, compression, _, _, _, used,
                 _) = struct.unpack_from("<IiiHHIIiiII", image, 0)
                self.assertEqual((header_size, w, h, planes, bit_count, compression),
                                 (40, width, 2 * width, 1, bits, 0))
                table = 0 if bits == 32 else 1 << bits
                self.assertIn(used, (0, table), "colour table entries")
                stride = (bits * width + 31) // 32 * 4
                mask_stride = (width + 31) // 32 * 4
                self.assertEqual(len(image), 40 + 4 * table + (stride + mask_stride) * width)

    def test_32_bit_bitmaps_carry_alpha_that_agrees_with_the_mask(self):
        for n, (width, _, _, _, bits, _, ident) in enumerate(ICON_ENTRIES, start=1):
            if width == 0 or bits != 32:
                continue
            with self.subTest(entry=n):
                image = Resource(RT_ICON, ident)
                alphas = image[40 + 3:40 + 4 * width * width:4]
                self.assertIn(255, alphas, "no opaque pixel")
                self.assertIn(0, alphas, "no transparent pixel")
                mask_stride = (width + 31) // 32 * 4
                mask = image[40 + 4 * width * width:]
                for row in range(width):
                    for col in range(width):
                        hidden = mask[row * mask_stride + col // 8] >> (7 - col % 8) & 1
                        if hidden:
                            self.assertEqual(alphas[row * width + col], 0,
                                             "masked pixel %d,%d is not transparent"
                                             % (col, row))

    def test_256_pixel_image_is_a_complete_rgba_png(self):
        png = Resource(RT_ICON, 9)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        offset, chunks = 8, []
        while offset < len(png):
            (length,) = struct.unpack_from(">I", png, offset)
            kind = png[offset + 4:offset + 8]
            body = png[offset + 8:offset + 8 + length]
            (crc,) = struct.unpack_from(">I", png, offset + 8 + length)
            self.assertEqual(crc, zlib.crc32(kind + body) & 0xFFFFFFFF, kind)
            chunks.append((kind, body))
            offset += 12 + length
        self.assertEqual(offset, len(png), "trailing bytes after the last chunk")
        self.assertEqual(chunks[0][0], b"IHDR")
        self.assertEqual(struct.unpack(">IIBBBBB", chunks[0][1]), (256, 256, 8, 6, 0, 0, 0),
                         "256x256, 8 bits, RGBA, not interlaced")
        self.assertEqual(chunks[-1], (b"IEND", b""))
        pixels = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
        self.assertEqual(len(pixels), 256 * (1 + 256 * 4))


def Align(offset):
    return (offset + 3) & ~3


def VersionNode(data, offset):
    """(key, type, value bytes, children) of the node at offset, and the offset of its end.

    The node's length must end exactly at its value or its last child: it counts no padding.
    """
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = Align(key_end + 2)
    value_size = 2 * value_length if kind == 1 else value_length
    value = data[at:at + value_size]
    at += value_size
    children = []
    while Align(at) < end:
        child, at = VersionNode(data, Align(at))
        children.append(child)
    if at != end:
        raise AssertionError("node %r is %d bytes long but its contents end at %d"
                             % (key, length, at - offset))
    return (key, kind, value, children), end


class VersionBlock(unittest.TestCase):
    def setUp(self):
        data = Resource(RT_VERSION, 1)
        self.root, end = VersionNode(data, 0)
        self.assertEqual(end, len(data), "root length differs from the resource size")

    def test_fixed_part_gives_1_0_0_2(self):
        key, kind, value, _ = self.root
        self.assertEqual((key, kind, len(value)), ("VS_VERSION_INFO", 0, 52))
        fields = struct.unpack("<13I", value)
        expected = (0xFEEF04BD, 0x00010000, 0x00010000, 2, 0x00010000, 2,
                    0x3F, 0, 4, 1, 0, 0, 0)
        names = ("signature", "structure version", "file version high", "file version low",
                 "product version high", "product version low", "flags mask", "flags",
                 "operating system", "file type", "file subtype", "date high", "date low")
        for name, got, want in zip(names, fields, expected):
            with self.subTest(field=name):
                self.assertEqual(got, want)

    def test_string_table_and_translation_match(self):
        children = self.root[3]
        self.assertEqual([(c[0], c[1], c[2]) for c in children],
                         [("StringFileInfo", 1, b""), ("VarFileInfo", 1, b"")])
        tables = children[0][3]
        self.assertEqual([(t[0], t[1], t[2]) for t in tables], [("040904e4", 1, b"")])
        strings = tables[0][3]
        self.assertEqual([s[0] for s in strings],
                         ["CompanyName", "FileDescription", "FileVersion", "InternalName",
                          "LegalCopyright", "OriginalFilename", "ProductName",
                          "ProductVersion"])
        values = {}
        for key, kind, value, grandchildren in strings:
            with self.subTest(key=key):
                self.assertEqual((kind, grandchildren), (1, []))
                self.assertTrue(value.endswith(b"\0\0"), "value length misses the terminator")
                values[key] = value[:-2].decode("utf-16-le")
                self.assertNotIn("\0", values[key])
        for key in ("FileVersion", "ProductVersion"):
            self.assertEqual(values[key], "1.0.0.1", key)
        for key in ("InternalName", "OriginalFilename"):
            self.assertEqual(values[key], "Morvane.exe", key)
        for key in ("CompanyName", "FileDescription", "LegalCopyright", "ProductName"):
            with self.subTest(placeholder=key):
                self.assertTrue(values[key].startswith("TODO: <"), values[key])
                self.assertNotIn("Morvane", values[key])
        variables = children[1][3]
        self.assertEqual(variables, [("Translation", 0, struct.pack("<HH", 0x0409, 1252), [])])


MANIFEST_V1 = "{urn:schemas-microsoft-com:asm.v1}"
MANIFEST_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def Tree(element):
    """An element as (tag, attributes in document order, children); its text must be blank."""
    for text in (element.text, element.tail):
        if text and text.strip():
            raise AssertionError("text %r in %s" % (text, element.tag))
    return (element.tag, list(element.attrib.items()), [Tree(e) for e in element])


class Manifest(unittest.TestCase):
    def setUp(self):
        self.manifest = Resource(RT_MANIFEST, 1)

    def test_is_plain_utf8_without_declaration(self):
        self.assertFalse(self.manifest.startswith(b"\xef\xbb\xbf"), "byte-order mark")
        text = self.manifest.decode("utf-8")
        self.assertFalse(text.lstrip().startswith("<?xml"), "XML declaration")
        self.assertTrue(text.startswith("<assembly "))

    def test_holds_the_execution_level_and_the_common_controls_dependency_only(self):
        identity = [("type", "win32"), ("name", "Microsoft.Windows.Common-Controls"),
                    ("version", "6.0.0.0"), ("processorArchitecture", ARCH),
                    ("publicKeyToken", "6595b64144ccf1df"), ("language", "*")]
        level = [("level", "asInvoker"), ("uiAccess", "false")]
        expected = (MANIFEST_V1 + "assembly", [("manifestVersion", "1.0")], [
            (MANIFEST_V3 + "trustInfo", [], [
                (MANIFEST_V3 + "security", [], [
                    (MANIFEST_V3 + "requestedPrivileges", [], [
                        (MANIFEST_V3 + "requestedExecutionLevel", level, [])])])]),
            (MANIFEST_V1 + "dependency", [], [
                (MANIFEST_V1 + "dependentAssembly", [], [
                    (MANIFEST_V1 + "assemblyIdentity", identity, [])])])])
        self.assertEqual(Tree(ET.fromstring(self.manifest)), expected)
        # The parser drops namespace declarations, so their place is checked in the text.
        text = self.manifest.decode("utf-8")
        self.assertRegex(text, r'^<assembly xmlns="urn:schemas-microsoft-com:asm.v1" '
                               r'manifestVersion="1.0">')
        self.assertRegex(text, r'<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">')
        self.assertEqual(text.count("xmlns"), 2, "other namespace declarations")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[2] not in ARCHITECTURES:
        sys.exit(__doc__)
    EXE, ARCH, RESOURCE_OBJECT = sys.argv[1:4]
    IMAGE = PeImage(EXE)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
