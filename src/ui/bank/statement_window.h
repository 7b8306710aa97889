// "Extras bancar": a bank statement read from its file, each credit with the subscriber the
// matching proposes; the clerk picks a subscriber where there is none, leaves a credit for
// later, records the rest as bank-transfer collections in one go and prints the credits left
// over.
#pragma once

#include "bank/statement.h"
#include "ui/app_context.h"
#include "ui/bank/review_lines.h"
#include "ui/list_model.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace brendok {

class StatementWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatementWindow(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the window, empty until a file is opened; modal unless setModalShowing(false)
    // (window tests).
    void ShowStatements();
    void setModalShowing(bool modal) { m_modalShowing = modal; }

    // Handlers.
    void openFile();
    void formatChosen();
    void mappingChosen();
    void pickSubscriber();
    void leaveForLater();
    void recordCredits();
    void exportUnmatched();

    const std::vector<ReviewLine>& lines() const { return m_lines; }
    QTableView* grid() const { return m_grid; }
    QString summary() const;

private:
    void buildControls();
    QWidget* buildTopBand();
    QWidget* buildButtons();
    void fillMappings(const QString& current);
    std::optional<StatementFormat> chosenFormat() const;
    // Reads the open file in the chosen format and plans its import; false, the grid empty,
    // when it cannot.
    bool readFile();
    std::optional<CsvMapping> chosenMapping();
    void plan();
    void showLines(int current);
    void updateButtons();
    ReviewLine* currentLine();
    void confirmIbans(const std::vector<ImportedCredit>& recorded);

    AppContext& m_ctx;
    bool m_modalShowing = true;
    bool m_filling = false; // the combos are being filled: their signals are not the clerk's
    QString m_path;
    std::optional<StatementFile> m_file;
    std::vector<ReviewLine> m_lines;

    ListModel<ReviewLine>* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_fileLabel = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_mapping = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_pick = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_export = nullptr;
};

} // namespace brendok
