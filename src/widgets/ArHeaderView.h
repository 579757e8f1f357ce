#pragma once

#include <QHeaderView>
#include <QStringList>

class QTableView;

// Column titles on one or two rows. A caption "Group|Title" puts Title under
// one top cell "Group" spanning the adjacent columns of the same group; a
// caption without "|" then takes both rows and wraps at a space when its
// column is too narrow for one line ("Diskon Total" -> "Diskon" / "Total").
// Captions with a line break show their lines. The model's captions stay as
// they are: only painting and sizing read them this way.
class TArHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit TArHeaderView(QWidget *parent = nullptr);

    // Puts a header of this kind on the view, keeping the columns' widths,
    // hidden columns and resize modes set so far.
    static TArHeaderView *install(QTableView *view);

    // Two text rows: a shown caption has "|" or a line break, or wrapping is on.
    bool twoRows() const;
    bool hasGroups() const;
    // Lets captions without "|" wrap onto a second row.
    void setWrapTitles(bool wrap);
    bool wrapTitles() const { return m_wrap; }

    // The width a column needs for its title whole: on one line, or at its
    // narrowest wrapped; a group's top text is shared among its shown members.
    int titleWidth(int logical, bool wrapped) const;

    // What is painted now: the title's lines (elided when cut), the group's
    // top text and its cell in header coordinates (empty without a group).
    QStringList paintedLines(int logical) const;
    QString paintedGroupTitle(int logical) const;
    QRect groupRect(int logical) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    QSize sectionSizeFromContents(int logical) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString caption(int logical) const;
    // The group text of a caption; empty when it has no "|".
    static QString groupOf(const QString &caption);
    // First and last shown logical columns of the group around a column.
    std::pair<int, int> groupSpan(int logical) const;
    int rowHeight() const;
    QRect labelRect(const QRect &cell, bool sorted) const;
    // The lines a caption without a group shows in a label this wide.
    QStringList linesFor(const QString &caption, int width) const;
    QStringList elided(const QStringList &lines, int width) const;
    bool inGroupCell(const QPoint &pos) const;

    bool m_wrap = false;
    bool m_swallow = false;
};
