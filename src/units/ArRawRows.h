#pragma once

#include "ArField.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

// Values made in place: growing by resize() leaves them unconstructed, for a
// reader that constructs each one (push_back and the rest construct as usual).
template <typename T>
struct TUnmadeAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = TUnmadeAllocator<U>;
    };
    TUnmadeAllocator() = default;
    template <typename U>
    TUnmadeAllocator(const TUnmadeAllocator<U> &) noexcept {}
    template <typename U>
    void construct(U *) noexcept {}
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using TCellBlock = std::vector<QVariant, TUnmadeAllocator<QVariant>>;

// Reads every row of a query that has just run (before its first next())
// straight from the client library's buffered result: each cell gets the
// value field.fromSql(query.value(i)) gives, without the driver's text per
// cell, constructed on a few threads. `place(count)` gives room for count
// rows of every field's value, one row after the other, not constructed:
// each value is constructed there. False, with nothing read, when the result
// is not a buffered result of a plain (not prepared) MariaDB statement, or a
// column is of a kind left to the driver (TIME, BIT).
bool ReadRawRows(QSqlQuery &query, const QList<TArField> &fields, const std::function<QVariant *(int count)> &place);

// Off: every value is read through the driver, as ReadRawRows must match.
void SetRawRowReading(bool on);

// Asks for a large block (a result's values) to be backed by huge pages
// where the system offers them: far fewer page faults while it is filled.
void AdviseLargeBlock(void *data, qsizetype bytes);
