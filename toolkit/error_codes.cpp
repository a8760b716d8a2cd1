/*
 * Translates the host's errno values into the programs' own failure codes through a fixed table.
 * Several errno values may share one code, so the errno cannot be recovered from the result.
 */
#include "error_codes.h"

#include <cerrno>

namespace pt {

namespace {
struct ErrnoCode {
  int err;
  int code;
};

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

// The first matching row wins. An errno without a row, 0 included, comes out as kIoError, so call
// this only after a failure. EISDIR, for one, gives 75.
int code_for_errno(int err) {
  for (const auto& e : kErrnoCodes)
    if (e.err == err) return e.code;
  return code::kIoError;
}

}  // namespace pt
