/*
 * Creates and lays out the controls of the remote backup window and keeps its size and progress
 * bar right. NewPanel makes a frame with a vertical layout, and the Add functions append to that
 * layout, so the order of calls is the order on screen. FitPanels has to run after each change of
 * visible panels because it fixes the window's size. SetProgressStage stores a scale on the bar
 * that SetProgressAt later divides by, so a stage must be set before its positions are reported.
 */
#include "ui/remote/remote_panels.h"

#include "ui/capitals.h"
#include "ui/widget_text.h"

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace brendok {
namespace {

// A bar holds an int: long byte counts are shown in steps of this many bytes.
constexpr const char* kBarScale = "barScale";

// A bar with no stage yet has no such property and reads as 0; 1 is returned instead, so that
// SetProgressAt never divides by zero.
qint64 BarScale(const QProgressBar* bar) {
    const qint64 scale = bar->property(kBarScale).toLongLong();
    return scale > 0 ? scale : 1;
}

} // namespace

QFrame* NewPanel(QWidget* parent, const char* name, const char* heading) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 8, 10, 8);
    // An empty heading adds no label, which would take up a blank line. The pointer is read here,
    // so it must not be null.
    if (*heading) {
        auto* title = new QLabel(QString::fromUtf8(heading), panel);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        layout->addWidget(title);
    }
    return panel;
}

QLineEdit* AddPanelField(QFrame* panel, const char* name, const char* caption, int maxLength) {
    auto* field = new QLineEdit(panel);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setMinimumWidth(260);
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    label->setBuddy(field);
    // The caption is added first to stand above its field, although the field had to be created
    // earlier to be its buddy.
    panel->layout()->addWidget(label);
    panel->layout()->addWidget(field);
    return field;
}

QPushButton* AddPanelButton(QFrame* panel, const char* name, const char* caption) {
    auto* button = NamedButton(panel, name, caption);
    button->setMinimumHeight(30);
    panel->layout()->addWidget(button);
    return button;
}

QLabel* AddPanelLabel(QFrame* panel, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), panel);
    label->setObjectName(name);
    panel->layout()->addWidget(label);
    return label;
}

// TypeInCapitals acts on the typing, so the text that logIn() reads is already what the user
// entered under that rule.
void MakePasswordField(QLineEdit* field) {
    TypeInCapitals(field);
    field->setEchoMode(QLineEdit::Password);
}

void MakeDigitsField(QLineEdit* field) {
    // The pattern also allows an empty field. The validator is the field's child and is deleted
    // with it.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
}

QTableWidget* NewBackupGrid(QWidget* parent) {
    auto* grid = new QTableWidget(0, 3, parent);
    grid->setObjectName(QStringLiteral("StocGrid"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Ora"), QStringLiteral("Observatii")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One whole row at a time, because deleting and restoring work on currentRow() alone.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 90);
    grid->setColumnWidth(1, 70);
    grid->setMinimumSize(420, 220);
    return grid;
}

// Row i shows backups[i], an order the window relies on to find a copy's id. The grid owns the
// items, and setItem deletes the one it replaces.
void FillBackupGrid(QTableWidget* grid, const std::vector<remote::StoredBackup>& backups,
                    int currentRow) {
    grid->setRowCount(static_cast<int>(backups.size()));
    for (int row = 0; row < grid->rowCount(); ++row) {
        const remote::StoredBackup& backup = backups[static_cast<std::size_t>(row)];
        grid->setItem(row, 0, new QTableWidgetItem(backup.madeAt.toString("dd.MM.yyyy")));
        grid->setItem(row, 1, new QTableWidgetItem(backup.madeAt.toString("HH:mm:ss")));
        grid->setItem(row, 2, new QTableWidgetItem(Q(backup.note)));
    }
    // Without rows there is no item to select or scroll to.
    if (grid->rowCount() == 0)
        return;
    // A row out of range falls back to the last one: -1 with 4 rows gives 3.
    const int row =
        currentRow < 0 || currentRow >= grid->rowCount() ? grid->rowCount() - 1 : currentRow;
    grid->setCurrentCell(row, 0);
    grid->scrollToItem(grid->item(row, 0));
}

void FitPanels(QDialog* window, const std::vector<QFrame*>& panels, QFrame* progress) {
    // Covers the top and bottom margins of 10 each and leaves 10 for the gaps of 3 between panels.
    // Visible panels of 60 and 90 give a height of 180.
    int height = 30;
    int width = 0;
    std::vector<QFrame*> all = panels;
    all.push_back(progress);
    for (QFrame* panel : all) {
        // isHidden() asks whether the panel itself was hidden. isVisible() would be false for
        // every panel while the window is not on screen yet, as in prepare().
        if (panel->isHidden())
            continue;
        height += panel->sizeHint().height();
        width = std::max(width, panel->sizeHint().width());
    }
    width += 2 * 10 + 20;
    window->setFixedSize(width, height);
    // If no screen is found at all, the size is still set and only the centring is left out.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Placed as the other windows are: the window's own area centred.
    QRect placed(QPoint(), QSize(width, height));
    placed.moveCenter(screen->availableGeometry().center());
    window->setGeometry(placed);
}

void SetProgressStage(QLabel* text, QProgressBar* bar, const QString& stage, qint64 range) {
    text->setText(stage);
    // Keeps the bar's maximum below a thousand million, within an int. A range of 2,500,000,000
    // gives scale 3 and maximum 833,333,333; ranges under 1,000,000,000 keep scale 1.
    const qint64 scale = range / 1'000'000'000 + 1;
    bar->setProperty(kBarScale, scale);
    // At least 1, because Qt shows a bar with the range 0 to 0 as a busy indicator.
    bar->setRange(0, static_cast<int>(std::max<qint64>(range / scale, 1)));
    bar->setValue(0);
}

void SetProgressAt(QProgressBar* bar, qint64 position) {
    // With scale 3, position 1,500,000,000 becomes 500,000,000. Positions past the end are held at
    // the maximum, as QProgressBar ignores values outside its range.
    bar->setValue(static_cast<int>(std::min<qint64>(position / BarScale(bar), bar->maximum())));
}

} // namespace brendok
