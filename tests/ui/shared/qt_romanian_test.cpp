// Qt's own controls with the Romanian texts installed, as the program starts them.
#include "ui/numeric_edit.h"
#include "ui/qt_romanian.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace brendok {
namespace {

// The texts installed for one test, and taken away again so other tests see Qt's own.
class QtRomanianTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the translator goes into the running
    // application before the test body starts. The application object must therefore exist by
    // then.
    QtRomanianTest() : texts(InstallQtRomanianTexts(qApp)) {}
    ~QtRomanianTest() override {
        // The translator leaves the application's list before it is freed, so no lookup can reach
        // it while it is being destroyed.
        QCoreApplication::removeTranslator(texts);
        delete texts;
    }

    // Owned by the fixture from its installation until the destructor deletes it. The tests also
    // ask it directly, without going through the application.
    QtRomanianTexts* texts;
};

// Gives the captions of a menu as a list that can be compared in one step. Separators are dropped,
// and so is a shortcut that follows a tab: "&Copiaza\tCtrl+C" becomes "&Copiaza".
QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* a : actions)
        if (!a->isSeparator())
            texts << a->text().section(u'\t', 0, 0);
    return texts;
}

TEST_F(QtRomanianTest, AnswersTheFolderChoosersCaptions) {
    const struct {
        const char* context;
        const char* source;
        const char* romanian;
    } cases[] = {
        {"QFileDialog", "Look in:", "Cauta in:"},
        {"QFileDialog", "&Choose", "&Alege"},
        {"QFileDialog", "Directory:", "Folder:"},
        {"QFileDialog", "Back", "Inapoi"},
        {"QFileDialog", "Create New Folder", "Folder nou"},
        {"QFileDialog", "Detail View", "Detalii"},
        {"QFileDialog", "List View", "Lista"},
        {"QFileDialog",
         "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
         "%1\nFolderul nu exista.\nVerificati numele folderului."},
        {"QPlatformTheme", "Cancel", "Renunta"},
        {"QPlatformTheme", "&Yes", "&Da"},
        {"QFileSystemModel", "Name", "Nume"},
        {"QAbstractFileIconProvider", "Folder", "Folder"},
        {"QLineEdit", "Select All", "Selecteaza tot"},
    };
    // Each text is asked for twice: from the translator itself, which shows that it knows the
    // text, and through the application, which shows that it is installed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(texts->translate(c.context, c.source), QString::fromUtf8(c.romanian));
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.romanian));
    }
    // Unknown texts and shortcut names are left to Qt, which then shows its own.
    EXPECT_TRUE(texts->translate("QFileDialog", "Alt+Left").isEmpty());
    EXPECT_TRUE(texts->translate("QShortcut", "Ctrl").isEmpty());
    // The same words are answered under "QFileDialog" above, so a lookup must match the context as
    // well as the source text.
    EXPECT_TRUE(texts->translate("QLineEdit", "Look in:").isEmpty()) << "another context";
    // A null context must be survived and answered with an empty text, like any other unknown one.
    EXPECT_TRUE(texts->translate(nullptr, "OK").isEmpty());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Alt+Left"), "Alt+Left");
}

