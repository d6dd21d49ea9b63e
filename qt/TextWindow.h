// A window with a text to read beside the form (the quick guide): the text in a read-only pane
// that scrolls, one button that closes it (Escape too). Not modal; it goes with its owner.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class TextWindow : public QDialog {
public:
    TextWindow(QWidget* owner, const QString& caption, const QString& text, const QString& closeText);

    void SetText(const QString& text);
    QPlainTextEdit* Pane() const { return m_pane; }
    QPushButton* CloseButton() const { return m_close; }

private:
    QPlainTextEdit* m_pane;
    QPushButton* m_close;
};
