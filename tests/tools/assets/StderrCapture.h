// Collects what is written to standard error (the engine's log) between construction and finish(), so
// a check can treat any log line of a loader as a problem. Not thread-safe; one capture at a time.
#pragma once

#include <cstdio>
#include <string>

namespace assetcheck {

class StderrCapture {
public:
    StderrCapture();
    /// Restores standard error if finish() was not called.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Restores standard error and answers what was written meanwhile.
    std::string finish();

private:
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

}  // namespace assetcheck
