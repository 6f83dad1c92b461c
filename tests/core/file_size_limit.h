#pragma once
// A file-size limit for the tests of failing writes (POSIX: RLIMIT_FSIZE).

#include <csignal>
#include <sys/resource.h>

namespace bw::test {

/// While alive, no file may grow beyond limit bytes: a write past it fails (EFBIG) in the
/// middle of the file, as on a full disk. Root is bound by this limit too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace bw::test
