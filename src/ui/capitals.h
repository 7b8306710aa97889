// Fields that turn letters into capitals as they are typed (names, codes, addresses). The
// capitals are those of UpperText, so the field shows what will be stored.
#pragma once

class QComboBox;
class QLineEdit;

namespace brendok {

void TypeInCapitals(QLineEdit* edit);
// `combo` must be editable.
void TypeInCapitals(QComboBox* combo);

} // namespace brendok
