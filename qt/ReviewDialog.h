// The list of writes before they go out: what the text says, one line per write (setting, the
// device's value, the new value, the command, why an extra write comes), passwords masked until
// the box below the list shows them, and the two answers. Modal; Escape cancels.
#pragma once

#include "ui/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;

class ReviewDialog : public QDialog {
public:
    ReviewDialog(QWidget* owner, const WriteReview& review);

    QTableWidget* Table() const { return m_table; }
    QCheckBox* ShowSecrets() const { return m_showSecrets; }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void FillValues(bool secretsShown);

    WriteReview m_review;
    QTableWidget* m_table;
    QCheckBox* m_showSecrets = nullptr;
    QPushButton* m_send;
    QPushButton* m_cancel;
};
