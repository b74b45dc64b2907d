// Data-directory files: O_NOFOLLOW and O_NONBLOCK on every open, fstat before any byte.
#include "platform/storage/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// What is wrong with the file at `path` that open() refused or fstat() showed.
std::string Refusal(const std::string& path, int err) {
    struct stat st {};
    bool exists = lstat(path.c_str(), &st) == 0;
    if (err == ELOOP || (exists && S_ISLNK(st.st_mode)))
        return path + " is a symbolic link, refused";
    if (exists && !S_ISREG(st.st_mode)) return path + " is not a regular file, refused";
    return path + ": " + std::strerror(err);
}

bool IsRegular(int fd, const std::string& path, std::string& error) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file, refused";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text, const std::string& path, std::string& error) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = path + ": " + std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::optional<std::string> DataFile::Read(const std::string& path, std::string& error,
                                          std::size_t maxBytes) {
    error.clear();
    Fd f{open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno != ENOENT) error = Refusal(path, errno);
        return std::nullopt;
    }
    if (!IsRegular(f.fd, path, error)) return std::nullopt;
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            error = path + " is longer than " + std::to_string(maxBytes) + " bytes, refused";
            return std::nullopt;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

bool DataFile::Append(const std::string& path, const std::string& text, std::string& error) {
    error.clear();
    Fd f{open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
              0644)};
    if (f.fd < 0) {
        error = Refusal(path, errno);
        return false;
    }
    return IsRegular(f.fd, path, error) && WriteAll(f.fd, text, path, error);
}

bool DataFile::Replace(const std::string& path, const std::string& text, std::string& error) {
    error.clear();
    std::string tmp = path + ".tmp";
    struct stat st {};
    if (lstat(tmp.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = tmp + (S_ISLNK(st.st_mode) ? " is a symbolic link, refused"
                                               : " is not a regular file, refused");
            return false;
        }
        unlink(tmp.c_str());  // left by a write that was cut short
    }
    Fd f{
        open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)};
    if (f.fd < 0) {
        error = Refusal(tmp, errno);
        return false;
    }
    bool ok = WriteAll(f.fd, text, tmp, error);
    if (ok && fsync(f.fd) != 0) {
        error = tmp + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(tmp.c_str());
    return ok;
}

bool DataFile::PlainDirectory(const std::string& dir, std::string& error, bool create) {
    error.clear();
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = dir + ": " + std::strerror(errno);
            return false;
        }
        if (!create) return true;
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
            error = dir + ": " + std::strerror(errno);
            return false;
        }
        if (lstat(dir.c_str(), &st) != 0) {
            error = dir + ": " + std::strerror(errno);
            return false;
        }
    }
    if (S_ISLNK(st.st_mode)) {
        error = dir + " is a symbolic link, refused";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = dir + " is not a directory, refused";
        return false;
    }
    return true;
}
