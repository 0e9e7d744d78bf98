"""Reads the headers, sections, imports and resource tree of a PE executable, 32- or 64-bit."""
import struct

PE32_MAGIC = 0x10B
PE32_PLUS_MAGIC = 0x20B
IMPORT_DIRECTORY = 1
RESOURCE_DIRECTORY = 2


class PeFormatError(Exception):
    pass


class Resource:
    """One leaf of the resource tree: type, name and language with the bytes it holds."""

    def __init__(self, kind, name, language, data):
        self.kind = kind
        self.name = name
        self.language = language
        self.data = data

    def __repr__(self):
        return "Resource(%r, %r, %d, %d bytes)" % (self.kind, self.name, self.language,
                                                    len(self.data))


class PeImage:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise PeFormatError("no MZ header")
        (pe_offset,) = self.Unpack("<I", 0x3C)
        if self.data[pe_offset:pe_offset + 4] != b"PE\0\0":
            raise PeFormatError("no PE signature")
        coff = pe_offset + 4
        (self.machine, section_count, _, symbol_table, self.symbol_count, optional_size,
         self.characteristics) = self.Unpack("<HHIIIHH", coff)
        # Names longer than 8 bytes (".debug_info") are "/offset" into the string table, which
        # follows the 18-byte symbol records.
        strings = symbol_table + 18 * self.symbol_count
        optional = coff + 20
        (self.magic,) = self.Unpack("<H", optional)
        if self.magic == PE32_MAGIC:
            (self.subsystem,) = self.Unpack("<H", optional + 68)
            directories = optional + 96
        elif self.magic == PE32_PLUS_MAGIC:
            (self.subsystem,) = self.Unpack("<H", optional + 68)
            directories = optional + 112
        else:
            raise PeFormatError("unknown optional header magic 0x%X" % self.magic)
        (directory_count,) = self.Unpack("<I", directories - 4)
        self.directories = [self.Unpack("<II", directories + 8 * n)
                            for n in range(directory_count)]
        self.sections = []
        table = optional + optional_size
        for n in range(section_count):
            name, virtual_size, rva, raw_size, raw_offset = struct.unpack_from(
                "<8sIIII", self.data, table + 40 * n)
            name = name.rstrip(b"\0")
            if name.startswith(b"/") and symbol_table:
                at = strings + int(name[1:])
                name = self.data[at:self.data.index(b"\0", at)]
            self.sections.append((name.decode("ascii"), rva,
                                  max(virtual_size, raw_size), raw_offset, raw_size))

    def Unpack(self, layout, offset):
        return struct.unpack_from(layout, self.data, offset)

    def Offset(self, rva):
        """File offset of a relative virtual address that lies in a section's raw data."""
        for _, start, size, raw_offset, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw_offset + rva - start
        raise PeFormatError("address 0x%X lies in no section" % rva)

    def SectionNames(self):
        return [section[0] for section in self.sections]

    def SectionBytes(self, name):
        """The raw bytes of the named section as the file holds them, padding included."""
        for section_name, _, _, raw_offset, raw_size in self.sections:
            if section_name == name:
                return self.data[raw_offset:raw_offset + raw_size]
        raise PeFormatError("no section %s" % name)

    def CString(self, rva):
        offset = self.Offset(rva)
        return self.data[offset:self.data.index(b"\0", offset)].decode("ascii")

    def ImportedDlls(self):
        rva, size = self.directories[IMPORT_DIRECTORY]
        dlls = []
        if not size:
            return dlls
        entry = rva
        while True:
            lookup, _, _, name, thunks = self.Unpack("<IIIII", self.Offset(entry))
            if not (lookup or name or thunks):
                return dlls
            dlls.append(self.CString(name))
            entry += 20

    def Resources(self):
        """Every leaf of the resource tree, in the tree's order."""
        root, size = self.directories[RESOURCE_DIRECTORY]
        if not size:
            return []
        return ResourceLeaves(self.data, self.Offset(root), self.Offset)


def ResourceLeaves(data, base, data_offset):
    """The leaves of the resource tree that starts at file offset base.

    data_offset gives the file offset of the bytes that a data entry's address points at. Types
    and names are integers, or strings for named entries.
    """
    def Unpack(layout, offset):
        return struct.unpack_from(layout, data, offset)

    def Entries(offset):
        named, numbered = Unpack("<HH", base + offset + 12)
        for n in range(named + numbered):
            key, target = Unpack("<II", base + offset + 16 + 8 * n)
            if key & 0x80000000:
                at = base + (key & 0x7FFFFFFF)
                (length,) = Unpack("<H", at)
                key = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield key, target

    def Subdirectory(target):
        if not target & 0x80000000:
            raise PeFormatError("resource leaf where a directory belongs")
        return target & 0x7FFFFFFF

    leaves = []
    for kind, names in Entries(0):
        for name, languages in Entries(Subdirectory(names)):
            for language, leaf in Entries(Subdirectory(languages)):
                if leaf & 0x80000000:
                    raise PeFormatError("resource directory below the language level")
                address, size, _, _ = Unpack("<IIII", base + leaf)
                at = data_offset(address)
                if at + size > len(data):
                    raise PeFormatError("%d bytes at 0x%X run past the file" % (size, address))
                leaves.append(Resource(kind, name, language, data[at:at + size]))
    return leaves
