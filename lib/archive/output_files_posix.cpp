// Native stand-in of the extraction file layer, for the tests: names are kept as bytes
// (Linux takes any), and the output folder may be written with backslashes.
#include "archive/output_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string NativePath(const std::string& folder, const OutputPath& path) {
    std::string native = folder;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    if (!native.empty() && native.back() != '/')
        native.push_back('/');
    return native + path.relative;
}

}  // namespace

MappedFile::~MappedFile() {
    if (data_)
        munmap(const_cast<unsigned char*>(data_), size_);
    if (file_ != -1)
        close(static_cast<int>(file_));
}

bool MappedFile::Open(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return false;
    file_ = fd;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    void* view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED)
        return false;
    data_ = static_cast<const unsigned char*>(view);
    size_ = static_cast<size_t>(info.st_size);
    return true;
}

bool CanNameOutputPath(const OutputPath&) {
    return true;
}

bool CreateOutputFolder(const std::string& folder, const OutputPath& path) {
    std::string native = NativePath(folder, path);
    if (mkdir(native.c_str(), 0755) == 0)
        return true;
    struct stat info {};
    return errno == EEXIST && lstat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

intptr_t CreateOutputFile(const std::string& folder, const OutputPath& path) {
    int fd = open(NativePath(folder, path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    return fd == -1 ? -1 : fd;
}

bool WriteOutputFile(intptr_t file, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(static_cast<int>(file), data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CloseOutputFile(intptr_t file) {
    return close(static_cast<int>(file)) == 0;
}

bool OutputPathExists(const std::string& folder, const OutputPath& path) {
    struct stat info {};
    return lstat(NativePath(folder, path).c_str(), &info) == 0;
}

bool RemoveOutputFile(const std::string& folder, const OutputPath& path) {
    return unlink(NativePath(folder, path).c_str()) == 0;
}

bool RemoveOutputFolder(const std::string& folder, const OutputPath& path) {
    return rmdir(NativePath(folder, path).c_str()) == 0;
}

bool MoveOutputPath(const std::string& folder, const OutputPath& from, const OutputPath& to) {
    // rename() would replace an existing file or empty folder; Windows' move does not.
    if (OutputPathExists(folder, to))
        return false;
    return rename(NativePath(folder, from).c_str(), NativePath(folder, to).c_str()) == 0;
}
