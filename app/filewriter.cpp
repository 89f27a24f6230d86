#include "app/filewriter.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nocturo {

namespace {

// ---- Files a signal removes ---------------------------------------------
//
// A fixed table of name pointers the handler reads without locking or
// allocating. Names are only freed by ordinary code, after their slot is
// cleared and only while no handler runs; a handler that has begun ends the
// program, so a thread that finds one running waits for that end.

constexpr std::size_t kSlots = 200000;  // a full series of 100000 frames, and more
std::array<std::atomic<char*>, kSlots> slots{};
std::atomic<std::size_t> slotsUsed{0};
std::atomic<bool> dying{false};

std::mutex registryMutex;  // ordinary code only
std::vector<int> freeSlots;
int liveSlots = 0;

constexpr std::array<int, 3> kCleanupSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, kCleanupSignals.size()> previousActions{};
struct sigaction previousFileSize {};

extern "C" void removeFilesAndDie(int signal) {
    dying.store(true);
    const std::size_t used = slotsUsed.load();
    for (std::size_t i = 0; i < used; ++i) {
        if (const char* name = slots[i].load()) ::unlink(name);
    }
    // SA_RESETHAND gave the signal back its default action, and SA_NODEFER
    // lets it be delivered at once: the program ends with the usual status.
    ::raise(signal);
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = removeFilesAndDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
        ::sigaction(kCleanupSignals[i], nullptr, &previousActions[i]);
        // A signal the program was told to ignore (nohup) stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        ::sigaction(kCleanupSignals[i], &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previousFileSize);
}

void restoreHandlers() {
    for (std::size_t i = 0; i < kCleanupSignals.size(); ++i) {
        ::sigaction(kCleanupSignals[i], &previousActions[i], nullptr);
    }
    ::sigaction(SIGXFSZ, &previousFileSize, nullptr);
}

// Holds the cleanup signals off in this thread while a name and the file it
// stands for change together.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

void releaseName(char* name) {
    if (name == nullptr) return;
    // A handler that began may still read the name: it ends the program.
    while (dying.load()) ::pause();
    std::free(name);
}

// A slot holding name, or -1 when the table is full.
int registerName(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex);
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else if (slotsUsed.load() < kSlots) {
        slot = static_cast<int>(slotsUsed.load());
    } else {
        return -1;
    }
    char* copy = ::strdup(name.c_str());
    if (copy == nullptr) {
        freeSlots.push_back(slot);
        return -1;
    }
    if (liveSlots++ == 0) installHandlers();
    slots[static_cast<std::size_t>(slot)].store(copy);
    if (static_cast<std::size_t>(slot) >= slotsUsed.load()) slotsUsed.store(static_cast<std::size_t>(slot) + 1);
    return slot;
}

// Points the slot at another name (a temporary renamed to its target).
bool renameSlot(int slot, const std::string& name) {
    char* copy = ::strdup(name.c_str());
    if (copy == nullptr) return false;
    releaseName(slots[static_cast<std::size_t>(slot)].exchange(copy));
    return true;
}

void unregisterSlot(int slot) {
    if (slot < 0) return;
    releaseName(slots[static_cast<std::size_t>(slot)].exchange(nullptr));
    std::lock_guard<std::mutex> lock(registryMutex);
    freeSlots.push_back(slot);
    if (--liveSlots == 0) restoreHandlers();
}

// ---- Faults for tests ------------------------------------------------------

std::mutex faultMutex;
FileFault fault;
std::array<int, 4> stepCounts{};

// errno to fail the step with, or 0.
int injectedFault(FileStep step) {
    int signal = 0;
    {
        std::lock_guard<std::mutex> lock(faultMutex);
        if (fault.nth <= 0) return 0;
        const auto index = static_cast<std::size_t>(step);
        if (++stepCounts[index] != fault.nth || fault.step != step) return 0;
        if (fault.signal == 0) return fault.error;
        signal = fault.signal;
    }
    // Delivered here even where the step holds the signals off.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    return 0;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a symlink at the name (a chain of them, a dangling one too) to the
// name of the file it leads to.
std::string followLinks(const std::string& path) {
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(name.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0) return name;
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        name = target.front() == '/' ? target : folderOf(name) + "/" + target;
    }
    return name;
}

// Whether an existing file may not be written (root may write anything, so
// the mode is asked too).
bool readOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string because(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

// The mode a new file gets. The kernel tells the umask without changing it;
// only where it does not is it set and put back.
mode_t newFileMode() {
    mode_t mask = 0;
    bool known = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int value = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                known = true;
                break;
            }
        }
        std::fclose(status);
    }
    if (!known) {
        mask = ::umask(0);
        ::umask(mask);
    }
    return static_cast<mode_t>(0666 & ~mask & 0777);
}

constexpr std::size_t kBufferSize = 256 * 1024;

}  // namespace

