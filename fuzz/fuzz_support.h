// Shared by the fuzz targets: reporting a broken rule, and handing bytes to a
// reader that takes a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

// A broken rule is a finding like a crash: libFuzzer keeps the input.
[[noreturn]] inline void fault(const std::string& what) {
    std::fprintf(stderr, "nocturo fuzz: %s\n", what.c_str());
    std::abort();
}

// The data files' readers open a path: the input goes to one scratch file of
// this process, rewritten for each input.
inline const std::string& scratchFile(const char* name) {
    static const std::string path = [name] {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/nocturo-fuzz-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) fault("cannot make a scratch folder");
        return dir + "/" + name;
    }();
    return path;
}

inline const std::string& writeScratch(const char* name, const std::uint8_t* data,
                                       std::size_t size) {
    const std::string& path = scratchFile(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) fault("cannot write " + path);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) fault("cannot write " + path);
    std::fclose(f);
    return path;
}

}  // namespace fuzzsupport
