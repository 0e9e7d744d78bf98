// The simulated device's test pattern, for the server and for tests that check frame bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Frames are 8-bit grey images stored row by row, width bytes per row, no padding.
// Byte (x, y) of the frame numbered n is (x + y + n) & 0xFF: the one place of the formula.
inline std::uint8_t FramePatternByte(std::uint64_t x, std::uint64_t y, std::uint64_t frameNumber)
{
    return static_cast<std::uint8_t>((x + y + frameNumber) & 0xFF);
}

// The byte at a file or buffer offset of a frame of the given width.
inline std::uint8_t FramePatternByteAt(
    std::uint64_t offset, std::uint32_t width, std::uint64_t frameNumber)
{
    if (width == 0)
        return 0;  // a zero-width frame has no bytes
    return FramePatternByte(offset % width, offset / width, frameNumber);
}

// Writes the first count bytes of the frame.
inline void FillFramePattern(
    std::uint8_t* bytes, std::size_t count, std::uint32_t width, std::uint64_t frameNumber)
{
    if (width == 0)
        return;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = FramePatternByte(x, y, frameNumber);
        if (++x == width) {
            x = 0;
            ++y;
        }
    }
}

// The offset of the first byte that differs from the frame's pattern, or count when all match.
inline std::size_t FirstPatternMismatch(
    const std::uint8_t* bytes, std::size_t count, std::uint32_t width, std::uint64_t frameNumber)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != FramePatternByteAt(i, width, frameNumber))
            return i;
    }
    return count;
}
