/*
 * Turns the errno of a failed call into one of the programs' codes, and a code into the words
 * shown for it. Both are first-match searches through a constant table with a fallback, so an
 * unlisted value still gets an answer.
 */
#include "toolkit/text/error_codes.h"

#include <cerrno>

#include "toolkit/text/numbers.h"

namespace pt {

namespace {
struct ErrnoCode {
  int err;
  int code;
};

// Several errno values may share a code, so there is no way back from code to errno: ENOSPC,
// EDQUOT and EFBIG all give kDiskFull.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, code::kFileNotFound},      {EISDIR, code::kPathFileAccess},
    {EACCES, code::kPathFileAccess},    {EPERM, code::kPathFileAccess},
    {EROFS, code::kPathFileAccess},     {ETXTBSY, code::kPathFileAccess},
    {ENOTDIR, code::kPathNotFound},     {ELOOP, code::kPathNotFound},
    {ENOSPC, code::kDiskFull},          {EDQUOT, code::kDiskFull},
    {EFBIG, code::kDiskFull},           {EIO, code::kIoError},
    {ENAMETOOLONG, code::kBadFileName}, {EINVAL, code::kBadFileName},
    {EMFILE, code::kTooManyFiles},      {ENFILE, code::kTooManyFiles},
    {ENOMEM, code::kOutOfMemory},       {ENXIO, code::kDeviceUnavailable},
    {ENODEV, code::kDeviceUnavailable}, {EBUSY, code::kDeviceUnavailable},
    {ENOMEDIUM, code::kDiskNotReady},   {EAGAIN, code::kDeviceTimeout},
    {ETIMEDOUT, code::kDeviceTimeout},  {EEXIST, code::kFileExists},
};
}  // namespace

int code_for_errno(int err) {
  for (const auto& e : kErrnoCodes)
    if (e.err == err) return e.code;
  return code::kIoError;
}

namespace {
struct CodeMessage {
  int code;
  const char* message;
};
// A code without a row gets the numbered form: ENOMEM maps to 7, which has none, while ENOSPC maps
// to 61 and reads DISK FULL.
constexpr CodeMessage kMessages[] = {
    {24, "DEVICE TIMEOUT"},   {25, "DEVICE FAULT"},           {27, "PRINTER FAULT"},
    {53, "FILE NOT FOUND"},   {57, "DISK I/O ERROR"},         {58, "FILE EXISTS"},
    {61, "DISK FULL"},        {68, "DEVICE IS UNAVAILABLE."}, {71, "DISK NOT READY"},
    {72, "DISK MEDIA ERROR"}, {75, "PATH/FILE ACCESS ERROR"}, {76, "PATH NOT FOUND"},
};
}  // namespace

std::string error_message_for(int code, Location loc) {
  for (const auto& m : kMessages)
    if (m.code == code) return m.message;
  return "ERROR" + number_text(static_cast<float>(code)) + " @ LINE " +
         number_text(static_cast<float>(location_number(loc)));
}

}  // namespace pt
