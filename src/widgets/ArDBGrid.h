#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

class TArDataset;
class TArDatasetModel;
class TArHeaderView;
class TGridFooter;

// Read-only data grid over a dataset: one row per visible row, its current
// row kept on the dataset's cursor, values shown by their display formats, a
// click on a title sorting by that column (again: the other way), check boxes
// for flag columns and a footer with texts, sums or the record count under
// each column. The footer is a widget of its own: the window places footer()
// right under the grid (it follows the columns wherever it is).
class TArDBGrid : public QTableView
{
    Q_OBJECT

public:
    enum NFooterValue { fvNone, fvText, fvSum, fvCount };

    explicit TArDBGrid(QWidget *parent = nullptr);
    ~TArDBGrid() override;

    void setDataset(TArDataset *dataset);
    TArDataset *dataset() const;
    TArDatasetModel *datasetModel() const { return m_model; }
    // The fields shown, in order; empty: every visible field.
    void setColumns(const QStringList &fields);
    QString fieldOfColumn(int column) const;
    int columnOfField(const QString &field) const;

    // Columns whose texts are never cut while the grid has room for them;
    // numbers, dates and check boxes always are such columns. Other texts
    // give up width first when the columns do not fit.
    void setKeyColumns(const QStringList &fields);
    // The fields a user types into (TGridTyping); none by default.
    void setTypedFields(const QStringList &fields);

    // The width the visible columns need for their titles whole (on two
    // rows where a title wraps) and their values as the fit takes them, with
    // the row indicator and the frame.
    int fitWidth() const;

    // Tab of a data grid: the current cell moves to the next shown column,
    // from the last one to the first of the next row; the last row's last
    // cell stays.
    void moveToNextColumn();

    bool sortOnTitleClick() const { return m_sortOnTitle; }
    void setSortOnTitleClick(bool on) { m_sortOnTitle = on; }

    // Check boxes in the cells of these fields. Without a flag function a
    // cell is checked when its value is true or a non-zero number.
    using CheckFlag = std::function<bool(int row, const QString &field)>;
    void setCheckBoxFields(const QStringList &fields, CheckFlag flag = {});
    const QStringList &checkBoxFields() const { return m_checkFields; }
    bool checkFlag(int row, const QString &field) const;

    // ---- footer -------------------------------------------------------------
    bool footerVisible() const;
    void setFooterVisible(bool visible);
    QWidget *footer() const;
    // A column's footer: a fixed text, the sum of the field over the visible
    // rows (shown by the field's format) or the number of visible rows.
    void setFooterValue(const QString &field, NFooterValue kind, const QString &text = {},
                        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
    // The sum of another field under this column, shown by the column's format.
    void setFooterSumOf(const QString &field, const QString &summed);
    void setFooterText(int column, const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString footerText(int column) const;
    // One text across the whole footer instead of the columns' texts; the
    // empty text goes back to the columns.
    void setFooterSimpleText(const QString &text);
    QString footerSimpleText() const;
    void clearFooter();
    // Recomputes sums and counts now (they follow the dataset by themselves).
    void updateFooter();

Q_SIGNALS:
    void titleClicked(int column);
    // A check-box cell was clicked or had Space pressed on it.
    void checkBoxClicked(int row, const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void onReset();
    void onCurrentRow(int row);
    void onTitleClicked(int column);
    void scheduleFooter();
    // Column widths: the widths the data needs (measured over the rows on
    // view and a bounded sample, so large lists stay fast), spread over the
    // viewport by applyFit. Widths the user dragged stay as they are.
    void fillWidth();
    void applyFit();
    void rowsChanged(int first, int last);
    // Widens the measured widths to the rows' texts; true when one grew.
    bool measureRows(int first, int last);
    void scheduleFit();
    void scheduleSpread();
    TArHeaderView *titleHeader() const;
    // A check-box column's width; 0 for the others.
    int checkBoxWidth(int column) const;
    bool isKeyColumn(int column) const;
    bool toggleCheck(const QModelIndex &index);

    TArDatasetModel *m_model;
    TGridFooter *m_footer;
    bool m_sortOnTitle = true;
    bool m_syncing = false;
    bool m_footerPending = false;
    bool m_fitting = false;
    bool m_fitPending = false;
    bool m_spreadPending = false;
    QList<int> m_valueWidths;
    QStringList m_keyFields;
    QHash<QString, int> m_userWidths;   // by lower-cased field name
    QStringList m_checkFields;
    CheckFlag m_checkFlag;
    struct FooterValue
    {
        QString field;
        NFooterValue kind;
        QString text;
        Qt::Alignment alignment;
        QString summed;   // the field summed; empty: the column's own
    };
    QList<FooterValue> m_footerValues;
};

// Marks a grid as the standard data grid: the mouse wheel over it moves its
// current row by one (away from the user: up) instead of scrolling, as the
// application's event handler does it through StandardGridWheel. The
// framework's list grids are not marked and scroll; the item entry's price,
// unit and place grids are.
void SetStandardDataGrid(QAbstractItemView *grid);
// For the application's event handler: a wheel turn over a marked grid (or
// its viewport) becomes a press of Up or Down sent to the grid; returns
// whether the event was taken.
bool StandardGridWheel(QObject *receiver, QEvent *event);
