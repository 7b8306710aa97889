// The collection dialog: the kind of document, its series and number (automatic from the shared
// counters or typed, per workstation), its date, what the sum represents, the payer and the sum.
// One dialog serves the whole run: the date and the numbering choice stay as last left.
#pragma once

#include "collections/collection_documents.h"
#include "ui/app_context.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace brendok {

class NumericEdit;

class CollectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CollectionDialog(AppContext& ctx, QWidget* parent = nullptr);

    // Prepares the dialog for subscriber `header` with `defaultSum` and shows it modally; a date
    // before `latestDay` is refused. True when the user confirmed.
    bool ShowCollectionDialog(const QString& header, const QString& defaultSum, int latestDay);
    // The document as confirmed (the number is the one taken or typed).
    CollectionInput input() const;

    // The kind changed: series and number of that kind, and whether automatic numbering applies.
    void kindChanged();
    // Automatic numbering switched: the fields are typed only without it.
    void automaticNumberToggled();
    // "&Memoreaza": the checks, then the number settled; closes as confirmed.
    void save();
    // Sets the fields as ShowCollectionDialog does, without showing the dialog (tests).
    void prepare(const QString& header, const QString& defaultSum, int latestDay);

private:
    void buildControls();
    DocumentKind kind() const;

    AppContext& m_ctx;
    int m_latestDay = 0;

    QLabel* m_header = nullptr;
    QComboBox* m_docJus = nullptr;
    QLineEdit* m_docSeria = nullptr;
    NumericEdit* m_docNr = nullptr;
    QCheckBox* m_autoNr = nullptr;
    QDateEdit* m_docData = nullptr;
    QLineEdit* m_reprez = nullptr;
    QLineEdit* m_platitor = nullptr;
    NumericEdit* m_suma = nullptr;
};

} // namespace brendok
