// The shared context of the window tests.
#include "window_test_fixture.h"

#include "engine/file_handle.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "ui/show_errors.h"

#include <QStringList>

namespace brendok::test {

// Runs before the members of a derived fixture are constructed, so a window under test finds the
// tables and templates in place from its first use.
WindowContext::WindowContext() {
    CreateTables(t.ws());
    WriteMissingTemplates(t.dataFolder()); // as every start does
}

void WindowContext::expectMessages(const std::vector<ShownMessage>& expected) const {
    // Guards the indexing below. A failed ASSERT leaves only this function, and the calling test
    // goes on.
    ASSERT_EQ(prompter.messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ShownMessage& e = expected[i];
        ExpectMessage(prompter.messages[i], e.title, e.text, e.buttons, e.kind);
    }
}

void ExpectMessage(const ShownMessage& shown, const QString& title, const QString& text,
                   MessageButtons buttons, MessageKind kind) {
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.buttons, buttons);
    EXPECT_EQ(shown.kind, kind);
}

void ExpectFailure(const ShownMessage& shown, const QString& action, StoreErrorKind kind,
                   const std::string& detail) {
    EXPECT_EQ(shown.title, "Eroare");
    EXPECT_EQ(shown.kind, MessageKind::Error);
    EXPECT_EQ(shown.buttons, MessageButton::Ok);
    // For kind Other the text is three lines: the action with "!", an empty line and the engine's
    // text. Any other kind adds its advice as a second line, making four. The advice must be a
    // single line, or the split would not match.
    QStringList expected = {action + "!"};
    if (kind != StoreErrorKind::Other)
        expected << ErrorAdvice(kind);
    expected << "";
    const QStringList lines = shown.text.split('\n');
    ASSERT_EQ(lines.size(), expected.size() + 1) << shown.text.toStdString();
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_NE(lines.back().toStdString().find(detail), std::string::npos)
        << lines.back().toStdString();
}

FullDiskOnNextWrite::FullDiskOnNextWrite() {
    SetFileChangeHook([this](FileChange, const std::filesystem::path& file) {
        if (m_fired)
            return;
        // Set before the throw, so that file changes made while the error is being handled already
        // pass.
        m_fired = true;
        throw StoreError(file.string() + ": write failed: No space left on device",
                         StoreErrorKind::DiskFull);
    });
}

// The hook holds `this`, so it must be gone before the object is.
FullDiskOnNextWrite::~FullDiskOnNextWrite() {
    SetFileChangeHook(nullptr);
}

} // namespace brendok::test
