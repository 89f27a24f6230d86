// What a data-file reader reports: nothing loaded unless ok.
#pragma once

#include <string>

namespace nocturo {

struct LoadResult {
    bool ok = true;
    std::string message;  // names the file, the record or line, and what is wrong

    static LoadResult success() { return {}; }
    static LoadResult failure(std::string m) { return {false, std::move(m)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace nocturo
