/*
 * Declares a QDialog subclass built from an optional parent alone.
 */
#pragma once

#include <QDialog>

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
};
