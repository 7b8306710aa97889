// How a long operation tells the window that runs it how far it has come, so the window can
// show the progress pop-up without the operation knowing anything of windows.
#pragma once

#include <functional>
#include <string>

namespace brendok {

// Told how far a long operation has come; `done` runs from 0 up to `total`.
using ProgressCallback = std::function<void(int done, int total)>;

// Progress of an operation made of described passes: a description, then steps out of a total.
struct PassProgress {
    std::function<void(const std::string& description, int total)> begin;
    std::function<void()> step;
};

// For operations whose progress is optional (null, or hooks left unset).
inline void BeginPass(const PassProgress* progress, const std::string& description, int total) {
    if (progress && progress->begin)
        progress->begin(description, total);
}
inline void StepPass(const PassProgress* progress) {
    if (progress && progress->step)
        progress->step();
}

} // namespace brendok
