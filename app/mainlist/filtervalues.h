#pragma once

#include "titlefilter.h"

#include <QSqlDatabase>
#include <vector>

// One optional field of type Selection in use, with the values its list offers.
struct SelectionFilterField
{
    QString column;
    QString label;
    QStringList values;
};

// The values each filter of the main list offers, read from the catalogue when a filter opens, so values added
// meanwhile are there.
struct FilterValues
{
    std::vector<FilterChoice> genres; // keys: positions in the genre list
    std::vector<FilterChoice> categories;
    std::vector<FilterChoice> statuses;
    std::vector<SelectionFilterField> selections;
};

// Throws Failure.
std::vector<FilterChoice> genreChoices(const QSqlDatabase &db);
std::vector<FilterChoice> categoryChoices(const QSqlDatabase &db);
std::vector<FilterChoice> statusChoices(const QSqlDatabase &db);
std::vector<SelectionFilterField> selectionFields(const QSqlDatabase &db);

// How many titles a condition admits (bound values). Throws Failure.
qint64 countTitles(const QSqlDatabase &db, const Condition &condition);
