// Finding, clicking and typing into the controls of a real window in window tests, and acting
// on the modal dialog a step is about to open.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace brendok::test {

template <class T> T* Find(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void Click(QWidget* w, const char* name) {
    QTest::mouseClick(Find<QAbstractButton>(w, name), Qt::LeftButton);
}

// The text field of a line edit, or of an editable drop-down list.
inline QLineEdit* EditOf(QWidget* w, const char* name) {
    if (auto* combo = w->findChild<QComboBox*>(QString::fromLatin1(name)))
        return combo->lineEdit();
    return Find<QLineEdit>(w, name);
}

// Types `text` over the whole content of a field, key by key (keys beyond ASCII carry their
// text alone).
inline void Type(QWidget* w, const char* name, const QString& text) {
    QLineEdit* edit = EditOf(w, name);
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(edit, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Runs `act` on the modal dialog that the next exec() shows. A dialog `act` leaves open is
// closed, so a failed step cannot hang the test.
inline void WhenModal(const std::function<void(QWidget*)>& act) {
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal);
            dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            dialog->reject();
    });
}

} // namespace brendok::test
