// The failure codes the programs tell apart, and how host errors map onto them.
#pragma once

#include <string>

#include "toolkit/text/location.h"

namespace pt::code {

inline constexpr int kInvalidArgument = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileNotFound = 53;
inline constexpr int kIoError = 57;
inline constexpr int kFileExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;

}  // namespace pt::code

namespace pt {

// The code for an errno value of a failed file operation (the one mapping table).
int code_for_errno(int err);

// The message shown for a failure code, without " - PRESS RETURN": the
// table's words, or "ERROR n @ LINE m" with the step's number.
std::string error_message_for(int code, Location loc);

}  // namespace pt
