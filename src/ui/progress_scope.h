// The progress pop-up for the length of one operation: shown at the operation's first report,
// ended when the scope closes, whatever way it closes.
#pragma once

#include "store/progress.h"
#include "ui/progress_popup.h"

#include <QString>

namespace brendok {

class ProgressScope {
public:
    // `description` is shown by callback(); hooks() show the description of each pass.
    explicit ProgressScope(const QString& description = {});
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // For operations that report (0, total) first, then each step.
    ProgressCallback callback();
    // For operations made of described passes.
    PassProgress hooks();

    ProgressPopup& popup() { return m_popup; }

private:
    ProgressPopup m_popup;
};

} // namespace brendok
