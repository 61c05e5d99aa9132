#pragma once

#include <QLineEdit>

// A text box with the typing rules of the editor's fields. Digits-only boxes discard every other typed
// character with a beep and refuse pasted text that is not digits. A cell editor hands Enter and Escape to
// its host as signals, silently, so neither types anything nor reaches the dialog's buttons; in a window's own
// field Escape goes on to the window, as its Cancel.
class FieldLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit FieldLineEdit(QWidget *parent = nullptr);

    void setDigitsOnly(bool digitsOnly);
    bool isDigitsOnly() const { return m_digitsOnly; }
    void setCellEditor(bool cellEditor) { m_cellEditor = cellEditor; }

Q_SIGNALS:
    void enterPressed();
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_digitsOnly = false;
    bool m_cellEditor = false;
};
