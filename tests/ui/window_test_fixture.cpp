// The shared context of the window tests.
#include "window_test_fixture.h"

#include "store/schema.h"

namespace brendok::test {

WindowContext::WindowContext() {
    CreateTables(t.ws());
}

void WindowContext::expectMessages(const std::vector<ShownMessage>& expected) const {
    ASSERT_EQ(prompter.messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const ShownMessage& e = expected[i];
        ExpectMessage(prompter.messages[i], e.title, e.text, e.buttons, e.kind);
    }
}

void ExpectMessage(const ShownMessage& shown, const QString& title, const QString& text,
                   int buttons, int kind) {
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.buttons, buttons);
    EXPECT_EQ(shown.kind, kind);
}

} // namespace brendok::test
