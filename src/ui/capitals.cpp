// Capitals as typed, through a validator: it sees every change of the text (keys, pasting,
// input methods) and may rewrite it in place, leaving the caret where it was.
#include "ui/capitals.h"

#include "text/upper_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace brendok {

namespace {

class CapitalsValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        // Every letter UpperText changes stays one UTF-16 unit, so the caret stays valid.
        const QString upper = QString::fromStdString(UpperText(input.toStdString()));
        if (upper != input)
            input = upper;
        return Acceptable;
    }
};

} // namespace

void TypeInCapitals(QLineEdit* edit) {
    edit->setValidator(new CapitalsValidator(edit));
}

void TypeInCapitals(QComboBox* combo) {
    combo->setValidator(new CapitalsValidator(combo));
}

} // namespace brendok
