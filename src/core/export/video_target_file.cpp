#include "core/export/video_target_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform/file_identity.h"

namespace wq {

VideoTargetFile OpenVideoTarget(const std::string& file_name, const std::string& protected_path) {
  VideoTargetFile target;
  const auto fail = [&](std::uint32_t code, AviCause cause, int system_error = 0) {
    target.error = AviError{cause, code, system_error};
    return target;
  };
  if (file_name.empty()) return fail(avierr::kFileOpen, AviCause::NoFileName);

  struct stat st {};
  const bool exists = ::lstat(file_name.c_str(), &st) == 0;
  if (exists && !S_ISLNK(st.st_mode)) {
    // What may not be replaced: a read-only file (also one that root could
    // write), a block device, a pipe or a socket.
    const bool read_only =
        S_ISREG(st.st_mode) && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                                ::access(file_name.c_str(), W_OK) != 0);
    if (read_only || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
      return fail(0, AviCause::TargetRefused);
  }
  // The open recording is never deleted or written, whatever the spelling.
  if (!protected_path.empty() && SameFile(file_name, protected_path))
    return fail(avierr::kFileOpen, AviCause::TargetIsRecording);
  if (exists && S_ISDIR(st.st_mode))
    return fail(avierr::kFileOpen, AviCause::TargetIsFolder, EISDIR);

  int flags = O_WRONLY | O_CLOEXEC;
  if (exists && S_ISCHR(st.st_mode)) {
    // A character device (/dev/null ...) is written as it is.
  } else {
    if (exists && ::unlink(file_name.c_str()) != 0)
      return fail(avierr::kFileOpen, AviCause::CannotReplace, errno);
    flags |= O_CREAT | O_EXCL;
  }
  target.fd = ::open(file_name.c_str(), flags, 0666);
  if (target.fd < 0) {
    const int error = errno;
    if (error == ENOMEM) return fail(avierr::kMemory, AviCause::OutOfMemory, error);
    return fail(avierr::kFileOpen, AviCause::CannotCreate, error);
  }
  return target;
}

}  // namespace wq
