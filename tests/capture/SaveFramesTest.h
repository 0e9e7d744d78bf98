// Fixture for the frame file writer: a burst in memory and a fresh working directory.
#pragma once

#include "SaveFrames.h"
#include "TempWorkingDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SaveFramesTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The parent of the working directory; the system's temporary directory unless overridden.
    virtual std::wstring Parent() const { return TempWorkingDirectory::SystemTemp(); }

    // Buffers of bufferSize patterned bytes, with byte counts from countOf.
    void FillBurst(UINT32 bufferSize, const std::function<UINT32(int frame)>& countOf);
    static BYTE Pattern(int frame, UINT32 offset) { return static_cast<BYTE>(frame * 7 + offset * 3); }

    // The file holds frame k's byte count of bytes from its buffer, and nothing else.
    ::testing::AssertionResult HoldsFrame(const std::wstring& name, int frame) const;
    // Opening it alone succeeds, so nothing holds it open.
    static ::testing::AssertionResult IsClosed(const std::wstring& name);
    static std::optional<std::vector<BYTE>> ReadWholeFile(const std::wstring& name);
    static bool Exists(const std::wstring& name);

    std::unique_ptr<TempWorkingDirectory> m_dir;
    FrameSet m_frames;
    StepCode m_step = 0;
};
