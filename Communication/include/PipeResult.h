// Result of the last operation of a pipe end.
#pragma once

#include <cstdint>
#include <limits>

using PIPE_RESULT = int32_t;

constexpr PIPE_RESULT PIPE_RESULT_SUCCESS = 0;
constexpr PIPE_RESULT PIPE_RESULT_NO_MEMORY = -2;           // ENOMEM
constexpr PIPE_RESULT PIPE_RESULT_NOT_OPEN = -6;            // not created or not open, or buffer size 0
constexpr PIPE_RESULT PIPE_RESULT_ALREADY_OPEN = -9;
constexpr PIPE_RESULT PIPE_RESULT_IO_FAILED = -10;          // also a peer that closed its end
constexpr PIPE_RESULT PIPE_RESULT_BUSY = -12;               // ETXTBSY
constexpr PIPE_RESULT PIPE_RESULT_INVALID_PARAMETER = -13;
constexpr PIPE_RESULT PIPE_RESULT_ACCESS_DENIED = -14;      // also a file that is not our FIFO
constexpr PIPE_RESULT PIPE_RESULT_EMPTY_PATH = -15;
constexpr PIPE_RESULT PIPE_RESULT_NOT_FOUND = -16;          // ENOENT
constexpr PIPE_RESULT PIPE_RESULT_TOO_LARGE = -17;          // the bytes do not fit the receive buffer
constexpr PIPE_RESULT PIPE_RESULT_OTHER = std::numeric_limits<int32_t>::min();
