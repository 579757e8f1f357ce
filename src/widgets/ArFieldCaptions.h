#pragma once

#include "ArDataset.h"

#include <initializer_list>
#include <span>
#include <utility>

// A field's name and a text for it.
using TFieldText = std::pair<const char *, const char *>;

// Captions and display formats of a dataset's fields, set by name; fields
// the statement does not return are passed over.
inline void SetFieldLabels(TArDataset *dataset, std::span<const TFieldText> list)
{
    for (const auto &[field, label] : list) {
        if (const int i = dataset->fieldIndex(QString::fromLatin1(field)); i >= 0)
            dataset->field(i).DisplayLabel = QString::fromLatin1(label);
    }
}

inline void SetFieldLabels(TArDataset *dataset, std::initializer_list<TFieldText> list)
{
    SetFieldLabels(dataset, std::span(list.begin(), list.size()));
}

inline void SetFieldDisplayFormats(TArDataset *dataset, std::initializer_list<TFieldText> list)
{
    for (const auto &[field, display] : list) {
        if (const int i = dataset->fieldIndex(QString::fromLatin1(field)); i >= 0)
            dataset->field(i).DisplayFormat = QString::fromLatin1(display);
    }
}
