"""Reads the resources that the resource compiler wrote into its COFF object for the linker."""
import struct

from PeImage import PeFormatError, ResourceLeaves


def ObjectResources(path):
    with open(path, "rb") as f:
        data = f.read()
    (_, section_count, _, _, _, optional_size, _) = struct.unpack_from("<HHIIIHH", data, 0)
    for n in range(section_count):
        name, _, _, _, raw_offset = struct.unpack_from("<8sIIII", data, 20 + optional_size + 40 * n)
        if name.rstrip(b"\0") == b".rsrc":
            # Before linking, a data entry's address is its offset in the section: the linker's
            # relocation adds the section's address to it.
            return ResourceLeaves(data, raw_offset, lambda address: raw_offset + address)
    raise PeFormatError("no .rsrc section in %s" % path)
