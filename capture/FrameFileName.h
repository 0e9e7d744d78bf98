// The name of frame k's file in a burst that began saving at the given UTC time.
#pragma once

#include "CString.h"

#include <windows.h>

CString FrameFileName(const SYSTEMTIME& startUtc, int frameIndex);
