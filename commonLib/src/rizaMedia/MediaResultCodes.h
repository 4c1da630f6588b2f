// Result codes of the media plug-in's exports, and the codes of its XML access layer.
#pragma once

#include <cstdint>

namespace media {

// Exports and their readers and writers.
constexpr uint32_t kDone = 0;
constexpr uint32_t kFailure = 1;
constexpr uint32_t kParameterError = 6;
constexpr uint32_t kNoMemory = 7;
constexpr uint32_t kUnreadable = 8;  // also: not exactly one zeph:param_set, an inconsistent record
constexpr uint32_t kBufferTooSmall = 9;
constexpr uint32_t kMissing = 10;
constexpr uint32_t kEmpty = 11;
constexpr uint32_t kNotWritten = 3003;
constexpr uint32_t kReceivedNotWritten = 3001;  // a file the printer sent cannot be written
constexpr uint32_t kNoSuchFile = 3009;          // the printer holds no such file
constexpr uint32_t kNotXml = 3001;         // an MIT map or HMI file that cannot be opened as XML
constexpr uint32_t kNotLaidOut = 3002;     // an MIT file that cannot be sized, read or laid out

// The XML access layer (besides 0, 1 and the parser's own codes).
constexpr unsigned int kNullArgument = 2;
constexpr unsigned int kNotFound = 4;

}  // namespace media
