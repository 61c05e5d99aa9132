#pragma once

#include "htmllist.h"

#include <QDialog>
#include <vector>

class PreviewPane;
class QComboBox;
class QLineEdit;
class QPushButton;

// Edits the ten style values of the HTML list with a live sample page; OK makes them the program's style.
class frmCustomiseCSS : public QDialog
{
    Q_OBJECT
public:
    explicit frmCustomiseCSS(QWidget *parent = nullptr);
    ~frmCustomiseCSS() override;

    // False when the load failed (reported); the dialog is then not shown.
    bool loaded() const { return m_loaded; }

    // The style as the controls hold it.
    HtmlStyle controlStyle() const;

    // Writes the sample page from the controls and shows it.
    void CreateHTML();
    // Checks every field in order, as leaving each would; the first failing one keeps the focus.
    bool validateAll();
    void cmdOK_Click();

    void done(int result) override;

private:
    enum class Check { Colour, Font, FontSize };
    struct StyleField
    {
        QWidget *control;
        Check check;
        QString *setting;
    };

    void formLoad();
    // The field's own check: an empty value is refused with a warning and keeps the focus; a colour
    // without "#" gets one. A passed check shows the sample page anew when preview is set.
    bool validate(const StyleField &field, bool preview);
    void focusChanged(QWidget *old, QWidget *now);
    const StyleField *fieldOf(QWidget *widget) const;
    QString textOf(const StyleField &field) const;
    void removePreview();

    std::vector<StyleField> m_fields;
    QComboBox *m_cboTitleTextFont = nullptr;
    QComboBox *m_cboContentTextFont = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    PreviewPane *m_preview = nullptr;
    QString m_previewPath;
    QMetaObject::Connection m_focusWatch;
    bool m_validating = false;
    bool m_loaded = false;
};
