#pragma once

#include "DataDtlForm.h"

#include <QVariant>

#include <array>

class QGroupBox;
class QLineEdit;
class TArDataset;
class TArDBGrid;

// The picker's choice: a null key when nothing was chosen.
struct TDataUserLevel
{
    QVariant idlevel;
    QString namalevel;
};

// The user levels with the rights grid of the current level: 48 menus by
// five rights. In rights edit mode a click on a right flips it, a double
// click flips the five rights of the row and a click on a right's title sets
// or clears that right on every menu; each change is written at once. Levels
// 1 and 2 are neither edited nor deleted.
class TfrmDataUserLevel : public TfrmDataDtl
{
    Q_OBJECT

public:
    explicit TfrmDataUserLevel(QWidget *parent = nullptr);
    ~TfrmDataUserLevel() override;

    // The rights edit mode: the grid's clicks change rights while it is on.
    void SetEditHakAkses(bool on);
    bool EditHakAkses() const { return m_editHak; }
    // Reads the rights of the current level again.
    void RefreshHakAkses();
    // The level of the current row; 0 for none.
    int CurrentLevel() const;

    // Flips the rights of one grid row: the named rights, or all five.
    void ToggleHak(int row, const QStringList &fields);
    // A click on a grid title: a right's title sets or clears that right on
    // every menu in rights edit mode; any other title sorts.
    void TitleClick(int column);

    void UpdateActions() override;

protected:
    void afterPost() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TestUserLevel;
    friend TDataUserLevel CariUserLevel(const QString &keyword);   // picks by edtNama

    QLineEdit *edtNama;
    QPushButton *btnSetting;
    QGroupBox *grpHakAkses;
    TArDBGrid *dbgDtl;
    TArDataset *qryDtl;
    TArAction *_SettingHak;
    // Each right's title toggle, in the order of HakActions; all off at first.
    std::array<bool, 5> FTitleToggle{};

    void levelChanged();
    // Widens the detail pane so that the rights grid's six columns and the
    // hint above it show whole in the window's font.
    void fitDetailPane();
    void checkClicked(int row, const QString &field);
    void rowDoubleClicked(int row);

    bool m_editHak = false;
    // The cell the first click of a mouse gesture flipped, so that a double
    // click flips each of the row's five rights once.
    int m_clickRow = -1;
    QString m_clickField;
    bool m_swallowRelease = false;
};

void ShowDataUserLevel();
TDataUserLevel CariUserLevel(const QString &keyword);
