// The one way the program writes a file. The bytes go to a temporary file
// with a short name beside the target (".nocturo-XXXXXX", so that no target
// name is too long for it); every write, the final flush, the fsync and the
// close are checked, and only then is the temporary renamed over the name.
// On any failure the temporary is removed and the message gives the
// system's reason. While a temporary exists, SIGINT, SIGTERM and SIGHUP
// remove it (and any file of an unfinished group already renamed) before the
// program ends with the usual status, and SIGXFSZ is ignored so that a size
// limit fails the write instead of killing the program.
// No Qt: the renderer, the time-lapse and the window's Save all use it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nocturo {

// Checks, before anything is computed, that a file can be written at path:
// its folder exists and may be written in, no folder stands at the name, an
// existing file there is not read-only, and the name is not too long. False
// with "cannot write PATH: REASON".
bool checkOutputPath(const std::string& path, std::string& error);

// The file a name stands for once links are followed (the link's target for
// a symlink at the name, the real folder for a linked folder), so that two
// names of one file compare equal.
std::string resolvedOutputPath(const std::string& path);

class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();  // removes the temporary, and the file if placed but not kept
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Makes the temporary beside path (beside a symlink's target: a link at
    // the name is written through and stays a link).
    bool open(const std::string& path, std::string& error);
    bool write(const void* data, std::size_t size, std::string& error);
    bool write(std::string_view text, std::string& error) {
        return write(text.data(), text.size(), error);
    }
    // Flushes, syncs and closes the temporary; the name is not yet touched.
    bool finish(std::string& error);
    // Renames the finished temporary over the name. Until keep(), a signal
    // (or discard()) removes the file at the name again.
    bool place(std::string& error);
    // The file stays at its name for good.
    void keep();
    // Removes whatever this writer made: the temporary, or the placed file.
    void discard();
    // finish(), place() and keep() in one.
    bool commit(std::string& error);

    const std::string& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    bool fail(std::string& error, int code);
    bool drain(std::string& error);

    std::string path_;    // the name asked for, for messages
    std::string target_;  // where the file goes (a link's target)
    std::string temporary_;
    int slot_ = -1;  // in the registry of files a signal removes
    int fd_ = -1;
    bool finished_ = false;
    bool placed_ = false;
    std::vector<char> buffer_;
};

// Places finished files together: all of them, or (on a failure) none, the
// ones already renamed removed again. The message names the file that
// failed and the reason.
bool placeAll(const std::vector<FileWriter*>& files, std::string& error);

// For tests: make the nth (1-based, counted from this call) occurrence of a
// step fail with the given errno, or (signal non-zero) raise that signal
// just before it. nth 0 switches the fault off.
enum class FileStep { Write, Flush, Sync, Rename };
struct FileFault {
    FileStep step = FileStep::Write;
    int nth = 0;
    int error = 0;
    int signal = 0;
};
void setFileFaultForTesting(const FileFault& fault);

}  // namespace nocturo
