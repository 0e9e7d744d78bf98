// The file name of one frame: the burst's UTC start time and the frame index.
#include "FrameFileName.h"

namespace {
const wchar_t FRAME_FILE_FORMAT[] = L"Velkor_%d%02d%02d_%02d%02d%02d_%03d.raw";
}

CString FrameFileName(const SYSTEMTIME& startUtc, int frameIndex)
{
    CString name;
    name.Format(FRAME_FILE_FORMAT, int{startUtc.wYear}, int{startUtc.wMonth}, int{startUtc.wDay},
        int{startUtc.wHour}, int{startUtc.wMinute}, int{startUtc.wSecond}, frameIndex);
    return name;
}