TEST_F(QtRomanianTest, TheFolderChooserSpeaksRomanian) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("Arhiva"));
    QFileDialog chooser(nullptr, "Alegeti folderul", folder.path());
    // A native dialog would have none of the child widgets looked up below, so Qt's own is forced
    // before the chooser is shown.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    // This mode gives the chooser its "Directory:" and "&Choose" captions, which is why "Folder:"
    // and "&Alege" are expected further down.
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    chooser.setViewMode(QFileDialog::Detail);
    chooser.show();

    // A child that is not found gives "(none)", so a renamed widget fails the comparison instead
    // of crashing the test.
    const auto label = [&](const char* name) {
        auto* l = chooser.findChild<QLabel*>(name);
        return l ? l->text() : QString("(none)");
    };
    EXPECT_EQ(label("lookInLabel"), "Cauta in:");
    EXPECT_EQ(label("fileNameLabel"), "Folder:");
    EXPECT_EQ(label("fileTypeLabel"), "Fisiere de tipul:");
    const auto tip = [&](const char* name) {
        auto* b = chooser.findChild<QAbstractButton*>(name);
        return b ? b->toolTip() : QString("(none)");
    };
    EXPECT_EQ(tip("backButton"), "Inapoi");
    EXPECT_EQ(tip("forwardButton"), "Inainte");
    EXPECT_EQ(tip("toParentButton"), "Folderul parinte");
    EXPECT_EQ(tip("newFolderButton"), "Folder nou");
    EXPECT_EQ(tip("listModeButton"), "Lista");
    EXPECT_EQ(tip("detailModeButton"), "Detalii");

    auto* buttons = chooser.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The button keeps its Open role although its caption is the one for choosing a folder.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "&Alege");
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Renunta");

    auto* files = chooser.findChild<QTreeView*>("treeView");
    ASSERT_NE(files, nullptr);
    QStringList columns;
    for (int c = 0; c < 4; ++c)
        columns << files->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(columns, QStringList({"Nume", "Marime", "Tip", "Data modificarii"}));
    // The file system model reads the folder in the background, so the single row for "Arhiva" may
    // arrive after the chooser is shown. The wait runs the event loop until it does.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) == 1; }));
    EXPECT_EQ(files->model()->index(0, 2, files->rootIndex()).data().toString(), "Folder");
}

TEST_F(QtRomanianTest, StandardButtonsAndTheTextFieldsMenu) {
    QMessageBox box(QMessageBox::Question, "Intrebare", "Continuati?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                        QMessageBox::Close);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Da");
    EXPECT_EQ(box.button(QMessageBox::No)->text(), "&Nu");
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "OK");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Renunta");
    EXPECT_EQ(box.button(QMessageBox::Close)->text(), "Inchide");

    QLineEdit field("text");
    // The caller owns this menu. It is declared after the field, so it is destroyed first, while
    // the field it was made from still exists.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    EXPECT_EQ(Texts(menu->actions()), QStringList({"&Anuleaza", "&Reface", "&Taie", "&Copiaza",
                                                   "&Lipeste", "Sterge", "Selecteaza tot"}));
}

TEST_F(QtRomanianTest, NumbersKeepTheirPointAndCalendarsSpeakRomanian) {
    // The default holds for the whole process and is picked up by each QLocale() constructed
    // afterwards, so it has to be set before the checks below.
    QLocale::setDefault(QLocale::c()); // as the program starts
    EXPECT_EQ(QLocale().toString(1234.5), "1234.5");
    // The C locale puts no separators between thousands.
    EXPECT_EQ(QLocale().toString(1234567), "1234567");
    EXPECT_EQ(QLocale().toDouble("37.5"), 37.5);
    EXPECT_EQ(QLocale().decimalPoint(), ".");
    EXPECT_EQ(QLocale().toString(QDate(2024, 3, 15), "dd.MM.yyyy"), "15.03.2024");

    // The keypad's decimal key still types the point in an amount.
    QWidget window;
    // The window is the parent and deletes the field when it goes out of scope.
    auto* amount = new NumericEdit(&window);
    amount->setMaskInt(7);
    amount->setMaskZec(2);
    window.show();
    amount->setFocus();
    QTest::keyClicks(amount, "12");
    // The modifier marks the key as coming from the keypad. With "12" before it and "5" after it,
    // the field must read "12.5".
    QTest::keyClick(amount, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(amount, "5");
    EXPECT_EQ(amount->text(), "12.5");

    // The Romanian names come from a separate locale object, so the default can stay the C locale
    // for numbers. Months count from 1 and day 1 is Monday.
    const QLocale romanian = RomanianLocale();
    EXPECT_EQ(romanian.monthName(12), "decembrie");
    EXPECT_EQ(romanian.standaloneMonthName(1), "ianuarie");
    EXPECT_EQ(romanian.dayName(1), "luni");
}

} // namespace
} // namespace brendok
