// How far the capture or the save got: the steps that an operation stores in the caller's
// StepCode as it proceeds and, on failure, the one that failed (shown to the user).
#pragma once

#include <cstdint>

using StepCode = std::int32_t;

// Stored by the START handler before each operation.
constexpr StepCode STEP_NOT_BEGUN = 0;

// The capture's steps.
constexpr StepCode STEP_CREATE_ENUMERATOR = 1;
constexpr StepCode STEP_COUNT_DEVICES = 2;
constexpr StepCode STEP_CHOOSE_DEVICE = 3;
constexpr StepCode STEP_CREATE_DEVICE = 4;
constexpr StepCode STEP_QUERY_FRAME_CAPTURE = 5;
constexpr StepCode STEP_GET_FRAME_FORMAT = 6;
constexpr StepCode STEP_ALLOCATE_BUFFERS = 7;  // stored only when an allocation fails
constexpr StepCode STEP_GET_START_POSITION = 8;
constexpr StepCode STEP_READ_FRAME = 9;
constexpr StepCode STEP_CHECK_FRAME_NUMBER = 10;

// Left by an operation that completed, the capture and the save alike.
constexpr StepCode STEP_COMPLETED = 999;

// The save's steps; each per-frame step adds the frame index, 0 to FRAME_COUNT - 1.
constexpr StepCode STEP_SAVE_BEGUN = 1000;
constexpr StepCode STEP_CREATE_FILE = 2000;
constexpr StepCode STEP_WRITE_FILE = 3000;
constexpr StepCode STEP_CHECK_WRITTEN = 4000;
constexpr StepCode STEP_CLOSE_FILE = 5000;