void setFileFaultForTesting(const FileFault& f) {
    std::lock_guard<std::mutex> lock(faultMutex);
    fault = f;
    stepCounts = {};
}

bool checkOutputPath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "cannot write an empty file name";
        return false;
    }
    const std::string target = followLinks(path);
    const std::string folder = folderOf(target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = because(path, std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = because(path, std::strerror(ENOTDIR));
        return false;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = because(path, std::strerror(errno));
        return false;
    }
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (baseName(target).empty() || (nameMax > 0 && static_cast<long>(baseName(target).size()) > nameMax)) {
        error = because(path, std::strerror(baseName(target).empty() ? EISDIR : ENAMETOOLONG));
        return false;
    }
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = because(path, "a folder has that name");
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = because(path, "it is not a regular file");
            return false;
        }
        if (readOnly(target, st)) {
            error = because(path, "the file is read-only");
            return false;
        }
    }
    return true;
}

std::string resolvedOutputPath(const std::string& path) {
    const std::string target = followLinks(path);
    char* real = ::realpath(folderOf(target).c_str(), nullptr);
    if (real == nullptr) return target;
    std::string resolved = real;
    std::free(real);
    if (resolved != "/") resolved += '/';
    return resolved + baseName(target);
}

FileWriter::~FileWriter() { discard(); }

bool FileWriter::fail(std::string& error, int code) {
    error = because(path_, std::strerror(code != 0 ? code : EIO));
    discard();
    return false;
}

bool FileWriter::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    if (!checkOutputPath(path, error)) return false;
    target_ = followLinks(path);
    // An existing file keeps its mode; a new one gets what the umask allows.
    mode_t mode = newFileMode();
    if (struct stat st {}; ::stat(target_.c_str(), &st) == 0) mode = st.st_mode & 07777;

    std::string name = folderOf(target_) + "/.nocturo-XXXXXX";
    {
        SignalsHeld held;
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0) return fail(error, errno);
        temporary_ = name;
        slot_ = registerName(temporary_);
    }
    if (slot_ < 0) return fail(error, ENFILE);
    if (::fchmod(fd_, mode) != 0) return fail(error, errno);
    buffer_.reserve(kBufferSize);
    finished_ = false;
    placed_ = false;
    return true;
}

bool FileWriter::drain(std::string& error) {
    const char* data = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        if (const int injected = injectedFault(FileStep::Write)) return fail(error, injected);
        const ssize_t n = ::write(fd_, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(error, errno);
        }
        if (n == 0) return fail(error, ENOSPC);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool FileWriter::write(const void* data, std::size_t size, std::string& error) {
    if (fd_ < 0 || finished_) {
        error = because(path_, "the file is not open");
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t take = size < room ? size : room;
        buffer_.insert(buffer_.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
        if (buffer_.size() == kBufferSize && !drain(error)) return false;
    }
    return true;
}

bool FileWriter::finish(std::string& error) {
    if (fd_ < 0 || finished_) {
        error = because(path_, "the file is not open");
        return false;
    }
    if (const int injected = injectedFault(FileStep::Flush)) return fail(error, injected);
    if (!drain(error)) return false;
    if (const int injected = injectedFault(FileStep::Sync)) return fail(error, injected);
    if (::fsync(fd_) != 0) return fail(error, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(error, errno);
    buffer_ = {};
    finished_ = true;
    return true;
}

bool FileWriter::place(std::string& error) {
    if (!finished_ || placed_) {
        error = because(path_, "the file is not finished");
        return false;
    }
    SignalsHeld held;
    if (const int injected = injectedFault(FileStep::Rename)) return fail(error, injected);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(error, errno);
    placed_ = true;
    // The new name on disk too; the file's bytes already are.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    if (!renameSlot(slot_, target_)) {
        // Without a name to remove on a signal the file is kept now.
        keep();
    }
    temporary_.clear();
    return true;
}

void FileWriter::keep() {
    if (!placed_) return;
    unregisterSlot(slot_);
    slot_ = -1;
    placed_ = false;
    finished_ = false;
    target_.clear();
}

void FileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    {
        SignalsHeld held;
        if (placed_) {
            ::unlink(target_.c_str());
        } else if (!temporary_.empty()) {
            ::unlink(temporary_.c_str());
        }
        unregisterSlot(slot_);
    }
    slot_ = -1;
    temporary_.clear();
    placed_ = false;
    finished_ = false;
    buffer_ = {};
}

bool FileWriter::commit(std::string& error) {
    if (!finish(error) || !place(error)) return false;
    keep();
    return true;
}

bool placeAll(const std::vector<FileWriter*>& files, std::string& error) {
    for (FileWriter* file : files) {
        if (!file->place(error)) {
            for (FileWriter* other : files) other->discard();
            return false;
        }
    }
    for (FileWriter* file : files) file->keep();
    return true;
}

}  // namespace nocturo
